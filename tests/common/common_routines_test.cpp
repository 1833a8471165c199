// The common database routines on the demo database.
#include "common/common_routines.h"

#include "support/demo_database.h"

#include "db/database.h"
#include "db/query.h"

#include <gtest/gtest.h>

namespace {

// Shares one demo database across the suite but opens a new connection for each test. The routines
// take no connection argument, so the fixture prepares the session and attaches it to m_database
// beforehand.
class CommonRoutinesTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_demo = new DemoDatabase(); }
    static void TearDownTestSuite() { delete s_demo; }

    void SetUp() override
    {
        m_host = s_demo->open();
        hostExec(m_host, "BEGIN KELDA.SET_NLS_PARAMETERS; END;");
        // Every test starts in company 1, whatever company the previous one selected.
        hostExec(m_host, "BEGIN KELDA.PKG_KELDA.SET_EMPRESA(:E); END;", {{"E", "1"}});
        m_database.setDatabaseName("Data_Base");
        m_database.attachHandle(m_host);
    }
    void TearDown() override
    {
        // The component is closed before the handle it works on. Some tests have already closed it
        // by then, so close has to accept a second call.
        m_database.close();
        erpdb_close(m_host);
    }

    static DemoDatabase *s_demo;
    erpdb_conn *m_host = nullptr;
    erpdb::Database m_database;
};

DemoDatabase *CommonRoutinesTest::s_demo = nullptr;

} // namespace

// In "aba" each "a" becomes "aa" and the scan goes on behind it, giving "aabaa"; searching the
// inserted text again would never end. "aaa" loses its first two letters to "b" and keeps the
// last, giving "ba". An empty search text changes nothing.
TEST(SubstituiTexto, ReplacesLeftToRightWithoutSearchingTheInsertedText)
{
    const struct {
        const char *texto, *antigo, *novo, *expected;
    } cases[] = {
        {"aba", "a", "aa", "aabaa"},
        {"/*DETALHES*/", "/*DETALHES*/", "AND X = 1", "AND X = 1"},
        {"sem marcador", "/*X*/", "y", "sem marcador"},
        {"texto", "", "y", "texto"},
        {"aaa", "aa", "b", "ba"},
        {"Caixa", "caixa", "x", "Caixa"}, // the search is case-sensitive
    };
    for (const auto &c : cases)
        EXPECT_EQ(SubstituiTexto(c.texto, c.antigo, c.novo), c.expected) << c.texto;
}

TEST(SubstituiTextoSQL, ReplacesInsideEachLineAndNeverAcrossLines)
{
    erpdb::Query query;
    // The last two lines form the marker only when joined, so they must come back untouched.
    query.setSql({"SELECT 1 FROM DUAL", "WHERE 1 = 1 /*DETALHES*/", "/*DETA", "LHES*/"});
    SubstituiTextoSQL(query, "/*DETALHES*/", "AND 2 = 2");
    EXPECT_EQ(query.sql(), (std::vector<std::string>{"SELECT 1 FROM DUAL", "WHERE 1 = 1 AND 2 = 2",
                                                     "/*DETA", "LHES*/"}));
}

TEST(GetNomeEmpresa, AllCompaniesWithoutAskingTheDatabase)
{
    // No database component is registered here: asking would fail.
    EXPECT_EQ(GetNomeEmpresa(0), "<Todas>");
    // A negative code is answered like 0, not looked up as a company.
    EXPECT_EQ(GetNomeEmpresa(-1), "<Todas>");
}

TEST_F(CommonRoutinesTest, CompanyUserAndClock)
{
    // The company was bound as the text "1" in SetUp and is expected back as a number.
    EXPECT_EQ(GetEmpresa(), erpdb::Variant(1));
    EXPECT_EQ(GetUsuario(), "GERENTE");
    const QString name = GetNomeEmpresa(1);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(name, name.toUpper());
    // An unknown company gives an empty name, not "<Todas>".
    EXPECT_EQ(GetNomeEmpresa(999), "");
    // The clock moves on, so only a lower bound can be tested.
    EXPECT_GT(GetDataServidor(), 46000.0);
}

// The last case passes the literal "1" as key column with the value 1, a condition that every row
// meets.
TEST_F(CommonRoutinesTest, BuscaCampoReturnsTheFirstColumnOfTheFirstRowOrNull)
{
    // The field argument may be a whole SQL expression, not just a column name.
    const erpdb::Variant plate =
        BuscaCampo("KELDA_VEN.ROMANEIO", "PLACA_VEICULO ||' - ' || TO_DATE(DATA, 'DD/MM/YYYY')",
                   "SEQUENCIAL_ROMANEIO", "", erpdb::Variant(48001.0));
    EXPECT_FALSE(plate.isNull());
    EXPECT_NE(plate.toString().find(" - "), std::string::npos) << plate.toString();
    // Same key as above, so the null result comes from the extra condition alone.
    EXPECT_TRUE(BuscaCampo("KELDA_VEN.ROMANEIO", "PLACA_VEICULO", "SEQUENCIAL_ROMANEIO", "1 = 0",
                           erpdb::Variant(48001.0))
                    .isNull());
    EXPECT_TRUE(BuscaCampo("KELDA_VEN.ROMANEIO", "PLACA_VEICULO", "SEQUENCIAL_ROMANEIO", "",
                           erpdb::Variant::null())
                    .isNull());
    // Several rows match: the first one's value.
    EXPECT_FALSE(
        BuscaCampo("KELDA_FIS.EMPRESA", "RAZAO_SOCIAL", "1", "", erpdb::Variant(1)).isNull());
}

TEST_F(CommonRoutinesTest, LogoOfTheCurrentCompanyOrNothing)
{
    EXPECT_TRUE(GetLogotipo().has_value()) << "company 1 has a logo";
    // Runs on the handle that m_database is attached to, so GetLogotipo sees the new company.
    hostExec(m_host, "BEGIN KELDA.PKG_KELDA.SET_EMPRESA(:E); END;", {{"E", "2"}});
    EXPECT_FALSE(GetLogotipo().has_value());
    m_database.close();
    EXPECT_FALSE(GetLogotipo().has_value()) << "no connection: still nothing, never an error";
}

TEST_F(CommonRoutinesTest, LogoOfAGivenCompanyWhateverTheSessionsCompany)
{
    // The session is set to the other company before each lookup, so reading the session's company
    // instead of the argument would reverse the first two results.
    hostExec(m_host, "BEGIN KELDA.PKG_KELDA.SET_EMPRESA(:E); END;", {{"E", "2"}});
    EXPECT_TRUE(GetLogotipo(1).has_value()) << "company 1 has a logo";
    hostExec(m_host, "BEGIN KELDA.PKG_KELDA.SET_EMPRESA(:E); END;", {{"E", "1"}});
    EXPECT_FALSE(GetLogotipo(2).has_value());
    EXPECT_FALSE(GetLogotipo(999).has_value()) << "no such company";
    m_database.close();
    // Company 1 gave a logo above, so the empty result here comes from the closed connection.
    EXPECT_FALSE(GetLogotipo(1).has_value()) << "no connection: still nothing, never an error";
}
