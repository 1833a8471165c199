// An outer-joined inline view written as a chain of LEFT JOINs of its tables
// gives the rows of the derived table it replaces: the same statements with
// and without the rewrite, compared as multisets of rows, on tables made for
// the edge cases; and the shapes it refuses keep their derived table.
#include "db/oracle/target.h"
#include "db/sqlite/sqlite_engine.h"
#include "support/oracle_session.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace erpdb::oracle::testing {
namespace {

// A lot (the outer table) and what a lot's derived row is made of: its
// quarters, their slaughter records, the slaughter lots and the products.
// REGISTRO has no key: two records with one id multiply a match.
const char *const tables = R"SQL(
CREATE TABLE "T.LOTE" (ID NUMBER, NOME VARCHAR2(20));
CREATE TABLE "T.QUARTO" (ID NUMBER PRIMARY KEY, ID_LOTE NUMBER, ID_REGISTRO NUMBER,
    ID_PRODUTO NUMBER);
CREATE INDEX "T.QUARTO_LOTE" ON "T.QUARTO" (ID_LOTE);
CREATE TABLE "T.REGISTRO" (ID NUMBER, ID_ABATE NUMBER, DATA DATE);
CREATE INDEX "T.REGISTRO_ID" ON "T.REGISTRO" (ID);
CREATE TABLE "T.ABATE" (ID NUMBER PRIMARY KEY, RASTREADO NUMBER);
CREATE TABLE "T.PRODUTO" (ID NUMBER PRIMARY KEY, TIPO VARCHAR2(3));
)SQL";

const char *const rows[] = {
    // Lots: 1 no quarter; 2 one full match; 3 two; 4 its record missing; 5
    // its slaughter lot missing; 6 a product of another type; 7 a quarter
    // without a record; 8 one record id twice, one of them without its
    // slaughter lot; 9 one record id twice, both complete; 10 one full and
    // one partial quarter; NULL an unknown lot; 11 twice in the lot table.
    "INSERT INTO T.LOTE VALUES (1, 'sem quarto')",
    "INSERT INTO T.LOTE VALUES (2, 'CCO')",
    "INSERT INTO T.LOTE VALUES (3, 'dois')",
    "INSERT INTO T.LOTE VALUES (4, 'sem registro')",
    "INSERT INTO T.LOTE VALUES (5, 'sem abate')",
    "INSERT INTO T.LOTE VALUES (6, 'outro tipo')",
    "INSERT INTO T.LOTE VALUES (7, 'registro nulo')",
    "INSERT INTO T.LOTE VALUES (8, 'registro duplo')",
    "INSERT INTO T.LOTE VALUES (9, 'registros')",
    "INSERT INTO T.LOTE VALUES (10, 'parcial')",
    "INSERT INTO T.LOTE VALUES (NULL, 'nulo')",
    "INSERT INTO T.LOTE VALUES (11, 'repetido')",
    "INSERT INTO T.LOTE VALUES (11, 'repetido')",
    "INSERT INTO T.QUARTO VALUES (102, 2, 20, 1)",
    "INSERT INTO T.QUARTO VALUES (103, 3, 20, 1)",
    "INSERT INTO T.QUARTO VALUES (113, 3, 21, 1)",
    "INSERT INTO T.QUARTO VALUES (104, 4, 99, 1)",
    "INSERT INTO T.QUARTO VALUES (105, 5, 22, 1)",
    "INSERT INTO T.QUARTO VALUES (106, 6, 20, 2)",
    "INSERT INTO T.QUARTO VALUES (107, 7, NULL, 1)",
    "INSERT INTO T.QUARTO VALUES (108, 8, 23, 1)",
    "INSERT INTO T.QUARTO VALUES (109, 9, 24, 1)",
    "INSERT INTO T.QUARTO VALUES (110, 10, 20, 1)",
    "INSERT INTO T.QUARTO VALUES (120, 10, 22, 1)",
    "INSERT INTO T.QUARTO VALUES (111, 11, 21, 3)",
    "INSERT INTO T.QUARTO VALUES (130, NULL, 20, 1)",
    "INSERT INTO T.REGISTRO VALUES (20, 1, TO_DATE('2025-03-01', 'YYYY-MM-DD'))",
    "INSERT INTO T.REGISTRO VALUES (21, 2, TO_DATE('2025-03-02', 'YYYY-MM-DD'))",
    "INSERT INTO T.REGISTRO VALUES (22, 98, TO_DATE('2025-03-03', 'YYYY-MM-DD'))",
    "INSERT INTO T.REGISTRO VALUES (23, 1, TO_DATE('2025-03-04', 'YYYY-MM-DD'))",
    "INSERT INTO T.REGISTRO VALUES (23, 97, TO_DATE('2025-03-05', 'YYYY-MM-DD'))",
    "INSERT INTO T.REGISTRO VALUES (24, 1, TO_DATE('2025-03-06', 'YYYY-MM-DD'))",
    "INSERT INTO T.REGISTRO VALUES (24, 3, NULL)",
    "INSERT INTO T.ABATE VALUES (1, 1)",
    "INSERT INTO T.ABATE VALUES (2, 0)",
    "INSERT INTO T.ABATE VALUES (3, NULL)",
    "INSERT INTO T.PRODUTO VALUES (1, 'CCO')",
    "INSERT INTO T.PRODUTO VALUES (2, 'XYZ')",
    "INSERT INTO T.PRODUTO VALUES (3, NULL)",
};

// The report's CCO view over these tables: a computed column (DECODE that
// is never NULL on a row of its own), a scalar subquery, plain columns.
std::string view(const std::string &alias)
{
    return R"((SELECT Q.ID_LOTE, Q.ID QUARTO
        ,DECODE(A.RASTREADO, 1, (SELECT MAX(X.TIPO) FROM T.PRODUTO X WHERE X.ID = :PRODUTO)
                                || TO_CHAR(R.DATA, 'DDMMYY'), '-') RASTREABILIDADE
        ,P.TIPO, R.DATA
   FROM T.QUARTO Q, T.REGISTRO R, T.ABATE A, T.PRODUTO P
  WHERE R.ID = Q.ID_REGISTRO
    AND A.ID = R.ID_ABATE
    AND Q.ID_PRODUTO = P.ID
    AND P.TIPO = :TIPO) )"
           + alias;
}

std::string withView(const std::string &before, const std::string &after)
{
    return before + " " + view("V") + " " + after;
}

std::string fixturePath()
{
    const std::string path = (std::filesystem::temp_directory_path()
                              / ("oracle_flat_view_" + std::to_string(::getpid()) + ".db"))
                                 .string();
    std::filesystem::remove(path);
    std::ofstream(path).close();
    return path;
}

class FlatView : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_path = new std::string(fixturePath());
        auto connection = openWithoutLogin(*s_path, "VENDEDOR");
        ASSERT_EQ(sqlite3_exec(sqliteHandle(*connection), tables, nullptr, nullptr, nullptr),
                  SQLITE_OK);
        OracleSession session(connection);
        for (const char *row : rows)
            session.run(row);
    }

    static void TearDownTestSuite()
    {
        for (const char *suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(*s_path + suffix);
        delete s_path;
    }

    void SetUp() override
    {
        m_db = std::make_unique<OracleSession>(openWithoutLogin(*s_path, "VENDEDOR"));
    }

    static std::map<std::string, Param> params()
    {
        return {{"TIPO", Param::string("CCO")}, {"PRODUTO", Param::number("1")}};
    }

    // The statement's rows with and without the rewrite, sorted; and whether
    // the rewrite changed its SQL.
    bool sameRows(const std::string &sql, const std::map<std::string, Param> &values,
                  bool &rewritten)
    {
        auto flat = m_db->run(sql, values, Rewrites{});
        auto derived = m_db->run(sql, values, Rewrites{false});
        std::sort(flat.begin(), flat.end());
        std::sort(derived.begin(), derived.end());
        EXPECT_EQ(flat, derived) << sql;
        rewritten = m_db->translate(sql, values, Rewrites{}).statements.at(0).sql
                    != m_db->translate(sql, values, Rewrites{false}).statements.at(0).sql;
        return flat == derived;
    }

    static std::string *s_path;
    std::unique_ptr<OracleSession> m_db;
};

std::string *FlatView::s_path = nullptr;

struct Case {
    const char *name;
    std::string sql;
};

TEST_F(FlatView, GivesTheDerivedTablesRows)
{
    const Case cases[] = {
        {"every column",
         withView("SELECT L.ID, L.NOME, V.* FROM T.LOTE L,", "WHERE L.ID = V.ID_LOTE(+)")},
        {"computed column without a match is NULL",
         withView("SELECT L.ID, V.RASTREABILIDADE, NVL(V.RASTREABILIDADE, 'nenhum') FROM T.LOTE L,",
                  "WHERE L.ID = V.ID_LOTE(+)")},
        {"anti-join on a computed column",
         withView("SELECT L.ID FROM T.LOTE L,",
                  "WHERE L.ID = V.ID_LOTE(+) AND V.RASTREABILIDADE IS NULL")},
        {"filter on a computed column",
         withView("SELECT L.ID, V.QUARTO FROM T.LOTE L,", "WHERE L.ID = V.ID_LOTE(+) "
                                                          "AND NVL(V.RASTREABILIDADE, '-') = '-'")},
        {"second (+) term on a later table",
         withView("SELECT L.ID, V.QUARTO, V.DATA FROM T.LOTE L,",
                  "WHERE L.ID = V.ID_LOTE(+) AND L.NOME = V.TIPO(+)")},
        {"(+) term on a table past the first",
         withView("SELECT L.ID, V.QUARTO FROM T.LOTE L,", "WHERE L.NOME = V.TIPO(+)")},
        {"grouped outer block",
         withView("SELECT V.TIPO, V.RASTREABILIDADE, COUNT(*), COUNT(V.QUARTO) FROM T.LOTE L,",
                  "WHERE L.ID = V.ID_LOTE(+) GROUP BY V.TIPO, V.RASTREABILIDADE")},
        {"view column in a correlated subquery",
         withView("SELECT L.ID, (SELECT COUNT(*) FROM T.QUARTO Q WHERE Q.ID_LOTE = V.ID_LOTE) "
                  "FROM T.LOTE L,",
                  "WHERE L.ID = V.ID_LOTE(+)")},
        {"the view twice", "SELECT L.ID, V.QUARTO, W.QUARTO, W.RASTREABILIDADE FROM T.LOTE L, "
                               + view("V") + ", " + view("W")
                               + " WHERE L.ID = V.ID_LOTE(+) AND V.QUARTO = W.QUARTO(+)"},
        // A limit above the row count: which rows a lower one keeps depends
        // on the order rows arrive in, in Oracle too.
        {"a ROWNUM limit and ORDER BY in the outer block",
         withView("SELECT L.ID, V.QUARTO, V.RASTREABILIDADE FROM T.LOTE L,",
                  "WHERE L.ID = V.ID_LOTE(+) AND ROWNUM <= 100 ORDER BY 1, 2")},
        {"one table twice, without aliases",
         "SELECT L.ID, S.ID_REGISTRO, S.TIPO FROM T.LOTE L, (SELECT T.QUARTO.ID_LOTE, "
         "T.QUARTO.ID_REGISTRO, P.TIPO FROM T.QUARTO, T.PRODUTO P, T.PRODUTO P2 "
         "WHERE T.QUARTO.ID_PRODUTO = P.ID AND P2.ID = P.ID AND P2.TIPO = :TIPO) S "
         "WHERE L.ID = S.ID_LOTE(+)"},
        {"a view inside a subquery",
         "SELECT L.ID, (SELECT MAX(V.RASTREABILIDADE) FROM T.LOTE M, " + view("V")
             + " WHERE M.ID = V.ID_LOTE(+) AND M.ID = L.ID) FROM T.LOTE L"},
    };
    // The view's own filter passing, failing, and NULL.
    const std::map<std::string, Param> filters[] = {
        {{"TIPO", Param::string("CCO")}, {"PRODUTO", Param::number("1")}},
        {{"TIPO", Param::string("XYZ")}, {"PRODUTO", Param::number("2")}},
        {{"TIPO", Param::null()}, {"PRODUTO", Param::null()}},
    };
    for (const Case &c : cases) {
        for (const auto &values : filters) {
            SCOPED_TRACE(std::string(c.name) + ", TIPO " + values.at("TIPO").text);
            bool rewritten = false;
            EXPECT_TRUE(sameRows(c.sql, values, rewritten));
            EXPECT_TRUE(rewritten);
        }
    }
}

// What the rewrite cannot prove the same stays a derived table.
TEST_F(FlatView, RefusesOtherShapes)
{
    const Case cases[] = {
        {"DISTINCT", "(SELECT DISTINCT Q.ID_LOTE, P.TIPO FROM T.QUARTO Q, T.PRODUTO P "
                     "WHERE Q.ID_PRODUTO = P.ID) V"},
        {"grouped", "(SELECT Q.ID_LOTE, COUNT(*) N FROM T.QUARTO Q GROUP BY Q.ID_LOTE) V"},
        {"aggregate", "(SELECT MAX(Q.ID_LOTE) ID_LOTE FROM T.QUARTO Q) V"},
        {"ROWNUM", "(SELECT Q.ID_LOTE FROM T.QUARTO Q WHERE ROWNUM <= 3) V"},
        {"ORDER BY", "(SELECT Q.ID_LOTE FROM T.QUARTO Q ORDER BY Q.ID) V"},
        {"outer join inside", "(SELECT Q.ID_LOTE, R.DATA FROM T.QUARTO Q, T.REGISTRO R "
                              "WHERE R.ID(+) = Q.ID_REGISTRO) V"},
        {"joined on a computed column", "(SELECT NVL(Q.ID_LOTE, 2) ID_LOTE FROM T.QUARTO Q) V"},
        {"a table joined to nothing", "(SELECT Q.ID_LOTE, P.TIPO FROM T.QUARTO Q, T.PRODUTO P "
                                      "WHERE P.TIPO = 'CCO') V"},
        {"OR", "(SELECT Q.ID_LOTE, R.DATA FROM T.QUARTO Q, T.REGISTRO R "
               "WHERE (R.ID = Q.ID_REGISTRO OR R.ID IS NULL)) V"},
        {"a view of a view", "(SELECT W.ID_LOTE FROM (SELECT Q.ID_LOTE FROM T.QUARTO Q) W) V"},
        {"star", "(SELECT * FROM T.QUARTO Q) V"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool rewritten = true;
        EXPECT_TRUE(sameRows("SELECT L.ID, V.ID_LOTE FROM T.LOTE L, " + c.sql
                                 + " WHERE L.ID = V.ID_LOTE(+)",
                             {}, rewritten));
        EXPECT_FALSE(rewritten);
    }
}

// The point of it: SQLite looks the view's rows up per outer row, by index,
// instead of building the whole view and an index over it.
TEST_F(FlatView, PlanSearchesTheViewsTables)
{
    const std::string sql = withView("SELECT L.ID, V.RASTREABILIDADE FROM T.LOTE L,",
                                     "WHERE L.ID = V.ID_LOTE(+) AND L.ID = 3");
    const std::string plan = m_db->sqlitePlan(sql, params());
    EXPECT_EQ(plan.find("MATERIALIZE"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("AUTOMATIC"), std::string::npos) << plan;
    EXPECT_NE(plan.find("SEARCH V.Q USING INDEX"), std::string::npos) << plan;
}

} // namespace
} // namespace erpdb::oracle::testing
