// The demo database: deterministic, the requested size, and every case the
// shipping report must be seen to handle.
#include "db/erp/demo_data.h"
#include "db/erp/demo_settings.h"
#include "db/erp/erp_fixture.h"
#include "db/erp/sqlite/users.h"
#include "db/ora_error.h"

#include "support/temp_path.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace erpdb::erp::test {
namespace {

std::string tempPath(const std::string &name)
{
    return uniqueTempPath(name);
}

// The old file has to go first because createDemoDatabase throws when the path exists; remove() on
// a missing path just returns false. The caller owns the new file and deletes it when done.
std::string makeDemo(const std::string &name, std::int64_t boxes, std::uint64_t seed = 1)
{
    const std::string path = tempPath(name);
    std::filesystem::remove(path);
    // The braces fill the options in order: number of boxes, seed, password cost.
    createDemoDatabase(path, {boxes, seed, PasswordCost::Minimum});
    return path;
}

// One database file is built for the whole suite and shared, so a test that changed rows would
// change what later tests see. Every test still gets its own handle through m_file, which the
// fixture's destructor closes before TearDownTestSuite deletes the file.
class DemoDatabase : public ::testing::Test {
protected:
    // Runs once before the first fixture object exists, so s_path is already set when m_file is
    // initialised from it.
    static void SetUpTestSuite() { s_path = makeDemo("erp_demo_test.db", 3000); }
    static void TearDownTestSuite() { std::filesystem::remove(s_path); }

    std::int64_t count(const std::string &sql)
    {
        // The query becomes a subquery, so it must be a single SELECT without a closing semicolon.
        // COUNT(*) without GROUP BY gives one row even when nothing matches, so stoll gets "0" and
        // not an empty text.
        return std::stoll(scalarText(m_file.db(), "SELECT COUNT(*) FROM (" + sql + ")"));
    }

    static std::string s_path;
    OpenFile m_file{s_path};
};

std::string DemoDatabase::s_path;

TEST_F(DemoDatabase, HasTheRequestedNumberOfBoxes)
{
    // Both counts must be 3000. The inner joins drop a box whose item, order or load is missing,
    // which lowers the second count, while a parent key that occurs twice raises it.
    EXPECT_EQ(count(R"(SELECT * FROM "KELDA_VEN.ITEM_PEDIDO_LOTE")"), 3000);
    // Every box belongs to an item of an order of a load.
    EXPECT_EQ(count(R"(SELECT * FROM "KELDA_VEN.ITEM_PEDIDO_LOTE" IPL
                      JOIN "KELDA_VEN.ITEM_PEDIDO" ITP USING (SEQUENCIAL_ITEM_PEDIDO)
                      JOIN "KELDA_VEN.PEDIDO" PED USING (SEQUENCIAL_PEDIDO)
                      JOIN "KELDA_VEN.ROMANEIO" ROM ON ROM.SEQUENCIAL_ROMANEIO
                                                     = PED.SEQUENCIAL_ROMANEIO)"),
              3000);
}

TEST_F(DemoDatabase, ContainsEveryCaseTheReportShows)
{
    // Each query selects the rows that show one case, and the name labels the failure. A NULL
    // column and a missing row are separate cases: a company may have a PARAMETROS row with NULL
    // in it, found by IS NULL, or no row at all, found only by NOT EXISTS. Comparisons such as <>
    // or LENGTH(...) < 3 yield NULL for a NULL operand, so those queries count stored values only.
    struct Case {
        const char *name;
        const char *sql;
    } cases[] = {
        {"company in region mode",
         R"(SELECT * FROM "KELDA_VEN.PARAMETROS" WHERE FILTRO_DIGITACAO_PEDIDO = 'R')"},
        {"company whose parameters row holds NULL",
         R"(SELECT * FROM "KELDA_VEN.PARAMETROS" WHERE FILTRO_DIGITACAO_PEDIDO IS NULL)"},
        {"company without parameters row",
         R"(SELECT * FROM "KELDA_FIS.EMPRESA" E WHERE NOT EXISTS
            (SELECT 1 FROM "KELDA_VEN.PARAMETROS" P WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA))"},
        {"company showing the shipped product",
         R"(SELECT * FROM "KELDA_VEN.PARAMETROS" WHERE EXIBE_PROD_EXPEDICAO = 1)"},
        {"user who sees every region",
         R"(SELECT * FROM "KELDA_RH.FUNCIONARIO" WHERE USERNAME = 'GERENTE'
            AND VISUALIZAR_REGIOES = 1)"},
        {"user who sees his regions and belongs to teams",
         R"(SELECT * FROM "KELDA_RH.FUNCIONARIO" F WHERE USERNAME = 'VENDEDOR'
            AND VISUALIZAR_REGIOES = 0
            AND EXISTS (SELECT 1 FROM "KELDA_FIN.REGIAO_USUARIO" WHERE USUARIO = F.USERNAME)
            AND EXISTS (SELECT 1 FROM "KELDA_VEN.EQUIPE_VENDA_USUARIO"
                        WHERE USERNAME = F.USERNAME))"},
        {"user without employee row",
         R"(SELECT * FROM "ERPDB.USERS" U WHERE NOT EXISTS
            (SELECT 1 FROM "KELDA_RH.FUNCIONARIO" F WHERE F.USERNAME = U.USERNAME))"},
        {"box without lot entry",
         R"(SELECT * FROM "KELDA_VEN.ITEM_PEDIDO_LOTE" IPL WHERE NOT EXISTS
            (SELECT 1 FROM "KELDA_PCP.LOTE_ENTRADA" LE
             WHERE LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE))"},
        {"box on no shelf",
         R"(SELECT * FROM "KELDA_VEN.ITEM_PEDIDO_LOTE" WHERE ID_ITEM_PRATELEIRA IS NULL)"},
        {"load without container",
         R"(SELECT * FROM "KELDA_VEN.ROMANEIO" WHERE NUMERO_CONTAINER IS NULL)"},
        {"load with container",
         R"(SELECT * FROM "KELDA_VEN.ROMANEIO" WHERE NUMERO_CONTAINER IS NOT NULL)"},
        {"load without plate or seal",
         R"(SELECT * FROM "KELDA_VEN.ROMANEIO" WHERE PLACA_VEICULO IS NULL
            OR NUMERO_LACRE IS NULL)"},
        {"order without observation",
         R"(SELECT * FROM "KELDA_VEN.PEDIDO" WHERE OBSERVACAO IS NULL)"},
        {"observation longer than 100 characters",
         R"(SELECT * FROM "KELDA_VEN.PEDIDO" WHERE LENGTH(OBSERVACAO) > 100)"},
        {"observation with leading blanks",
         R"(SELECT * FROM "KELDA_VEN.PEDIDO" WHERE OBSERVACAO LIKE ' %')"},
        {"shipped product of piece type 4",
         R"(SELECT * FROM "KELDA_VEN.ITEM_PEDIDO" I JOIN "KELDA_VEN.PRODUTO" P
            USING (SEQUENCIAL_PRODUTO) WHERE P.TIPO_PECA = 4)"},
        {"lot entry with production table item and code",
         R"(SELECT * FROM "KELDA_PCP.LOTE_ENTRADA" LE JOIN "KELDA_PCP.ITEM_TABELA_PCP" I
            USING (ID_ITEM_TABELA_PCP) WHERE I.RASTREABILIDADE IS NOT NULL)"},
        {"lot entry with production table item without code",
         R"(SELECT * FROM "KELDA_PCP.LOTE_ENTRADA" LE JOIN "KELDA_PCP.ITEM_TABELA_PCP" I
            USING (ID_ITEM_TABELA_PCP) WHERE I.RASTREABILIDADE IS NULL)"},
        {"lot entry without production table item",
         R"(SELECT * FROM "KELDA_PCP.LOTE_ENTRADA" WHERE ID_ITEM_TABELA_PCP IS NULL)"},
        {"CCO quarter from a traced lot",
         R"(SELECT * FROM "KELDA_PCP.QUARTEIO" Q
            JOIN "KELDA_PEC.REGISTRO_ABATE" R USING (ID_REGISTRO_ABATE)
            JOIN "KELDA_PEC.LOTE_ABATE" LA USING (ID_LOTE_ABATE)
            JOIN "KELDA_VEN.PRODUTO" P ON P.SEQUENCIAL_PRODUTO = Q.SEQUENCIAL_PRODUTO
            WHERE P.TIPO_CLASSIFICACAO = 'CCO' AND LA.RASTREADO = 1)"},
        {"CCO quarter from an untraced lot",
         R"(SELECT * FROM "KELDA_PCP.QUARTEIO" Q
            JOIN "KELDA_PEC.REGISTRO_ABATE" R USING (ID_REGISTRO_ABATE)
            JOIN "KELDA_PEC.LOTE_ABATE" LA USING (ID_LOTE_ABATE)
            JOIN "KELDA_VEN.PRODUTO" P ON P.SEQUENCIAL_PRODUTO = Q.SEQUENCIAL_PRODUTO
            WHERE P.TIPO_CLASSIFICACAO = 'CCO' AND LA.RASTREADO = 0)"},
        {"lot entry of origin E", R"(SELECT * FROM "KELDA_PCP.LOTE_ENTRADA" WHERE ORIGEM = 'E')"},
        {"box number shorter than a plant unit",
         R"(SELECT * FROM "KELDA_VEN.ITEM_PEDIDO_LOTE" WHERE LENGTH(NUMERO_CAIXA) < 3)"},
        {"company with a bitmap logo",
         R"(SELECT * FROM "KELDA_FIS.EMPRESA" WHERE SUBSTR(LOGOTIPO, 1, 2) = CAST('BM' AS BLOB))"},
        {"company without logo", R"(SELECT * FROM "KELDA_FIS.EMPRESA" WHERE LOGOTIPO IS NULL)"},
        {"shipped product other than the ordered one",
         R"(SELECT * FROM "KELDA_VEN.ITEM_PEDIDO_LOTE" IPL JOIN "KELDA_VEN.ITEM_PEDIDO" ITP
            USING (SEQUENCIAL_ITEM_PEDIDO) WHERE IPL.SEQUENCIAL_PRODUTO <> ITP.SEQUENCIAL_PRODUTO)"},
    };
    // Only presence is asked for, so the generator may change how many rows a case gets as long as
    // one remains. EXPECT does not stop the loop, so one run names every case that is missing.
    for (const auto &c : cases)
        EXPECT_GT(count(c.sql), 0) << c.name;
}

TEST_F(DemoDatabase, StoresNoEmptyTextAndOnlyIsoDates)
{
    sqlite3_stmt *columns = nullptr;
    sqlite3_prepare_v2(m_file.db(),
                       "SELECT m.name, c.name, c.type FROM sqlite_master m, "
                       "pragma_table_info(m.name) c WHERE m.type = 'table' "
                       "AND m.name LIKE 'KELDA%'",
                       -1, &columns, nullptr);
    while (sqlite3_step(columns) == SQLITE_ROW) {
        // The text belongs to the statement and is gone after the next step, hence the copies into
        // std::string.
        const std::string table = reinterpret_cast<const char *>(sqlite3_column_text(columns, 0));
        const std::string column = reinterpret_cast<const char *>(sqlite3_column_text(columns, 1));
        const std::string type = reinterpret_cast<const char *>(sqlite3_column_text(columns, 2));
        // The dot is part of the table name, so the quotes are needed: without them SQLite would
        // read KELDA_VEN.PEDIDO as table PEDIDO in a database called KELDA_VEN.
        const std::string from = "SELECT * FROM \"" + table + "\" WHERE " + column;
        // A prefix test, so that a type with a length such as VARCHAR2(40) matches too. Oracle
        // stores an empty text as NULL, so '' in the file would be a value that Oracle could not
        // return.
        if (type.rfind("VARCHAR2", 0) == 0) {
            EXPECT_EQ(count(from + " = ''"), 0) << table << "." << column;
        }
        if (type == "DATE") {
            // The pattern wants all 19 characters: '2026-03-05 07:21:09' passes, '2026-03-05' is
            // counted as an error. It checks digits by position and not the calendar, so month 13
            // would pass. A NULL date makes the condition NULL and is not counted.
            EXPECT_EQ(count(from
                            + " NOT GLOB '[12][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] "
                              "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]'"),
                      0)
                << table << "." << column;
        }
    }
    // sqlite3_close refuses to close a handle that still has statements, so this must come before
    // the fixture closes m_file.
    sqlite3_finalize(columns);
}

TEST_F(DemoDatabase, SlaughterViewHasOneRowPerBoxWithLotEntry)
{
    // A join inside the view that finds two partners would raise the first count, and one that
    // finds none would lower it.
    EXPECT_EQ(
        count(R"(SELECT * FROM "KELDA_VEN.V_LOTE_ABATE_ROMANEIO")"),
        count(R"(SELECT * FROM "KELDA_PCP.LOTE_ENTRADA" WHERE ID_ITEM_PEDIDO_LOTE IS NOT NULL)"));
    // The company that shows the shipped product: the view carries that code.
    EXPECT_EQ(count(R"(SELECT * FROM "KELDA_VEN.V_LOTE_ABATE_ROMANEIO" V
                      JOIN "KELDA_PCP.LOTE_ENTRADA" LE USING (ID_LOTE_ENTRADA)
                      JOIN "KELDA_VEN.PRODUTO" P ON P.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
                      WHERE V.CODIGO_EMPRESA = 4 AND V.CODIGO_PRODUTO <> P.CODIGO_PRODUTO)"),
              0);
}

TEST_F(DemoDatabase, DemoUsersLogInWithTheirDemoPasswords)
{
    // Only the first pair is spelled out: it fixes the element type, and the bare braces after it
    // convert to that type.
    for (auto [user, password] : {std::pair{demo::managerUser, demo::managerPassword},
                                  {demo::salesUser, demo::salesPassword},
                                  {demo::guestUser, demo::guestPassword}}) {
        EXPECT_NO_THROW(checkLogin(m_file.db(), user, password)) << user;
        EXPECT_NO_THROW(checkRole(m_file.db(), user, demo::roleName, demo::rolePassword)) << user;
        // The counterpart to the two checks above: a checkLogin that accepted everything would
        // pass them, but not this one.
        EXPECT_THROW(checkLogin(m_file.db(), user, demo::rolePassword), OraError) << user;
    }
}

TEST(DemoDatabaseCreation, SameSeedSameDataOtherSeedOtherData)
{
    const auto first = makeDemo("erp_demo_seed_a.db", 400, 7);
    const auto second = makeDemo("erp_demo_seed_b.db", 400, 7);
    const auto other = makeDemo("erp_demo_seed_c.db", 400, 8);
    // Joins generated columns of several tables into one text, so two files can be compared with a
    // single string. The IFNULL calls keep rows in: || with a NULL operand gives NULL, and
    // GROUP_CONCAT skips NULLs, so a box without a movement date would otherwise vanish from the
    // text.
    const auto rows = [](const std::string &path) {
        // Closed again when the lambda returns, so no handle is left open when the files are
        // removed below.
        OpenFile file(path);
        return scalarText(file.db(), R"(SELECT GROUP_CONCAT(V, '|') FROM (
            SELECT NUMERO_CAIXA || PESO || IFNULL(DATA_MOVIMENTACAO, '') AS V
              FROM "KELDA_VEN.ITEM_PEDIDO_LOTE"
            UNION ALL SELECT PLACA_VEICULO || DATA FROM "KELDA_VEN.ROMANEIO"
            UNION ALL SELECT RAZAO_SOCIAL FROM "KELDA_FIN.CLIENTE"
            UNION ALL SELECT IFNULL(RASTREABILIDADE, '-') FROM "KELDA_PCP.ITEM_TABELA_PCP"
            UNION ALL SELECT ID_LOTE_ENTRADA || DATA_ETIQUETA || IFNULL(DATA_ABATE, '')
              FROM "KELDA_PCP.LOTE_ENTRADA"))");
    };
    EXPECT_EQ(rows(first), rows(second));
    // Without this check a generator that ignored its seed would pass.
    EXPECT_NE(rows(first), rows(other));
    for (const auto &path : {first, second, other})
        std::filesystem::remove(path);
}

TEST(DemoDatabaseCreation, RefusesAnExistingFile)
{
    const auto path = makeDemo("erp_demo_exists.db", 10);
    const auto size = std::filesystem::file_size(path);
    // Called directly because makeDemo would remove the file first. The size was taken before the
    // call, so an equal size afterwards shows that the refusal did not truncate or extend the
    // file.
    EXPECT_THROW(createDemoDatabase(path, {10, 2, PasswordCost::Minimum}), std::runtime_error);
    EXPECT_EQ(std::filesystem::file_size(path), size);
    std::filesystem::remove(path);
}

} // namespace
} // namespace erpdb::erp::test
