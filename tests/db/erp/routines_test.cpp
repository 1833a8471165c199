// The ERP's server routines, called as the SQL functions would call them.
#include "db/erp/erp_fixture.h"
#include "db/ora_error.h"

#include <gtest/gtest.h>

namespace erpdb::erp::test {
namespace {

// Calls the server routines by their qualified names through ErpDatabase and compares the results
// with Variant values. A test opens its own ErpDatabase and inserts the rows its cases need.
// Failures arrive as OraError, whose code() is the positive number, so ORA-06502 is 6502. Some
// routines keep state in the session between calls, so the order of calls is part of the test: a
// company is set before it is read, and a posting is rejected before its inconsistencies are
// written or forgotten.
TEST(PkgKelda, CurrentCompanyBelongsToTheSession)
{
    ErpDatabase erp;
    EXPECT_TRUE(erp.call("KELDA.PKG_KELDA.GET_EMPRESA").isNull());
    erp.call("KELDA.PKG_KELDA.SET_EMPRESA", {Variant(2.0)});
    // The company goes in as a double and comes back as an integer Variant, so the expected value
    // has to be an int64.
    EXPECT_EQ(erp.call("KELDA.PKG_KELDA.GET_EMPRESA"), Variant(std::int64_t{2}));
    // A text is converted as Oracle's implicit conversion does.
    erp.call("KELDA.PKG_KELDA.SET_EMPRESA", {Variant("4")});
    EXPECT_EQ(erp.call("KELDA.PKG_KELDA.GET_EMPRESA"), Variant(std::int64_t{4}));
    try {
        // Oracle's ORA-06502 is the numeric or value error of PL/SQL, which an implicit text
        // conversion raises.
        erp.call("KELDA.PKG_KELDA.SET_EMPRESA", {Variant("quatro")});
        FAIL() << "a text that is no number was accepted";
    } catch (const OraError &e) {
        EXPECT_EQ(e.code(), 6502);
    }
    // The failed call must leave the session as it was: the company is still the 4 set before
    // "quatro".
    EXPECT_EQ(erp.call("KELDA.PKG_KELDA.GET_EMPRESA"), Variant(std::int64_t{4}));

    // Opened while the first session still holds company 4, so a company kept in a global would
    // show up here.
    ErpDatabase other;
    EXPECT_TRUE(other.call("KELDA.PKG_KELDA.GET_EMPRESA").isNull());
}

TEST(SetNlsParameters, DatesReadAsDayMonthYear)
{
    ErpDatabase erp;
    EXPECT_EQ(erp.session().nlsDateFormat, "DD-MON-RR");
    erp.call("KELDA.SET_NLS_PARAMETERS");
    // The routine takes no argument and changes the format of the calling session, which started
    // with Oracle's default mask.
    EXPECT_EQ(erp.session().nlsDateFormat, "DD/MM/YYYY");
}

TEST(PermissaoEmpresa, OneOnlyForTheCompaniesGrantedToTheUser)
{
    // The routine receives only the company, so the user it checks comes from the session opened
    // here.
    ErpDatabase erp("VENDEDOR");
    // Company 3 is granted, but to someone else. It tells a check by user and company from one
    // that looks for the company alone.
    erp.exec(R"(INSERT INTO "KELDA.PERMISSAO_USUARIO_EMPRESA" VALUES
                ('VENDEDOR', 1), ('VENDEDOR', 2), ('GERENTE', 3))");
    struct Case {
        const char *name;
        Variant company;
        int expected;
    } cases[] = {
        {"granted", Variant(1.0), 1},
        {"granted, as integer", Variant(2), 1},
        {"granted to another user", Variant(3.0), 0},
        {"unknown company", Variant(99.0), 0},
        {"null", Variant::null(), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(erp.call("KELDA.PERMISSAO_EMPRESA", {c.company}), Variant(c.expected)) << c.name;
}

TEST(MensagemErro, ReadableMessageFromTheRawText)
{
    ErpDatabase erp;
    // Rows feed one raw text each and state the text to show. Application errors are ORA-20000 to
    // ORA-20999: their text runs from after the colon to the line break before the next ORA line,
    // so "ORA-20001: Pedido bloqueado para faturamento.\nORA-06512..." gives just the sentence.
    // When nothing usable is found, the raw text returns unchanged, down to the trailing blank of
    // "ORA-20500: ".
    struct Case {
        const char *name;
        Variant raw;
        Variant expected;
    } cases[] = {
        {"null stays null", Variant::null(), Variant::null()},
        {"common code from the table", "ORA-00001: unique constraint (KELDA_VEN.PK) violated",
         "Registro já cadastrado: já existe um registro com esta chave."},
        {"the database stayed busy",
         "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired: the "
         "database is busy (another session kept it locked)",
         "O banco de dados está ocupado por outro usuário. Tente novamente em alguns instantes."},
        {"code after a driver's preamble", "General SQL error.\nORA-01017: invalid username",
         "Usuário ou senha inválidos."},
        {"application error: its own text without the call stack",
         "ORA-20001: Pedido bloqueado para faturamento.\nORA-06512: at \"KELDA.PKG\", line 3",
         "Pedido bloqueado para faturamento."},
        {"application error at the top of the range", "ORA-20999: Limite de crédito excedido",
         "Limite de crédito excedido"},
        {"application error without text keeps the raw text", "ORA-20500: ", "ORA-20500: "},
        {"unknown code keeps the raw text", "ORA-12899: value too large for column",
         "ORA-12899: value too large for column"},
        {"no Oracle code keeps the raw text", "Access violation at address 00000000",
         "Access violation at address 00000000"},
        {"a code of fewer than five digits is no code", "ORA-1: oops", "ORA-1: oops"},
        {"the first code decides", "ORA-01722: invalid number\nORA-20001: depois",
         "Número inválido."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(erp.call("KELDA.PKG_ERRO.MENSAGEM_ERRO", {c.raw}), c.expected) << c.name;
}

TEST(ReformataCodRastreabilidade, FollowsTheCompanyRule)
{
    ErpDatabase erp;
    // Three rules: company 1 groups the code, company 2 turns the placeholder into zeros, company
    // 3 has a row with a null rule. Company 9, used below, has no row at all.
    erp.exec(R"(INSERT INTO "KELDA_PCP.PARAMETROS" VALUES (1, 'S'), (2, 'Z'), (3, NULL))");
    // Fourteen characters, split 4-6-4 when grouped: 1234, 071226, ØØØØ. In UTF-8 each Ø takes two
    // bytes, so the text is 18 bytes long and the grouping must count characters.
    const std::string raw = "1234071226ØØØØ";
    struct Case {
        const char *name;
        double company;
        Variant code;
        Variant expected;
    } cases[] = {
        {"grouped", 1, raw, "1234-071226-ØØØØ"},
        {"grouped, production table code", 1, "4321010126A001", "4321-010126-A001"},
        {"not of the grouped shape", 1, "SIF1234-L7", "SIF1234-L7"},
        {"dash stays", 1, "-", "-"},
        {"placeholder as zero", 2, raw, "12340712260000"},
        {"rule null", 3, raw, raw},
        {"company without rule", 9, raw, raw},
        {"null code", 1, Variant::null(), Variant::null()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(erp.call("KELDA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE",
                           {Variant(c.company), c.code}),
                  c.expected)
            << c.name;
}

// Order 500 has two items and order 501 has none. Google Test builds a new fixture for each test,
// so neither work rows nor pending inconsistencies carry over from one test to the next.
class AccountingInconsistencies : public ::testing::Test {
protected:
    void SetUp() override
    {
        erp.exec(R"(
INSERT INTO "KELDA_VEN.LINHA" VALUES (1, 10, 'Bovinos Resfriados', 'BRF');
INSERT INTO "KELDA_VEN.PRODUTO" VALUES
  (1, 1001, 'Picanha Bovina Resfriada', 1, 'KG', 1, 'COR'),
  (2, 1002, 'Alcatra Bovina Resfriada', 1, 'KG', 1, 'COR');
INSERT INTO "KELDA_VEN.PEDIDO" VALUES
  (500, 1, NULL, 1, NULL, 1, 1, '2026-12-01 09:00:00', '2026-12-02 14:30:00', NULL),
  (501, 1, NULL, 1, NULL, 1, 1, '2026-12-01 09:00:00', NULL, NULL);
INSERT INTO "KELDA_VEN.ITEM_PEDIDO" VALUES (1, 500, 1, 10, 50), (2, 500, 2, 5, 40);
)");
    }

    std::int64_t workRows()
    {
        // Reads the table directly instead of asking the package, so pending entries that were not
        // yet written do not count.
        return erp.count(R"(SELECT * FROM "KELDA_FIS.INCONSISTENCIA_CONTABILIZACAO")");
    }

    ErpDatabase erp;
};

TEST_F(AccountingInconsistencies, RejectedPostingIsRecordedThenReset)
{
    try {
        erp.call("KELDA_FIS.PKG_CTB_ONLINE.CONTABILIZA_PEDIDO", {Variant(500.0)});
        FAIL() << "the posting was not rejected";
    } catch (const OraError &e) {
        EXPECT_EQ(e.code(), 20950);
        // The text CTB_ONLINE in the message marks an accounting rejection; the unknown order
        // below must not carry it.
        EXPECT_NE(std::string(e.what()).find("CTB_ONLINE"), std::string::npos) << e.what();
    }
    EXPECT_EQ(workRows(), 0) << "nothing is recorded before grava_inconsistencia";

    erp.call("KELDA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA");
    // Both items give the same row, so the order in which GROUP_CONCAT joins them does not matter.
    // The time is cut from the date: 2026-12-02 14:30 is recorded as 00:00:00.
    EXPECT_EQ(erp.scalar(R"(SELECT GROUP_CONCAT(CODIGO_EMPRESA || '|' || DATA || '|' || CHAVE
        || '|' || DOCUMENTO, ';') FROM "KELDA_FIS.INCONSISTENCIA_CONTABILIZACAO")"),
              "1|2026-12-02 00:00:00|500|Pedido 500;1|2026-12-02 00:00:00|500|Pedido 500");
    // One of the two descriptions exceeds 250 characters, so the table keeps the long text whole.
    EXPECT_EQ(erp.count(R"(SELECT * FROM "KELDA_FIS.INCONSISTENCIA_CONTABILIZACAO"
                          WHERE LENGTH(DESCRICAO_ERRO) > 250)"),
              1);

    // Reset comes first, then the rows are deleted by hand. Anything still pending would be
    // written again by the last call and show up in the count.
    erp.call("KELDA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA");
    erp.exec(R"(DELETE FROM "KELDA_FIS.INCONSISTENCIA_CONTABILIZACAO")");
    erp.call("KELDA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA");
    EXPECT_EQ(workRows(), 0) << "zera_inconsistencia forgets what was pending";
}

TEST_F(AccountingInconsistencies, OrderWithoutItemsIsRejectedWithNothingToRecord)
{
    EXPECT_THROW(erp.call("KELDA_FIS.PKG_CTB_ONLINE.CONTABILIZA_PEDIDO", {Variant(501.0)}),
                 OraError);
    // Writing with nothing pending is allowed and adds no row.
    erp.call("KELDA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA");
    EXPECT_EQ(workRows(), 0);
}

TEST_F(AccountingInconsistencies, UnknownOrderIsAnOrdinaryApplicationError)
{
    try {
        // Order 9 is not in the fixture, so it fails before any accounting check, with an
        // application code of its own.
        erp.call("KELDA_FIS.PKG_CTB_ONLINE.CONTABILIZA_PEDIDO", {Variant(9.0)});
        FAIL();
    } catch (const OraError &e) {
        EXPECT_EQ(e.code(), 20001);
        EXPECT_EQ(std::string(e.what()).find("CTB_ONLINE"), std::string::npos);
    }
}

} // namespace
} // namespace erpdb::erp::test
