// What the translation hands to the executor: result columns, parameters,
// statement kinds, and SQL shaped so that SQLite can use its indexes.
#include "db/datetime.h"
#include "db/ora_error.h"
#include "db/oracle/translator.h"
#include "fixture.h"
#include "support/oracle_session.h"

#include <gtest/gtest.h>

#include <set>

namespace erpdb::oracle::testing {
namespace {

// A catalog without a database: a few tables and routines.
class FakeCatalog : public Catalog {
public:
    FakeCatalog()
    {
        // Keys are owner and table in upper case and are matched exactly, so a lower-case name in
        // a test resolves only if the translator folds it first.
        m_tables["KELDA_VEN.PEDIDO"] = {{"SEQUENCIAL_PEDIDO", SqlType::Number},
                                        {"SEQUENCIAL_ROMANEIO", SqlType::Number},
                                        {"DATA_EMISSAO", SqlType::Date},
                                        {"OBSERVACAO", SqlType::Text}};
        m_tables["KELDA_VEN.ROMANEIO"] = {{"SEQUENCIAL_ROMANEIO", SqlType::Number},
                                          {"CODIGO_MOTORISTA", SqlType::Number}};
        m_tables["KELDA_RH.FUNCIONARIO"] = {{"CODIGO_FUNCIONARIO", SqlType::Number},
                                            {"NOME", SqlType::Text}};
        m_tables["KELDA.KELDA_SESSION"] = {{"NAME", SqlType::Text}, {"N_VALUE", SqlType::Number}};
        // The entries with `true` are called as steps of a block; the one with `false` yields a
        // Number and is used inside a SELECT. They are translated here but never run.
        m_routines.push_back({"KELDA.PKG_KELDA.SET_EMPRESA", 1, 1, true, SqlType::Unknown, {}});
        m_routines.push_back({"KELDA.PKG_KELDA.GET_EMPRESA", 0, 0, false, SqlType::Number, {}});
        m_routines.push_back({"KELDA.SET_NLS_PARAMETERS", 0, 0, true, SqlType::Unknown, {}});
    }
    // An unknown table gives nullopt, which differs from a table known to have no columns.
    std::optional<std::vector<ColumnInfo>> columns(const std::string &name) const override
    {
        auto it = m_tables.find(name);
        if (it == m_tables.end())
            return std::nullopt;
        return it->second;
    }
    // The pointer leads into `m_routines`, which is filled only in the constructor, so it holds
    // for as long as the catalog lives.
    const RoutineSpec *routine(const std::string &name) const override
    {
        for (const auto &r : m_routines)
            if (r.name == name)
                return &r;
        return nullptr;
    }

private:
    std::map<std::string, std::vector<ColumnInfo>> m_tables;
    std::vector<RoutineSpec> m_routines;
};

// Each call gets its own catalog, so tests share no state. A parameter missing from `types` is
// still translated, only without a known type.
Translation tr(const std::string &sql, const std::map<std::string, SqlType> &types = {})
{
    FakeCatalog catalog;
    return translate(sql, types, catalog, EngineKind::Sqlite);
}

// An empty result means that the statement was accepted. Only OraError is caught; any other
// exception fails the test. The text starts with the code, so its first nine characters are enough
// to compare, as in "ORA-06550".
std::string errorOf(const std::string &sql)
{
    try {
        tr(sql);
    } catch (const OraError &e) {
        return e.what();
    }
    return "";
}

TEST(Translation, ResultColumnsAreNamedAndTypedAsOracleDoes)
{
    Translation t = tr("SELECT PED.Observacao, sequencial_pedido \"Número\", data_emissao d, "
                       "SYSDATE, 1 + 1, nvl(observacao, 'x'), p.* FROM KELDA_VEN.PEDIDO PED, "
                       "KELDA_VEN.ROMANEIO p");
    ASSERT_EQ(t.kind, Translation::Kind::Select);
    // Seven select items give eight columns, as p.* expands to the two of ROMANEIO. An unquoted
    // name is put in upper case and a quoted alias is kept as written. An expression is named by
    // its own text without spaces: 1 + 1 becomes 1+1, while the literal 'x' keeps its case.
    std::vector<std::pair<std::string, SqlType>> expected = {
        {"OBSERVACAO", SqlType::Text},
        {"Número", SqlType::Number},
        {"D", SqlType::Date},
        {"SYSDATE", SqlType::Date},
        {"1+1", SqlType::Number},
        {"NVL(OBSERVACAO,'x')", SqlType::Text},
        {"SEQUENCIAL_ROMANEIO", SqlType::Number},
        {"CODIGO_MOTORISTA", SqlType::Number}};
    // Must stop the test on a mismatch, because the loop indexes both lists by the expected size.
    ASSERT_EQ(t.columns.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(t.columns[i].name, expected[i].first) << i;
        EXPECT_EQ(t.columns[i].type, expected[i].second) << i;
    }
}

TEST(Translation, ParametersAreListedOncePerName)
{
    Translation t = tr("SELECT 1 FROM KELDA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P "
                       "OR SEQUENCIAL_ROMANEIO = :p OR SEQUENCIAL_PEDIDO = :1 OR :Data IS NULL",
                       {{"P", SqlType::Number}, {"1", SqlType::Number}});
    ASSERT_EQ(t.statements.size(), 1u);
    // The order is that of first appearance and decides the binding: P is ?1, 1 is ?2 and DATA is
    // ?3. :P and :p are one parameter, and :1 is a name like the others, not a position.
    EXPECT_EQ(t.statements[0].parameters, (std::vector<std::string>{"P", "1", "DATA"}));
    const std::string &sql = t.statements[0].sql;
    EXPECT_NE(sql.find("\"SEQUENCIAL_PEDIDO\" = ?1"), std::string::npos) << sql;
    EXPECT_NE(sql.find("\"SEQUENCIAL_ROMANEIO\" = ?1"), std::string::npos) << sql;
    EXPECT_NE(sql.find("?3 IS NULL"), std::string::npos) << sql;
}

TEST(Translation, SetRoleKeepsThePasswordOutOfErrors)
{
    Translation t = tr("SET ROLE KELDA_USER IDENTIFIED BY Kx7Q2m9");
    EXPECT_EQ(t.kind, Translation::Kind::SetRole);
    EXPECT_EQ(t.role, "KELDA_USER");
    EXPECT_EQ(t.password, "Kx7Q2m9");
    // The role and password come back as fields and there is no SQL to run, so the executor has to
    // act on the kind.
    EXPECT_TRUE(t.statements.empty());
    // A password may start with a digit, which an ordinary identifier may not, so it needs its own
    // reading.
    EXPECT_EQ(tr("SET ROLE KELDA_USER IDENTIFIED BY 9KX7Q2M").password, "9KX7Q2M");
    // One statement has a word too many and the other lacks BY. In both the parser stops at or
    // near the password, where an error that quotes the offending text would reveal it.
    for (const char *bad : {"SET ROLE KELDA_USER IDENTIFIED BY Kx7Q2m9 Kx7Q2m9",
                            "SET ROLE KELDA_USER IDENTIFIED Kx7Q2m9"}) {
        std::string error = errorOf(bad);
        EXPECT_FALSE(error.empty()) << bad;
        EXPECT_EQ(error.find("Kx7Q2m9"), std::string::npos) << error;
    }
}

TEST(Translation, BlocksBecomeOneStatementPerStep)
{
    Translation one =
        tr("BEGIN KELDA.PKG_KELDA.SET_EMPRESA(:empresa); END;", {{"EMPRESA", SqlType::Number}});
    ASSERT_EQ(one.kind, Translation::Kind::Block);
    ASSERT_EQ(one.statements.size(), 1u);
    // A procedure call turns into a SELECT of the function registered for it, with the dots of its
    // name written as two underscores.
    EXPECT_EQ(one.statements[0].sql, "SELECT KELDA__PKG_KELDA__SET_EMPRESA(?1)");
    EXPECT_EQ(one.statements[0].parameters, std::vector<std::string>{"EMPRESA"});

    // Two Oracle shorthands are expanded: a procedure called without parentheses gains them, and
    // DELETE without FROM gains the keyword.
    Translation several = tr("BEGIN\n  KELDA.SET_NLS_PARAMETERS;\n  DELETE "
                             "KELDA.KELDA_SESSION WHERE NAME LIKE '*BDE*%';\nEND;");
    ASSERT_EQ(several.statements.size(), 2u);
    EXPECT_EQ(several.statements[0].sql, "SELECT KELDA__SET_NLS_PARAMETERS()");
    EXPECT_EQ(several.statements[1].sql.rfind("DELETE FROM \"KELDA.KELDA_SESSION\"", 0), 0u)
        << several.statements[1].sql;

    // A function cannot stand as a step, a procedure cannot be used in a query, and a step needs
    // its semicolon. The first and last are block errors (6550); the middle one is raised for the
    // SELECT (6553).
    EXPECT_EQ(errorOf("BEGIN KELDA.PKG_KELDA.GET_EMPRESA; END;").substr(0, 9), "ORA-06550");
    EXPECT_EQ(errorOf("SELECT KELDA.PKG_KELDA.SET_EMPRESA(1) FROM DUAL").substr(0, 9), "ORA-06553");
    EXPECT_EQ(errorOf("BEGIN KELDA.SET_NLS_PARAMETERS END;").substr(0, 9), "ORA-06550");
}

TEST(Translation, PackageFunctionWithOrWithoutParentheses)
{
    // Without parentheses the dotted name reads like a column, so it takes the catalog to
    // recognise it as a routine. The type checked below comes from there as well.
    for (const char *sql : {"SELECT KELDA.PKG_KELDA.GET_EMPRESA FROM DUAL",
                            "select kelda.pkg_kelda.get_empresa() from dual"}) {
        Translation t = tr(sql);
        EXPECT_NE(t.statements[0].sql.find("KELDA__PKG_KELDA__GET_EMPRESA()"), std::string::npos)
            << t.statements[0].sql;
        EXPECT_EQ(t.columns[0].type, SqlType::Number);
    }
}

// Term order must not change the joins; each ON names only tables to its left.
TEST(Translation, OuterJoinOrderFollowsDependencies)
{
    const std::string head = "SELECT 1 FROM KELDA_VEN.PEDIDO PED, KELDA_VEN.ROMANEIO ROM, "
                             "KELDA_RH.FUNCIONARIO FUN WHERE ";
    // FUN hangs on ROM, and ROM hangs on PED. Taken in written order, `a` before `b` would join
    // FUN with an ON that names ROM before ROM is there.
    const std::string a = "ROM.CODIGO_MOTORISTA = FUN.CODIGO_FUNCIONARIO(+)";
    const std::string b = "PED.SEQUENCIAL_ROMANEIO = ROM.SEQUENCIAL_ROMANEIO(+)";
    std::string first = tr(head + a + " AND " + b).statements[0].sql;
    std::string second = tr(head + b + " AND " + a).statements[0].sql;
    EXPECT_EQ(first, second);
    EXPECT_NE(first.find("FROM \"KELDA_VEN.PEDIDO\" AS \"PED\" LEFT JOIN \"KELDA_VEN.ROMANEIO\" "
                         "AS \"ROM\" ON (\"PED\".\"SEQUENCIAL_ROMANEIO\" = "
                         "\"ROM\".\"SEQUENCIAL_ROMANEIO\") LEFT JOIN \"KELDA_RH.FUNCIONARIO\""),
              std::string::npos)
        << first;
}

TEST(Translation, InnerTableReachedThroughOuterJoinComesAfterIt)
{
    // FUN is written first in FROM, but the only term that links it names ROM. Joined any earlier,
    // it would be paired with rows that no condition ties to it yet.
    std::string sql = tr("SELECT 1 FROM KELDA_RH.FUNCIONARIO FUN, KELDA_VEN.PEDIDO PED, "
                         "KELDA_VEN.ROMANEIO ROM WHERE PED.SEQUENCIAL_ROMANEIO = "
                         "ROM.SEQUENCIAL_ROMANEIO(+) AND ROM.CODIGO_MOTORISTA = "
                         "FUN.CODIGO_FUNCIONARIO")
                          .statements[0]
                          .sql;
    std::size_t rom = sql.find("AS \"ROM\"");
    std::size_t fun = sql.find("AS \"FUN\"");
    ASSERT_NE(rom, std::string::npos);
    EXPECT_GT(fun, rom) << sql;
    // The term without (+) stays a filter.
    EXPECT_NE(sql.find("WHERE (\"ROM\".\"CODIGO_MOTORISTA\" = \"FUN\".\"CODIGO_FUNCIONARIO\")"),
              std::string::npos)
        << sql;
}

// Equality and range filters leave the column bare when the types agree.
TEST(Translation, FiltersKeepIndexedColumnsBare)
{
    // A function around the column would keep SQLite from using its index, so conversion goes to
    // the other side: '12' becomes 12. DECODE(0, 0, x, 0) folds to x because 0 equals 0. The added
    // 0.99999 is a fraction of a day, 86399.136 seconds, which takes a midnight :FIM to the last
    // second of its date.
    std::string sql = tr("SELECT 1 FROM KELDA_VEN.PEDIDO PED WHERE PED.DATA_EMISSAO between "
                         ":INI and :FIM + 0.99999 AND PED.SEQUENCIAL_PEDIDO = '12' AND "
                         "PED.SEQUENCIAL_ROMANEIO = DECODE(0, 0, PED.SEQUENCIAL_ROMANEIO, 0)",
                         {{"INI", SqlType::Date}, {"FIM", SqlType::Date}})
                          .statements[0]
                          .sql;
    EXPECT_NE(sql.find("(\"PED\".\"DATA_EMISSAO\" BETWEEN ?1 AND ora_date_add(?2, 0.99999))"),
              std::string::npos)
        << sql;
    EXPECT_NE(sql.find("(\"PED\".\"SEQUENCIAL_PEDIDO\" = 12)"), std::string::npos) << sql;
    EXPECT_NE(sql.find("(\"PED\".\"SEQUENCIAL_ROMANEIO\" = \"PED\".\"SEQUENCIAL_ROMANEIO\")"),
              std::string::npos)
        << sql;
}

TEST(Translation, DmlConvertsValuesToColumnTypes)
{
    OracleSession db(openConformanceFixture(createConformanceFixture(EngineKind::Sqlite)));
    // Has to be set before the first INSERT, whose '01/02/2025' is then 1 February. The UPDATE
    // adds a day, hence 2025-02-02 in the row expected below.
    db.session().nlsDateFormat = "DD/MM/YYYY";
    db.run("INSERT INTO T.DATAS (ID, D, S) VALUES (1, '01/02/2025', '')");
    // With no column list the values go to the table's columns by position. The bound date is
    // already in ISO form and does not follow the session's format.
    db.run("insert into t.datas values (2, :D, :S)",
           {{"D", Param::date("2025-02-10 08:00:00")}, {"S", Param::string("x")}});
    db.run("UPDATE T.DATAS X SET D = D + 1, S = 'novo' WHERE X.ID = 1");
    db.run("DELETE T.DATAS WHERE ID = 2");
    EXPECT_EQ(db.run("SELECT ID, D, S FROM T.DATAS"),
              std::vector<std::string>{"1|2025-02-02 00:00:00|novo"});
    // Translated but not run: the row with novo is still there to be counted below.
    EXPECT_EQ(db.translate("DELETE FROM T.DATAS")->kind, Translation::Kind::Dml);

    // '' is stored as NULL, so it groups with NULL.
    db.run("INSERT INTO T.DATAS (ID, S) VALUES (3, '')");
    db.run("INSERT INTO T.DATAS (ID, S) VALUES (4, :S)", {{"S", Param::string("")}});
    db.run("INSERT INTO T.DATAS (ID) VALUES (5)");
    // Rows 3, 4 and 5 reach NULL by a literal '', a bound empty text and an omitted column, so
    // they form one group of three. NULL sorts last, as in Oracle; SQLite by itself would put it
    // first.
    EXPECT_EQ(db.run("SELECT S, COUNT(*) FROM T.DATAS GROUP BY S ORDER BY S"),
              (std::vector<std::string>{"novo|1", "NULL|3"}));
}

// SYSDATE is one value for all rows of an execution and follows the
// server's clock from one execution to the next.
TEST(Translation, SysdateIsFixedPerExecution)
{
    // The clock counts in days, so 1.0 / 86400 is one second.
    double now = toDayCount({2025, 1, 1, 8, 0, 0});
    // Every reading of the clock is a second later than the one before.
    setServerClock([&now] { return now += 1.0 / 86400; });
    OracleSession db(openConformanceFixture(createConformanceFixture(EngineKind::Sqlite)));
    std::vector<std::string> seen;
    for (int execution = 0; execution < 2; ++execution) {
        const auto rows = db.run("SELECT SYSDATE FROM KELDA_VEN.PEDIDO");
        ASSERT_EQ(rows.size(), 4u);
        // The fixture has four orders. Were the clock read again for each row, the set would hold
        // more than one text.
        EXPECT_EQ(std::set<std::string>(rows.begin(), rows.end()).size(), 1u);
        seen.push_back(rows.front());
    }
    setServerClock({});
    // Dates are written to the second, so the one-second step is enough to tell the two executions
    // apart.
    EXPECT_NE(seen[0], seen[1]);
}

} // namespace
} // namespace erpdb::oracle::testing
