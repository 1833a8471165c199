// Every SQL text of the plug-in, read from its data file, runs on the demo
// database through the Oracle dialect: for the region-mode and the team-mode
// company, the report texts with every filter line appended as the run
// assembles them, and with the values of one real box so that they match.
#include "db/erp/demo_data.h"
#include "db/erp/demo_settings.h"
#include "db/erp/oracle_runner.h"
#include "db/erp/report_texts.h"
#include "db/ora_error.h"
#include "support/temp_path.h"

#include <gtest/gtest.h>

#include <filesystem>

using shipping::FilterRow;

namespace erpdb::erp::test {
namespace {

// Runs the plug-in's SQL texts through OracleRunner against one demo database file that the whole
// suite shares. Each test opens its own manager connection and prepares it as the host would, with
// the date format and the current company. For the reports, reportState describes a run,
// assembleReport or assembleSummary turns it into SQL and parameters, and the runner returns the
// rows. Filters are filled from sampleBox, a box really in the data, so a filter on the wrong
// column shows up as an empty result. Fixed row counts depend on how the demo data is generated.
constexpr int regionCompany = 1; // FILTRO_DIGITACAO_PEDIDO 'R'
constexpr int teamCompany = 2;   // FILTRO_DIGITACAO_PEDIDO NULL

// The database file lives as long as the suite, the connection only as long as one test. Session
// state such as company, date format and enabled roles therefore starts anew in each test.
class ErpStatements : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_path = uniqueTempPath("erp_statements_test.db");
        // Clears a file left at this path by an earlier run; remove simply returns false when
        // there is none.
        std::filesystem::remove(s_path);
        // Built once, because every test reads the same data and creating it for each would repeat
        // the work.
        createDemoDatabase(s_path, {3000, 1, PasswordCost::Minimum});
    }
    // Runs after the last fixture is destroyed, so m_manager has already gone when the file is
    // deleted.
    static void TearDownTestSuite() { std::filesystem::remove(s_path); }

    void SetUp() override { prepare(m_manager, regionCompany); }

    // What the host does on a connection before the report runs.
    static void prepare(OracleRunner &runner, int company)
    {
        // Both settings belong to the session, so every additional runner that needs them has to
        // go through here itself.
        runner.run(readSql("host/sql/set_nls_parameters.sql"));
        runner.run(readSql("host/sql/set_empresa.sql"), {{"EMPRESA", Variant(double(company))}});
    }

    // Static because SetUpTestSuite fills it before any fixture object exists.
    static std::string s_path;
    // Constructed with the fixture, after s_path has been set and before SetUp prepares the
    // connection.
    OracleRunner m_manager{s_path, demo::managerUser};
};

std::string ErpStatements::s_path;

// Only the three flags choose the text, by way of reportState and assembleReport. The file name is
// used for failure messages and does not influence what is run.
struct BaseText {
    const char *file;
    bool teamMode;
    bool synthetic;
    bool traceability;
};

// The synthetic report has a text for each pair of team mode and traceability. The analytical one
// has a text per mode, so traceability stays false in its rows and the first test tries both
// values.
const BaseText baseTexts[] = {
    {"expedicao_analitico.sql", false, false, false},
    {"expedicao_analitico_equipe.sql", true, false, false},
    {"expedicao_sintetico.sql", false, true, false},
    {"expedicao_sintetico_equipe.sql", true, true, false},
    {"expedicao_sintetico_rast.sql", false, true, true},
    {"expedicao_sintetico_equipe_rast.sql", true, true, true},
};

TEST_F(ErpStatements, BaseTextsReturnRowsForTheirMode)
{
    // Company 4 is in team mode too, and shows the shipped product.
    for (const auto &text : baseTexts) {
        for (int company :
             text.teamMode ? std::vector{teamCompany, 4} : std::vector{regionCompany}) {
            // The analytical texts serve both traceability options.
            for (bool traceability :
                 text.synthetic ? std::vector{text.traceability} : std::vector{false, true}) {
                // No sample box, so the run has only the packaging range over every date and
                // nothing else narrows the rows.
                const auto a = assembleReport(
                    reportState(text.teamMode, text.synthetic, company, nullptr, traceability));
                EXPECT_GT(m_manager.run(a.sql, a.params).rows.size(), 0u)
                    << text.file << ", company " << company;
            }
        }
    }
}

// All filters are ticked together with the values of one box. A filter that compares the wrong
// column or binds the wrong value would drop that box and leave no row.
TEST_F(ErpStatements, EveryFilterLineKeepsTheBoxItDescribes)
{
    for (const auto &text : baseTexts) {
        const int company = text.teamMode ? teamCompany : regionCompany;
        // Taken per company, as the box has to be visible in the mode that the text is run for.
        const SampleBox box = sampleBox(m_manager, company);
        const auto a = assembleReport(
            reportState(text.teamMode, text.synthetic, company, &box, text.traceability));
        const auto result = m_manager.run(a.sql, a.params);
        // The loop below would pass silently over an empty result, so rows are required first.
        ASSERT_GT(result.rows.size(), 0u) << text.file;
        for (std::size_t row = 0; row < result.rows.size(); ++row) {
            EXPECT_EQ(result.at(row, "NUMERO_PEDIDO").toDouble(), box.order) << text.file;
            // Only the analytical texts are checked for the box itself; for the synthetic ones the
            // order number has to be enough.
            if (!text.synthetic) {
                EXPECT_EQ(result.at(row, "CAIXA").toString(), box.box) << text.file;
            }
        }
    }
}

// Two runs per company: the open one must return something, and the one with the box's values must
// shrink to exactly one summary row.
TEST_F(ErpStatements, SlaughterSummaryWithEveryFilter)
{
    for (int company : {regionCompany, teamCompany}) {
        const bool teamMode = company == teamCompany;
        const SampleBox box = sampleBox(m_manager, company);
        const auto all = assembleSummary(reportState(teamMode, false, company, nullptr));
        EXPECT_GT(m_manager.run(all.sql, all.params).rows.size(), 0u);
        const auto one = assembleSummary(reportState(teamMode, false, company, &box));
        EXPECT_EQ(m_manager.run(one.sql, one.params).rows.size(), 1u) << "company " << company;
    }
}

TEST_F(ErpStatements, SearchStatementsRunInTheirMode)
{
    // The two lists differ in their first six texts; the search for production tables is the same
    // file in both modes.
    const std::vector<const char *> region = {
        "pesquisa_regiao_todas.sql",  "pesquisa_romaneio_regiao.sql", "pesquisa_pedido_regiao.sql",
        "pesquisa_agente_regiao.sql", "pesquisa_cliente_regiao.sql",  "pesquisa_produto_regiao.sql",
        "pesquisa_tabela_pcp.sql"};
    const std::vector<const char *> team = {
        "pesquisa_regiao_equipe.sql", "pesquisa_romaneio_equipe.sql", "pesquisa_pedido_equipe.sql",
        "pesquisa_agente_equipe.sql", "pesquisa_cliente_equipe.sql",  "pesquisa_produto_equipe.sql",
        "pesquisa_tabela_pcp.sql"};
    // Each company needs its own box, since codes from the other one would match nothing in the
    // restricted pass.
    const SampleBox regionBox = sampleBox(m_manager, regionCompany),
                    teamBox = sampleBox(m_manager, teamCompany);
    for (const auto &[files, company, box] :
         {std::tuple{region, regionCompany, regionBox}, std::tuple{team, teamCompany, teamBox}}) {
        for (const char *file : files) {
            // Once with every code at 0 (no restriction), once with the box's codes.
            for (bool restricted : {false, true}) {
                // The codes are doubles, and the cast keeps to_string from writing decimals:
                // 48001.0 becomes "48001", not "48001.000000". Unrestricted, every code is "0".
                const auto code = [&](double value) {
                    return restricted ? std::to_string(static_cast<long long>(value)) : "0";
                };
                std::string sql = readSql(std::string("shipping/sql/") + file);
                const bool teamMode = company == teamCompany;
                // One placeholder serves both modes: it takes the team's code in team mode and the
                // region's code otherwise.
                sql = replaceAll(sql, "{nEdit6}", code(teamMode ? box.team : box.region));
                sql = replaceAll(sql, "{nEdit1}", code(box.load));
                sql = replaceAll(sql, "{nEdit2}", code(box.order));
                sql = replaceAll(sql, "{nEdit5}", code(box.agent));
                // The company is filled in even when the other codes are 0, so the search always
                // stays within one company.
                sql = replaceAll(sql, "{empresa}", std::to_string(company));
                // Wrapped as the lookup dialog wraps it.
                sql = readSql("lookups/sql/pesquisa_global5_inicio.sql") + "\n" + sql + "\n"
                      + readSql("lookups/sql/pesquisa_global5_fim.sql");
                // Runs without parameters, because all the values were already written into the
                // text.
                const auto rows = m_manager.run(sql).rows.size();
                EXPECT_GT(rows, 0u) << file << (restricted ? " with the box's codes" : "");
            }
        }
    }
    // A user who sees only his regions is offered those.
    OracleRunner sales(s_path, demo::salesUser);
    // This runner never went through prepare, so the statement has to work from the user alone,
    // without a current company.
    EXPECT_EQ(sales.run(readSql("shipping/sql/pesquisa_regiao_usuario.sql")).rows.size(), 3u);
}

TEST_F(ErpStatements, FormAndPickerStatements)
{
    EXPECT_EQ(m_manager.run(readSql("shipping/sql/empresas.sql")).rows.size(), 4u);
    EXPECT_EQ(
        m_manager.run(readSql("shipping/sql/permissao_regioes.sql")).at(0, "VISUALIZAR_REGIOES"),
        Variant(std::int64_t{1}));
    // Three different answers: company 1 has 'R', company 2 has a row whose value is null, and
    // company 3 has no row. Code that reads the mode has to cope with both the null and the empty
    // result.
    const std::string mode = readSql("shipping/sql/filtro_digitacao_pedido.sql");
    EXPECT_EQ(
        m_manager.run(mode, {{"CODIGO_EMPRESA", Variant(1.0)}}).at(0, "FILTRO_DIGITACAO_PEDIDO"),
        Variant("R"));
    EXPECT_TRUE(m_manager.run(mode, {{"CODIGO_EMPRESA", Variant(2.0)}})
                    .at(0, "FILTRO_DIGITACAO_PEDIDO")
                    .isNull());
    EXPECT_TRUE(m_manager.run(mode, {{"CODIGO_EMPRESA", Variant(3.0)}}).rows.empty());
    EXPECT_EQ(m_manager.run(readSql("shipping/sql/linhas.sql")).rows.size(), 7u);
    const auto notes = m_manager.run(readSql("shipping/sql/observacoes_romaneio.sql"),
                                     {{"SEQUENCIAL_ROMANEIO", Variant(48001.0)}});
    // Must stop the test when it fails, as rows 1 and 2 are read below.
    ASSERT_EQ(notes.rows.size(), 3u);
    EXPECT_EQ(notes.at(1, "OBSERVACAO").toString().front(), 'C') << "leading blanks trimmed";
    // A null note still comes back as a row of its own and is not filtered out.
    EXPECT_TRUE(notes.at(2, "OBSERVACAO").isNull());
    // The opening and closing texts are wrapped around a complete statement. The wrapper must not
    // change the number of rows, hence the same 7 as for linhas.sql alone.
    const std::string report = readSql("lookups/sql/pesquisa_global5_report_inicio.sql") + "\n"
                               + readSql("shipping/sql/linhas.sql") + "\n"
                               + readSql("lookups/sql/pesquisa_global5_report_fim.sql");
    EXPECT_EQ(m_manager.run(report).rows.size(), 7u);
}

TEST_F(ErpStatements, HostStatements)
{
    // The value was set by SetUp through set_empresa.sql on this same connection.
    EXPECT_EQ(m_manager.run(readSql("common/sql/get_empresa.sql")).at(0, "EMPRESA"),
              Variant(std::int64_t{regionCompany}));
    EXPECT_EQ(m_manager.run(readSql("common/sql/get_usuario.sql")).at(0, "USER"),
              Variant("GERENTE"));
    EXPECT_EQ(m_manager.run(readSql("common/sql/get_data_servidor.sql")).rows.size(), 1u);
    EXPECT_EQ(m_manager.run(readSql("common/sql/get_nome_empresa.sql"), {{"EMPRESA", Variant(1.0)}})
                  .at(0, "NOME"),
              Variant("Frigorífico Boi Dourado Ltda"));
    EXPECT_EQ(m_manager.run(readSql("common/sql/get_logotipo.sql")).rows.size(), 1u);
    // The file holds only the beginning of the statement; the password completes its text and is
    // not a bind value.
    m_manager.run(readSql("host/sql/set_role_prefix.sql") + demo::rolePassword);
    EXPECT_EQ(m_manager.session().enabledRoles.count(demo::roleName), 1u);

    // Written directly through SQLite, so the quoted name with its dot is used here instead of
    // Oracle's notation. The third row lacks the *BDE* prefix and must be neither read nor deleted
    // by the texts below.
    sqlite3_exec(m_manager.db(), R"(INSERT INTO "KELDA.KELDA_SESSION" (NAME, C_VALUE, N_VALUE)
        VALUES ('*BDE*USER NAME', 'GERENTE', 2), ('*BDE*LANGUAGE', '3', 1), ('OUTRO', 'x', 0))",
                 nullptr, nullptr, nullptr);
    const auto handOver = m_manager.run(readSql("common/sql/le_parametros_sessao.sql"));
    ASSERT_EQ(handOver.rows.size(), 2u);
    // LANGUAGE was inserted second but is returned first, so the statement does not simply follow
    // the order of insertion.
    EXPECT_EQ(handOver.at(0, "NAME"), Variant("*BDE*LANGUAGE"));
    m_manager.run(readSql("common/sql/apaga_parametros_sessao.sql"));
    // Of the three rows inserted above, only OUTRO is left. The alias n is read as "N" because
    // Oracle folds unquoted names to upper case.
    EXPECT_EQ(m_manager.run("select count(*) n from kelda.kelda_session").at(0, "N"),
              Variant(std::int64_t{1}));
}

// Follows an accounting error through all its steps on one connection: rejected posting, message
// to show, recording, listing and reset. The steps need the same session, because the
// inconsistencies are pending there until they are recorded.
TEST_F(ErpStatements, AccountingErrorPathEndToEnd)
{
    try {
        m_manager.run("BEGIN KELDA_FIS.PKG_CTB_ONLINE.CONTABILIZA_PEDIDO(:PEDIDO); END;",
                      {{"PEDIDO", Variant(230001.0)}});
        FAIL() << "the posting was not rejected";
    } catch (const std::exception &e) {
        EXPECT_NE(std::string(e.what()).find("CTB_ONLINE"), std::string::npos) << e.what();
        // The bind is named "1". The marker CTB_ONLINE has to survive the translation, so that the
        // shown message can still be recognised as an accounting error.
        const auto shown = m_manager.run(readSql("errors/messages/mensagem_erro.sql"),
                                         {{"1", Variant(std::string(e.what()))}});
        EXPECT_NE(shown.at(0, "MENSAGEM").toString().find("CTB_ONLINE"), std::string::npos);
    }
    m_manager.run(readSql("errors/sql/grava_inconsistencia.sql"));
    const auto list = m_manager.run(readSql("errors/sql/inconsistencias.sql"));
    EXPECT_GT(list.rows.size(), 0u);
    // size() counts bytes while the limit is 250 characters; accented letters take two bytes in
    // UTF-8, so up to 500 bytes are accepted.
    EXPECT_LE(list.at(0, "DESCRICAO").toString().size(), 250u * 2);
    m_manager.run(readSql("errors/sql/zera_inconsistencia.sql"));
    EXPECT_TRUE(m_manager.run(readSql("errors/sql/inconsistencias.sql")).rows.empty());

    // For contrast, an ordinary Oracle error goes through the same text and comes back as a plain
    // sentence without code or marker.
    const auto message = m_manager.run(readSql("errors/messages/mensagem_erro.sql"),
                                       {{"1", Variant("ORA-01722: invalid number")}});
    EXPECT_EQ(message.at(0, "MENSAGEM"), Variant("Número inválido."));
}

// The cases the schema decides.
TEST_F(ErpStatements, UserWithoutEmployeeRowSeesNothingInRegionMode)
{
    OracleRunner guest(s_path, demo::guestUser);
    // A second connection starts without the manager's settings and has to be prepared separately.
    prepare(guest, regionCompany);
    const auto region = assembleReport(reportState(false, false, regionCompany, nullptr));
    EXPECT_EQ(guest.run(region.sql, region.params).rows.size(), 0u);
    // The session is still set to the region company, yet this run returns rows: the company of
    // the report comes from the state, not from the session.
    const auto team = assembleReport(reportState(true, false, teamCompany, nullptr));
    const auto rows = guest.run(team.sql, team.params);
    EXPECT_GT(rows.rows.size(), 0u) << "his own team's orders";
    // Strictly fewer rows than the manager gets from the same statement, which shows that the user
    // restricts the result in team mode too.
    EXPECT_LT(rows.rows.size(), m_manager.run(team.sql, team.params).rows.size());
}

TEST_F(ErpStatements, BoxColumnsOfTheAnalyticalReport)
{
    // The first load of the region company: box 1 on a shelf, box 2 without
    // lot entry, box 3 on no shelf; no container; a hindquarter item.
    const auto boxNumber = [&](int id) {
        // Translates a row id into the box number that the filter expects; the id must exist,
        // since row 0 is read without a check.
        return m_manager
            .run("SELECT NUMERO_CAIXA FROM KELDA_VEN.ITEM_PEDIDO_LOTE WHERE ID_ITEM_PEDIDO_LOTE = "
                 ":ID",
                 {{"ID", Variant(double(id))}})
            .at(0, "NUMERO_CAIXA")
            .toString();
    };
    // Runs the analytical report for load 48001, narrowed to one box when a number is given. An
    // empty string leaves the box filter unticked and returns the whole load.
    const auto byLoad = [&](const std::string &box) {
        auto state = reportState(false, false, regionCompany, nullptr);
        // The date range that reportState ticks by default can go, because the ticked load now
        // supplies the one option a run needs.
        state.dates(FilterRow::Etiqueta).ticked = false;
        state.code(FilterRow::Romaneio) = {true, 48001, {}};
        state.text(FilterRow::Caixa) = {!box.empty(), QString::fromStdString(box)};
        const auto a = assembleReport(state);
        return m_manager.run(a.sql, a.params);
    };
    const auto load = byLoad("");
    ASSERT_GT(load.rows.size(), 0u);
    // Records that at least one hindquarter row was met; otherwise the checks inside the if might
    // never run and the test would still pass.
    bool hindquarter = false;
    for (std::size_t row = 0; row < load.rows.size(); ++row) {
        // A load without a container shows a dash, not a null.
        EXPECT_EQ(load.at(row, "NUMERO_CONTAINER"), Variant("-"));
        // rfind with position 0 can match only at the start, so this is a prefix test.
        if (load.at(row, "DESC_PRODUTO").toString().rfind("Quarto Traseiro", 0) == 0) {
            hindquarter = true;
            EXPECT_EQ(load.at(row, "CAIXA").toString().back(), '1');
            EXPECT_EQ(load.at(row, "CAIXA").toString().size(), 16u);
        }
    }
    EXPECT_TRUE(hindquarter);
    EXPECT_FALSE(byLoad(boxNumber(1)).at(0, "PRATELEIRA").isNull());
    // Compare with box 3 below: a missing lot entry removes the row, while a missing shelf keeps
    // it and leaves only that column null.
    EXPECT_TRUE(byLoad(boxNumber(2)).rows.empty()) << "a box without lot entry drops out";
    EXPECT_TRUE(byLoad(boxNumber(3)).at(0, "PRATELEIRA").isNull()) << "a box on no shelf";

    const auto synthetic = assembleReport(reportState(true, true, teamCompany, nullptr));
    const auto rows = m_manager.run(synthetic.sql, synthetic.params);
    // Without the traceability option the synthetic text still returns the column, filled with a
    // single blank, neither null nor empty.
    for (std::size_t row = 0; row < rows.rows.size(); ++row)
        EXPECT_EQ(rows.at(row, "RASTREABILIDADE"), Variant(" "));
}

} // namespace
} // namespace erpdb::erp::test
