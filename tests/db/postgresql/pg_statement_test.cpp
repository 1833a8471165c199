// Statements on one session: rows read in pages, several cursors open at
// once, and a failing statement that undoes only itself, as on Oracle.
#include "pg_cluster.h"

#include "db/ora_error.h"

namespace erpdb::postgresql::test {
namespace {

class StatementTest : public ClusterTest {};

// Every row arrives once and in order across page boundaries, whatever the
// page size (one row short of, equal to and past a page).
TEST_F(StatementTest, PagesHandOutEveryRowOnce)
{
    const struct {
        int rows;
        int pageSize;
    } cases[] = {{0, 10}, {9, 10}, {10, 10}, {11, 10}, {2500, 1000}, {1, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, pages of " + std::to_string(c.pageSize));
        auto statement = m_admin->prepare("select n, 'row ' || n from generate_series(1, $1) n");
        statement->setPageSize(c.pageSize);
        statement->bind(1, Variant(c.rows));
        std::int64_t expected = 0;
        while (statement->next()) {
            ++expected;
            ASSERT_EQ(statement->value(0), Variant(expected));
            ASSERT_EQ(statement->value(1), Variant("row " + std::to_string(expected)));
        }
        EXPECT_EQ(expected, c.rows);
        EXPECT_EQ(statement->columnCount(), 2);
        EXPECT_FALSE(m_admin->inTransaction()) << "the cursor's own transaction is over";
    }
}

TEST_F(StatementTest, AMillionRowsReadInPages)
{
    auto statement =
        m_admin->prepare("select n, n * 0.01, timestamp '2024-01-01' + n * interval '1 second' "
                         "from generate_series(1, 1000000) n");
    std::int64_t rows = 0;
    std::int64_t sum = 0;
    while (statement->next()) {
        ++rows;
        sum += statement->value(0).toInt();
    }
    EXPECT_EQ(rows, 1000000);
    EXPECT_EQ(sum, std::int64_t{1000000} * 1000001 / 2);
}

// Two queries read in turns on one session, with a change made between
// their pages: the layer's cursors allow it, so the server session must.
// The change is committed when the last cursor closes, outside any
// transaction of the caller's: another session then sees it.
TEST_F(StatementTest, CursorsReadInTurnsWhileOthersWrite)
{
    const std::string table = uniqueName("erpdb_seen");
    m_admin->execute("drop table if exists " + table);
    m_admin->execute("create table " + table + " (n numeric)");
    auto odd = m_admin->prepare("select n from generate_series(1, 99, 2) n");
    auto even = m_admin->prepare("select n from generate_series(2, 100, 2) n");
    auto insert = m_admin->prepare("insert into " + table + " values ($1)");
    odd->setPageSize(7);
    even->setPageSize(5);
    std::int64_t expected = 1;
    while (odd->next()) {
        ASSERT_TRUE(even->next());
        for (Statement *s : {odd.get(), even.get()}) {
            EXPECT_EQ(s->value(0), Variant(expected++));
            insert->bind(1, s->value(0));
            insert->execute();
        }
    }
    EXPECT_FALSE(even->next());
    EXPECT_FALSE(m_admin->inTransaction());
    auto other = Session::open(m_uri, "", "");
    auto count = other->prepare("select count(*), sum(n) from " + table);
    ASSERT_TRUE(count->next());
    EXPECT_EQ(count->value(0), Variant(100));
    EXPECT_EQ(count->value(1), Variant(5050));
    m_admin->execute("drop table " + table);
}

// Queries opened while another's rows are still being read see the database
// as of the first one's start, whatever another session commits meanwhile
// (a report's detail and summary agree); the next query after them sees it.
TEST_F(StatementTest, CursorsOpenTogetherShareOneSnapshot)
{
    const std::string table = uniqueName("erpdb_snapshot");
    m_admin->execute("drop table if exists " + table);
    m_admin->execute("create table " + table + " (n numeric)");
    m_admin->execute("insert into " + table + " values (1), (2)");
    auto other = Session::open(m_uri, "", "");
    auto first = m_admin->prepare("select n from " + table + " order by n");
    first->setPageSize(1); // still reading after its first row
    ASSERT_TRUE(first->next());
    other->execute("insert into " + table + " values (3)");
    auto second = m_admin->prepare("select count(*) from " + table);
    ASSERT_TRUE(second->next());
    EXPECT_EQ(second->value(0), Variant(2)) << "the second query sees the first one's moment";
    EXPECT_FALSE(second->next());
    ASSERT_TRUE(first->next());
    EXPECT_EQ(first->value(0), Variant(2));
    EXPECT_FALSE(first->next());
    auto after = m_admin->prepare("select count(*) from " + table);
    ASSERT_TRUE(after->next());
    EXPECT_EQ(after->value(0), Variant(3));
    EXPECT_FALSE(after->next());
    m_admin->execute("drop table " + table);
}

// A failing statement undoes its own work and nothing else: the
// transaction, its earlier changes and an open cursor live on.
TEST_F(StatementTest, AFailingStatementUndoesOnlyItself)
{
    m_admin->execute("create temp table t (id numeric primary key)");
    auto rows = m_admin->prepare("select n from generate_series(1, 30) n");
    rows->setPageSize(10);
    m_admin->begin();
    m_admin->execute("insert into t values (1)");
    ASSERT_TRUE(rows->next());
    try {
        m_admin->execute("insert into t values (2), (1)");
        ADD_FAILURE() << "a duplicate key went in";
    } catch (const OraError &e) {
        EXPECT_EQ(e.code(), 1);
    }
    EXPECT_THROW(m_admin->execute("select 1/0"), OraError);
    int read = 1;
    while (rows->next())
        ++read;
    EXPECT_EQ(read, 30);
    m_admin->execute("insert into t values (3)");
    m_admin->commit();
    auto ids = m_admin->prepare("select id from t order by id");
    EXPECT_EQ(column(*ids), (std::vector<Variant>{Variant(1), Variant(3)}));
}

// A query that fails while its rows are read (here in its second page)
// raises the error and leaves the session usable.
TEST_F(StatementTest, AnErrorInALaterPageLeavesTheSessionUsable)
{
    auto statement = m_admin->prepare("select 1 / (15 - n) from generate_series(1, 20) n");
    statement->setPageSize(10);
    int rows = 0;
    try {
        while (statement->next())
            ++rows;
        ADD_FAILURE() << "no error";
    } catch (const OraError &e) {
        EXPECT_EQ(e.code(), 1476) << e.what();
    }
    EXPECT_EQ(rows, 10);
    EXPECT_FALSE(m_admin->inTransaction());
    auto again = m_admin->prepare("select 42");
    EXPECT_EQ(column(*again), std::vector<Variant>{Variant(42)});
}

// Ending the transaction ends the cursors in it; reading on is Oracle's
// "fetch out of sequence", not rows of another run.
TEST_F(StatementTest, CommitEndsTheCursorsOfItsTransaction)
{
    auto statement = m_admin->prepare("select n from generate_series(1, 100) n");
    statement->setPageSize(10);
    m_admin->begin();
    ASSERT_TRUE(statement->next());
    m_admin->commit();
    for (int i = 1; i < 10; ++i)
        ASSERT_TRUE(statement->next()); // the page already read
    try {
        statement->next();
        ADD_FAILURE() << "read past the end of its transaction";
    } catch (const OraError &e) {
        EXPECT_EQ(e.code(), 1002);
    }
    statement->execute();
    EXPECT_EQ(column(*statement).size(), 100u);
}

// A query a cursor cannot hold still runs (in one piece); a query that
// failed runs once the table it needs is there; missing values are
// Oracle's "not all variables bound".
TEST_F(StatementTest, QueriesACursorCannotHoldRunAtOnce)
{
    m_admin->execute("create temp table t (id numeric)");
    auto changing =
        m_admin->prepare("with added as (insert into t select generate_series(1, 3) returning id) "
                         "select sum(id) from added");
    EXPECT_EQ(column(*changing), std::vector<Variant>{Variant(6)});
    auto later = m_admin->prepare("select count(*) from t_later");
    EXPECT_THROW(later->execute(), OraError);
    m_admin->execute("create temp table t_later as select * from t");
    later->execute();
    EXPECT_EQ(column(*later), std::vector<Variant>{Variant(3)});
    try {
        m_admin->prepare("select id from t where id = $1")->execute();
        ADD_FAILURE() << "ran without its values";
    } catch (const OraError &e) {
        EXPECT_EQ(e.code(), 1008) << e.what();
    }
}

TEST_F(StatementTest, ChangesSayHowManyRowsTheyTouchedAndSavepointsUndoThem)
{
    m_admin->execute("create temp table t (id numeric)");
    EXPECT_EQ(m_admin->execute("insert into t select generate_series(1, 5)"), 5);
    m_admin->savepoint("before delete; drop table t");
    EXPECT_EQ(m_admin->execute("delete from t where id > $1", {Variant(3)}), 2);
    m_admin->rollbackToSavepoint("before delete; drop table t");
    m_admin->commit();
    auto count = m_admin->prepare("select count(*) from t");
    EXPECT_EQ(column(*count), std::vector<Variant>{Variant(5)});
    EXPECT_THROW(m_admin->rollbackToSavepoint("never made"), OraError);
}

} // namespace
} // namespace erpdb::postgresql::test
