/*
 * Drives the connection layer that accepts Oracle-style SQL and runs it on SQLite files, from
 * blocks and cancelling to cached translations, injected faults, error texts and the C interface.
 * Tests built on the fixture get their own three-row ITEM file and a connection opened without
 * server hooks, then judge the outcome through cursors, the session object or the error raised.
 * Test routines are registered once for the program, but what they store goes to the calling
 * session. Many tests end with one more ordinary query, because a failed statement must leave the
 * connection usable.
 */
#include "db/connection.h"
#include "db/cursor.h"
#include "db/database_error.h"
#include "db/datetime.h"
#include "db/erpdb.h"
#include "db/ora_error.h"
#include "db/routines.h"
#include "db/sqlite/sqlite_engine.h"
#include "db/sqlite/sqlite_errors.h"
#include "db_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace erpdb;

namespace {

// Test routines, registered once for the whole test program.
void registerTestRoutines()
{
    // The fixture's constructor comes here for every test, since GoogleTest builds a new fixture
    // object each time, so the flag lets only the first call register.
    static bool done = false;
    if (done)
        return;
    done = true;
    registerRoutine({"TST.PKG_TESTE.FALHA", 0, 0, true, SqlType::Unknown,
                     [](CallContext &, const std::vector<Variant> &) -> Variant {
                         // The caller of execute() must receive this code and text unchanged,
                         // which the block test checks.
                         throw OraError(20001, "Empresa não permitida");
                     }});
    registerRoutine({"TST.PKG_TESTE.GUARDA", 1, 1, true, SqlType::Unknown,
                     [](CallContext &call, const std::vector<Variant> &args) {
                         // The argument lands in the session of the calling connection, so a test
                         // can read it back there and see that a bound parameter reached the
                         // routine. args[0] is read without a check, so the routine relies on
                         // being called with an argument.
                         call.session.packageState["TST.PKG_TESTE.VALOR"] = args[0];
                         return Variant();
                     }});
    // Cancels the statement that calls it, as another thread would.
    registerRoutine({"TST.PKG_TESTE.CANCELA", 0, 0, false, SqlType::Number,
                     [](CallContext &call, const std::vector<Variant> &) {
                         // Calling cancel() from inside the statement makes the timing certain:
                         // the request always arrives while a statement is running. The routine
                         // itself still returns normally, so the error the test sees has to come
                         // from the cancelled statement.
                         call.connection.cancel();
                         return Variant(1);
                     }});
}

class ConnectionTest : public ::testing::Test {
protected:
    ConnectionTest()
    {
        registerTestRoutines();
        m_connection = Connection::open(m_file.path(), "tester", "");
    }
    // Reads the names in CODIGO order, with a NULL name as an empty string, so the untouched table
    // gives "Alcatra", "Picanha" and "". Tests also use it as a probe that the session still runs
    // statements.
    std::vector<std::string> names()
    {
        const auto cursor = m_connection->openCursor("SELECT NOME FROM ITEM ORDER BY CODIGO");
        std::vector<std::string> result;
        while (cursor->next())
            result.push_back(cursor->value(0).toString());
        return result;
    }

    // The order of these members matters. The hooks are replaced and the file is created before
    // the constructor body opens the connection. Destruction runs backwards: the fixture drops its
    // connection first, then the file is removed, and the former hooks return last.
    test_support::HooksGuard m_hooks;
    test_support::TempDatabase m_file;
    std::shared_ptr<Connection> m_connection;
};

TEST_F(ConnectionTest, RoutinesRunInBlocksAndKeepTheirOracleErrors)
{
    ParamValues params{{"V", {SqlType::Number, Variant(7.0)}}};
    m_connection->execute("BEGIN TST.PKG_TESTE.GUARDA(:V); END;", params);
    EXPECT_EQ(m_connection->session().packageState["TST.PKG_TESTE.VALOR"], Variant(7.0));
    try {
        // The UPDATE stands before the failing call on purpose: it would rename all three rows to
        // 'x', so finding the old names afterwards proves that the block was undone as a whole.
        m_connection->execute("BEGIN\n  UPDATE ITEM SET NOME = 'x';\n  TST.PKG_TESTE.FALHA;\nEND;");
        FAIL();
    } catch (const OraError &e) {
        EXPECT_EQ(e.code(), 20001);
        EXPECT_EQ(e.text(), "Empresa não permitida");
    }
    // The failed block left nothing behind.
    EXPECT_EQ(names(), (std::vector<std::string>{"Alcatra", "Picanha", ""}));
}

TEST_F(ConnectionTest, CancelFailsTheRunningStatementWithOra01013)
{
    // Opened outside the try block, so an error raised already at opening would fail the test; the
    // cancel has to show up while rows are fetched.
    const auto cursor = m_connection->openCursor("SELECT TST.PKG_TESTE.CANCELA FROM ITEM");
    try {
        while (cursor->next()) {
        }
        FAIL() << "the statement was not cancelled";
    } catch (const OraError &e) {
        EXPECT_EQ(e.code(), 1013) << e.what();
    }
    // After its error the cursor counts as finished: next() returns false and does not raise the
    // error again.
    EXPECT_FALSE(cursor->next());
    // The session goes on with the next statement.
    EXPECT_EQ(names().size(), 3u);
}

// A cancel from another thread stops the statement running then, also in a
// wait for another session's lock, and nothing after it: a request made while
// no statement runs, or one that stopped a statement while another cursor of
// the session was open, fails no later statement (SQLite's own interrupt
// would go on failing every statement until that cursor closed).
TEST_F(ConnectionTest, CancelFromAnotherThreadStopsOnlyTheRunningStatement)
{
    // Runs `sql` while another thread cancels it until it ends: its error code.
    const auto cancelled = [this](const std::string &sql) {
        // Written by the test thread and read by the canceller, hence atomic.
        std::atomic<bool> ended = false;
        std::thread canceller([&] {
            // Bounded: a statement that never stops fails the test, not the run.
            for (int i = 0; i < 3000 && !ended; ++i) {
                // A request made before the statement has started does not count against it, so
                // one cancel could come too early. The loop therefore repeats it every 10 ms, for
                // at most 3000 rounds or about 30 seconds.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                m_connection->cancel();
            }
        });
        // Stays 0 when the statement completes, so a cancel that had no effect shows up as 0
        // instead of 1013.
        int code = 0;
        try {
            m_connection->execute(sql);
        } catch (const OraError &e) {
            code = e.code();
        }
        // Must be set before join(), or the join would wait until the canceller has used up its
        // remaining rounds.
        ended = true;
        canceller.join();
        return code;
    };

    // Another session holds the write lock; the update would wait a minute.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(m_file.path().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without having to change a row.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    m_connection->setBusyTimeout(60000);
    // A wait that ran into its timeout would report a busy database, which the error mapping turns
    // into code 54. Getting 1013 shows that the cancel ended the wait.
    EXPECT_EQ(cancelled("UPDATE ITEM SET PESO = 1"), 1013);
    // The lock has to go before the next UPDATE, which would otherwise wait for it under the same
    // long timeout.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Has no expectation around it because an exception would fail the test: none of the repeated
    // requests may linger and strike this statement.
    m_connection->execute("UPDATE ITEM SET PESO = PESO");

    // This cursor stays open, standing on its first row, through the rest of the test. It is the
    // situation in which a leftover interrupt would hit the statements that follow.
    const auto open = m_connection->openCursor("SELECT NOME FROM ITEM ORDER BY CODIGO");
    ASSERT_TRUE(open->next());
    m_connection->cancel();
    EXPECT_EQ(names().size(), 3u) << "a request made while nothing ran";
    // Billions of rows: it ends only when cancelled.
    EXPECT_EQ(cancelled("SELECT COUNT(*) FROM ITEM A, ITEM B, ITEM C, ITEM D, ITEM E, ITEM F, "
                        "ITEM G, ITEM H, ITEM I, ITEM J, ITEM K, ITEM L, ITEM M, ITEM N, ITEM O, "
                        "ITEM P, ITEM Q, ITEM R, ITEM S, ITEM T"),
              1013);
    EXPECT_EQ(names().size(), 3u);
    EXPECT_TRUE(open->next()) << "the open cursor reads on";
}

TEST_F(ConnectionTest, TranslationsAreCachedByTextAndParameterTypes)
{
    const std::string sql = "SELECT NOME FROM ITEM WHERE CODIGO = :C";
    const auto a = m_connection->translate(sql, {{"C", SqlType::Number}});
    const auto b = m_connection->translate(sql, {{"C", SqlType::Number}});
    const auto c = m_connection->translate(sql, {{"C", SqlType::Text}});
    // translate() hands out pointers, so equality here means the very same cached object, not just
    // equal content.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Three calls leave two entries: the Number version, found again by the second call, and the
    // Text version.
    EXPECT_EQ(m_connection->cachedTranslations(), 2u);
}

// The connection keeps what it read of its tables between translations; a
// schema changed by another connection (or by this one outside the dialect)
// must still be seen by the next translation.
TEST_F(ConnectionTest, TranslationsSeeSchemaChangesMadeMeanwhile)
{
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(m_file.path().c_str(), &other), SQLITE_OK);
    // ASSERT_EQ only leaves this lambda when it fails; the test itself goes on with the next step.
    auto run = [](sqlite3 *db, const char *sql) {
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(db);
    };
    auto columnNames = [&](const std::string &sql) {
        std::vector<std::string> names;
        for (const auto &column : m_connection->translate(sql, {})->columns)
            names.push_back(column.name);
        return names;
    };
    // Takes the connection as an argument so that the same statement can be put to an old and a
    // fresh connection and the two texts compared.
    auto errorOf = [](const std::shared_ptr<Connection> &connection, const std::string &sql) {
        try {
            connection->translate(sql, {});
        } catch (const OraError &e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    const std::vector<std::string> before{"CODIGO", "NOME", "DATA", "PESO"};
    // Also fills the cache: this text is translated again after the ALTER TABLE, when a stale
    // entry would still list four columns.
    EXPECT_EQ(columnNames("SELECT * FROM ITEM"), before);

    run(other, "ALTER TABLE ITEM ADD COLUMN LOTE VARCHAR2(10)");
    // A text not translated before, so it tests what the connection remembers about the table,
    // while the repeated SELECT * further down tests the cached translation.
    const auto lote = m_connection->translate("SELECT LOTE FROM ITEM", {});
    ASSERT_EQ(lote->columns.size(), 1u);
    EXPECT_EQ(lote->columns[0].type, SqlType::Text);
    std::vector<std::string> after = before;
    after.push_back("LOTE");
    EXPECT_EQ(columnNames("SELECT * FROM ITEM"), after) << "the older translation is not kept";

    // A table this connection found missing, then created elsewhere.
    EXPECT_NE(errorOf(m_connection, "SELECT X FROM NOVA").find("ORA-00942"), std::string::npos);
    run(other, "CREATE TABLE NOVA (X DATE)");
    EXPECT_EQ(m_connection->translate("SELECT X FROM NOVA", {})->columns[0].type, SqlType::Date);

    // A temporary table of the connection itself hides the file's table.
    run(sqliteHandle(*m_connection), "CREATE TEMP TABLE NOVA (X NUMBER)");
    // The extra condition makes this a new text, and the column type tells which table was found:
    // DATE in the file, NUMBER in the temporary one.
    EXPECT_EQ(m_connection->translate("SELECT X FROM NOVA WHERE 1 = 1", {})->columns[0].type,
              SqlType::Number);

    run(other, "DROP TABLE ITEM");
    const std::string dropped = "SELECT NOME FROM ITEM WHERE CODIGO = 2";
    const auto fresh = Connection::open(m_file.path(), "tester", "");
    // The fresh connection never saw ITEM, so equal texts show that the old one adds nothing from
    // what it remembers of the dropped table.
    EXPECT_EQ(errorOf(m_connection, dropped), errorOf(fresh, dropped));
    EXPECT_NE(errorOf(m_connection, dropped).find("ORA-00942"), std::string::npos);
    sqlite3_close(other);
}

TEST_F(ConnectionTest, SetRoleGoesToTheServerSideAndIsNeverCached)
{
    // The fixture's guard has installed empty hooks, so there is no setRole to call and the
    // statement must fail.
    EXPECT_THROW(m_connection->execute("SET ROLE KELDA_USER IDENTIFIED BY S3CR3T"), OraError)
        << "no server side: no role";
    std::string role, password;
    ServerHooks hooks;
    // The lambda writes to the local strings by reference and enables the role itself. Finding the
    // role in the connection's session afterwards shows that the hook was given that session and
    // not a copy.
    hooks.setRole = [&](EngineConnection &, Session &session, const std::string &r,
                        const std::string &p) {
        role = r;
        password = p;
        session.enabledRoles.insert(r);
    };
    // Nested inside the fixture's guard: it saves the empty hooks and puts them back at the end of
    // the test, before the strings that the lambda refers to are destroyed.
    test_support::HooksGuard guard(hooks);
    m_connection->execute("SET ROLE KELDA_USER IDENTIFIED BY S3CR3T");
    EXPECT_EQ(role, "KELDA_USER");
    EXPECT_EQ(password, "S3CR3T");
    EXPECT_EQ(m_connection->session().enabledRoles.count("KELDA_USER"), 1u);
    // The cache goes by statement text, and this text contains the password, so an entry would
    // keep the password in memory.
    EXPECT_EQ(m_connection->cachedTranslations(), 0u);
}

TEST_F(ConnectionTest, StatementTimeIsTheClockOfEachExecution)
{
    // Cleared first, so that a plausible time afterwards can only have been set by the execute()
    // call.
    m_connection->session().statementTime = 0;
    m_connection->execute("UPDATE ITEM SET PESO = PESO");
    const double t = m_connection->session().statementTime;
    // Day 46371 is 15 December 2026 in the date tests, so 46000 is 371 days earlier, 9 December
    // 2025. A machine whose clock is set before that fails here.
    EXPECT_GT(t, 46000.0); // after 2025
    // The round trip passes through a calendar time in whole seconds, so a fraction of a second in
    // the clock value would be lost and the two sides would differ.
    EXPECT_EQ(toDayCount(fromDayCount(t)), t) << "whole seconds";
}

TEST_F(ConnectionTest, AnArmedFaultFailsOneChosenStatementWhereItIsAsked)
{
    // One fault and its expected effect on a fixed pair of statements. The statement number counts
    // from the moment of arming: 1 is the update, 2 the query, and 3 lies beyond both. rowsBefore
    // is how many rows the query delivers before a Fetch fault; the update fails even with 2
    // there, although it returns no rows.
    struct Case {
        const char *name;
        int statement;
        StatementFaults::Point point;
        int rowsBefore;
        // Rows read by the second query before it fails; -1 when it does
        // not fail, -2 when it fails before a cursor exists.
        int failsAfterRows;
        bool updateKept;
    };
    const Case cases[] = {
        {"the update, when prepared", 1, StatementFaults::Point::Prepare, 0, -1, false},
        {"the update, when it runs", 1, StatementFaults::Point::Fetch, 2, -1, false},
        {"the query, when prepared", 2, StatementFaults::Point::Prepare, 0, -2, true},
        {"the query, at its first row", 2, StatementFaults::Point::Fetch, 0, 0, true},
        {"the query, after two rows", 2, StatementFaults::Point::Fetch, 2, 2, true},
        {"past the work: nothing fails", 3, StatementFaults::Point::Prepare, 0, -1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Runs before the count is taken and the fault is armed, so it is neither counted nor
        // struck.
        m_connection->execute("UPDATE ITEM SET PESO = 1 WHERE CODIGO = 3");
        StatementFaults &faults = m_connection->faults();
        const auto before = faults.statementCount();
        faults.failStatement(c.statement, c.point, c.rowsBefore);

        bool updated = true;
        try {
            m_connection->execute("UPDATE ITEM SET PESO = 2 WHERE CODIGO = 3");
        } catch (const OraError &error) {
            updated = false;
            EXPECT_EQ(error.code(), 3113);
        }
        int rows = 0;
        // Traced for "after two rows": next() succeeds twice, the third call throws with rows at
        // 2, and failedAfter becomes 2. Without an error it stays -1.
        int failedAfter = -1;
        try {
            const auto cursor = m_connection->openCursor("SELECT PESO FROM ITEM ORDER BY CODIGO");
            EXPECT_EQ(faults.openCursors(), 1);
            // Two nested handlers tell the failures apart: the inner one sees errors from
            // fetching, while the cursor still exists, and the outer one sees errors from opening
            // it.
            try {
                while (cursor->next())
                    ++rows;
            } catch (const OraError &error) {
                EXPECT_EQ(error.code(), 3113);
                failedAfter = rows;
                EXPECT_FALSE(cursor->next()) << "a failed cursor stays at its end";
            }
        } catch (const OraError &error) {
            EXPECT_STREQ(error.what(), "ORA-03113: end-of-file on communication channel");
            failedAfter = -2;
        }
        EXPECT_EQ(updated, c.updateKept);
        EXPECT_EQ(failedAfter, c.failsAfterRows);
        // The cursor has gone out of scope or was never created, so a failed statement must not
        // leave the counter raised.
        EXPECT_EQ(faults.openCursors(), 0);
        // Only the last case is still armed, because it waits for a third statement and just two
        // have run.
        EXPECT_EQ(faults.armed(), c.statement > 2) << "a fault strikes once";
        EXPECT_EQ(faults.statementCount() - before, 2u) << "failed statements count too";
        // Disarmed, the next statements run.
        faults.failStatement(0);
        // For the last case this query would be the awaited third statement, so it passes only
        // because failStatement(0) disarmed the fault.
        EXPECT_EQ(names().size(), 3u);
    }
}

TEST(ErrorMapping, SqliteErrorsBecomeTheClosestOracleError)
{
    // Several cases share the plain SQLITE_ERROR code, so the message text decides the result.
    // "ORA-1" lacks the five digits of an Oracle code and is therefore wrapped as an internal
    // error, with the SQLite code 1 as first argument.
    const struct {
        int rc;
        const char *message;
        const char *expected;
    } cases[] = {
        {SQLITE_ERROR, "no such table: KELDA_VEN.XYZ",
         "ORA-00942: table or view does not exist: KELDA_VEN.XYZ"},
        {SQLITE_ERROR, "no such column: COL", "ORA-00904: \"COL\": invalid identifier"},
        {SQLITE_ERROR, "no such function: NVL3", "ORA-00904: \"NVL3\": invalid identifier"},
        {SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: ITEM.CODIGO",
         "ORA-00001: unique constraint (ITEM.CODIGO) violated"},
        {SQLITE_CONSTRAINT_NOTNULL, "NOT NULL constraint failed: ITEM.NOME",
         "ORA-01400: cannot insert NULL into (ITEM.NOME)"},
        {SQLITE_ERROR, "near \"FORM\": syntax error",
         "ORA-00900: invalid SQL statement: near \"FORM\": syntax error"},
        {SQLITE_BUSY, "database is locked",
         "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired: the "
         "database is busy (another session kept it locked)"},
        // Texts raised by Oracle built-ins and routines keep code and text.
        {SQLITE_ERROR, "ORA-01722: invalid number", "ORA-01722: invalid number"},
        {SQLITE_ERROR, "ORA-20001: Empresa não permitida", "ORA-20001: Empresa não permitida"},
        {SQLITE_ERROR, "ORA-1: not an Oracle text",
         "ORA-00600: internal error code, arguments: [1], [ORA-1: not an Oracle text]"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(oraErrorFromSqlite(c.rc, c.message).what(), c.expected) << c.message;
}

// A handle is only a claim by the caller: the C functions must recognise a live one by its address
// alone and answer -1 to the others. Messages returned through err belong to the caller, who
// releases them with erpdb_free().
TEST(CApi, ForeignPointersAreRefusedWithoutBeingTouched)
{
    test_support::HooksGuard noServerSide;
    test_support::TempDatabase file;
    char *err = nullptr;
    EXPECT_EQ(erpdb_open((file.path() + ".none").c_str(), "u", "p", &err), nullptr);
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(std::string(err).substr(0, 10), "ORA-12154:");
    erpdb_free(err);

    erpdb_conn *conn = erpdb_open(file.path().c_str(), "u", "p", &err);
    ASSERT_NE(conn, nullptr);
    // err still held the freed message of the failed open, so a successful open has to reset it to
    // null.
    EXPECT_EQ(err, nullptr);
    // An address that is no handle (here inside a live handle) and a pointer
    // to nowhere: refused, never read.
    erpdb_conn *foreign[] = {reinterpret_cast<erpdb_conn *>(reinterpret_cast<char *>(conn) + 8),
                             reinterpret_cast<erpdb_conn *>(std::uintptr_t{0xdead0000}), nullptr};
    for (erpdb_conn *f : foreign) {
        EXPECT_EQ(erpdb_exec(f, "DELETE FROM ITEM", &err), -1);
        EXPECT_STREQ(err, "Database handle owned by a different session");
        erpdb_free(err);
        EXPECT_EQ(erpdb_close(f), -1);
    }

    EXPECT_EQ(erpdb_exec(conn, "DELETE FROM NADA", &err), -1);
    EXPECT_EQ(std::string(err).substr(0, 10), "ORA-00942:");
    erpdb_free(err);
    // The names differ from the statement's in case, and one carries the colon; both must still
    // match. The quote in O'Brien needs no doubling because values are bound, not pasted into the
    // text.
    const char *names[] = {"nome", ":COD"};
    const char *values[] = {"O'Brien", "3"};
    EXPECT_EQ(erpdb_exec_params(conn, "UPDATE ITEM SET NOME = :NOME WHERE CODIGO = :cod", 2, names,
                                values, &err),
              0)
        << err;
    EXPECT_EQ(erpdb_close(conn), 0);
    EXPECT_EQ(erpdb_close(conn), -1) << "closed twice";

    // A closed connection's handle stays refused, whatever memory the
    // connections opened after it get.
    for (int i = 0; i < 20; ++i) {
        erpdb_conn *next = erpdb_open(file.path().c_str(), "u", "p", &err);
        ASSERT_NE(next, nullptr);
        // The closed handle's address must not be given out again, or the old pointer would
        // suddenly work on someone else's connection.
        EXPECT_NE(next, conn);
        EXPECT_EQ(erpdb_exec(conn, "DELETE FROM ITEM", &err), -1);
        erpdb_free(err);
        EXPECT_EQ(erpdb_close(next), 0);
    }
    // A caller may pass null for err when it does not want the message.
    EXPECT_EQ(erpdb_exec(conn, "DELETE FROM ITEM", nullptr), -1);

    auto check = Connection::open(file.path(), "u", "");
    // A separate connection reads the file: the update was stored, and none of the refused DELETE
    // statements reached the table.
    const auto cursor = check->openCursor("SELECT NOME FROM ITEM WHERE CODIGO = 3");
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ(cursor->value(0).toString(), "O'Brien");
}

} // namespace

namespace {

// The direct readers text(), asDouble() and asDateTime() must give the same result as going
// through a Variant, for ordinary values, NULL and the empty string alike.
TEST(Cursor, TypedReadsAgreeWithVariants)
{
    test_support::HooksGuard noServerSide;
    // Day 29 to 31 and a date without time take the checked way.
    test_support::TempDatabase file({
        "CREATE TABLE D (N NUMBER, T VARCHAR2(9), DT DATE)",
        "INSERT INTO D VALUES (1.5, 'abc', '2024-02-29 23:59:59')",
        "INSERT INTO D VALUES (NULL, NULL, '2026-12-01')",
        "INSERT INTO D VALUES (-2, '', '2026-01-31 00:00:01')",
    });
    const auto connection = Connection::open(file.path(), "u", "");
    const auto cursor = connection->openCursor("SELECT N, T, DT FROM D");
    // A number read as text takes SQLite's text form of it.
    for (const char *numberText : {"1.5", "", "-2"}) {
        ASSERT_TRUE(cursor->next());
        EXPECT_EQ(std::string(cursor->text(0)), numberText);
        const Variant n = cursor->value(0);
        // A NULL number reads as 0, so isNull() is needed to tell it from a stored 0.
        EXPECT_EQ(cursor->asDouble(0), n.isNull() ? 0 : n.toDouble());
        EXPECT_EQ(cursor->isNull(0), n.isNull());
        EXPECT_EQ(std::string(cursor->text(1)), cursor->value(1).toString());
        EXPECT_EQ(cursor->isNull(1), cursor->value(1).isNull()) << "'' is NULL";
        EXPECT_EQ(cursor->asDateTime(2), cursor->value(2).toDateTime());
    }
    EXPECT_FALSE(cursor->next());
    // Columns count from 0, so with three of them index 3 is one past the last.
    EXPECT_THROW(cursor->value(3), DatabaseError);
}

} // namespace
