// The server's errors as the Oracle errors the ERP's error dialog knows.
#include "pg_cluster.h"

#include "db/ora_error.h"
#include "db/postgresql/pg_error.h"

#include <thread>

namespace erpdb::postgresql::test {
namespace {

// Errors as the server reports them, mapped without a server: the states a
// test cannot easily provoke (lost connections, deadlocks, logins).
TEST(PgErrorMapping, StatesWithoutAStatement)
{
    // Only the state and the message of a ServerError are filled in below; the other four fields
    // stay empty, so each mapping has to come from those two alone.
    struct Case {
        const char *name;
        ServerError error;
        int code;
        std::string text;
    };
    // An ORA number in the message wins over the state: XX000 with "ORA-01403: no data found"
    // gives code 1403 and the text after the prefix, while XX001 without such a number falls to
    // 600 and carries state and message as arguments. A raised message in the routine's own words
    // becomes 20000 with those words unchanged. An empty state reads as a lost connection, because
    // no server reply supplied one.
    const Case cases[] = {
        {"deadlock",
         {"40P01", "deadlock detected", "", "", "", ""},
         60,
         "deadlock detected while waiting for resource"},
        {"connection failure",
         {"08006", "server closed the connection", "", "", "", ""},
         3113,
         "end-of-file on communication channel"},
        {"administrator's shutdown",
         {"57P01", "terminating connection due to administrator command", "", "", "", ""},
         3113,
         "end-of-file on communication channel"},
        {"wrong password",
         {"28P01", "password authentication failed", "", "", "", ""},
         1017,
         "invalid username/password; logon denied"},
        {"cancelled",
         {"57014", "canceling statement due to user request", "", "", "", ""},
         1013,
         "user requested cancel of current operation"},
        {"lock timeout",
         {"55P03", "canceling statement due to lock timeout", "", "", "", ""},
         54,
         "resource busy and acquire with NOWAIT specified or timeout expired: the database is "
         "busy (another session kept it locked)"},
        {"routine's ORA text kept",
         {"P0001", "ORA-20101: Empresa 7 sem permiss\xc3\xa3o", "", "", "", ""},
         20101,
         "Empresa 7 sem permiss\xc3\xa3o"},
        {"ORA text under any state",
         {"XX000", "ORA-01403: no data found", "", "", "", ""},
         1403,
         "no data found"},
        {"a routine's own words",
         {"P0001", "estoque negativo", "", "", "", ""},
         20000,
         "estoque negativo"},
        {"no state: libpq's own error",
         {"", "server closed the connection unexpectedly", "", "", "", ""},
         3113,
         "end-of-file on communication channel"},
        {"unknown state",
         {"XX001", "could not read block 7", "", "", "", ""},
         600,
         "internal error code, arguments: [XX001], [could not read block 7]"},
    };
    for (const Case &c : cases) {
        // The case's name goes into each failure message, and EXPECT keeps the loop going, so one
        // wrong mapping does not hide the rest.
        SCOPED_TRACE(c.name);
        const OraError mapped = oraErrorFromServer(c.error);
        EXPECT_EQ(mapped.code(), c.code);
        EXPECT_EQ(mapped.text(), c.text);
    }
}

// Gives each test a parent and a child table with one row each, built so that every constraint on
// them can be broken by a single statement.
class ErrorsTest : public ClusterTest {
protected:
    void SetUp() override
    {
        ClusterTest::SetUp();
        // Without an admin session no table is made and m_table stays empty, which TearDown checks
        // as well.
        if (!m_admin)
            return;
        m_table = uniqueName("erpdb_errors");
        // Both tables go in one statement, so the foreign key between them does not dictate an
        // order.
        m_admin->execute("drop table if exists " + m_table + ", " + m_table + "_parent");
        m_admin->execute("create table " + m_table + "_parent (id numeric primary key)");
        // The primary key is named here because the unique-key case expects that name in the error
        // text. The limits are small on purpose: numeric(5,2) ends at 999.99, so 12345 overflows
        // it, and varchar(3) refuses the four letters of 'abcd'.
        m_admin->execute("create table " + m_table + " (id numeric constraint " + m_table
                         + "_pk primary key, "
                           "parent numeric references "
                         + m_table
                         + "_parent, "
                           "amount numeric(5,2), name varchar(3) not null, "
                           "qty numeric check (qty >= 0))");
        // The parent row has to exist before the child row that refers to it. Together they make a
        // second id 1 a duplicate and the parent row impossible to delete.
        m_admin->execute("insert into " + m_table + "_parent values (1)");
        m_admin->execute("insert into " + m_table + " values (1, 1, 1, 'a', 1)");
    }
    void TearDown() override
    {
        // The drop needs the admin session, so it runs before the base class's tear-down.
        if (m_admin && !m_table.empty())
            m_admin->execute("drop table if exists " + m_table + ", " + m_table + "_parent");
        ClusterTest::TearDown();
    }
    std::string m_table;
};

// Statements that fail on the server, and the Oracle error each raises.
TEST_F(ErrorsTest, ServerErrorsReadAsOracleErrors)
{
    const std::string t = m_table;
    struct Case {
        const char *name;
        std::string sql;
        int code;
        std::string text; // empty: the code is enough
    };
    // Every statement here must fail, so the tables keep their rows from SetUp and the order of
    // the cases does not matter. Each insert breaks one rule only: id 7 has a valid parent and
    // name, and just its qty of -1 is refused. The server reports names in lower case, the
    // expected texts hold them in upper case. The three impossible dates need different codes:
    // month 13 is 1843, day 32 is 1847, and 29 February of 2023, not a leap year, is 1839.
    const Case cases[] = {
        {"unique key", "insert into " + t + " values (1, 1, 1, 'b', 1)", 1,
         "unique constraint (PUBLIC." + upperCase(t) + "_PK) violated"},
        {"missing table", "select * from kelda_nada.xyz", 942,
         "table or view does not exist: KELDA_NADA.XYZ"},
        {"missing column", "select nada from " + t, 904, "\"NADA\": invalid identifier"},
        {"missing function", "select nvl_nada(1)", 904, "\"NVL_NADA\": invalid identifier"},
        {"NOT NULL", "insert into " + t + " (id, name) values (5, null)", 1400,
         "cannot insert NULL into (\"PUBLIC\".\"" + upperCase(t) + "\".\"NAME\")"},
        {"parent key missing", "insert into " + t + " values (6, 99, 1, 'x', 1)", 2291, ""},
        {"child rows exist", "delete from " + t + "_parent", 2292, ""},
        {"check", "insert into " + t + " values (7, 1, 1, 'x', -1)", 2290, ""},
        {"invalid number", "select 'abc'::numeric", 1722, "invalid number"},
        {"division by zero", "select 1 / 0", 1476, "divisor is equal to zero"},
        {"precision", "update " + t + " set amount = 12345", 1438, ""},
        {"text too long", "update " + t + " set name = 'abcd'", 12899, ""},
        {"month out of range", "select '2024-13-01'::timestamp", 1843, "not a valid month"},
        {"day out of range", "select '2024-01-32'::timestamp", 1847, ""},
        {"day not in month", "select '2023-02-29'::timestamp", 1839, ""},
        {"not a date", "select 'amanha'::timestamp", 1861, ""},
        {"two rows for one", "select (select n from generate_series(1, 2) n)", 1427, ""},
        {"syntax", "selec 1", 900, ""},
        {"routine's ORA text",
         "do $$ begin raise exception 'ORA-20001: Empresa inv\xc3\xa1lida'; end $$", 20001,
         "Empresa inv\xc3\xa1lida"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            m_admin->execute(c.sql);
            // Reached only when the statement went through. It records the failure without leaving
            // the loop.
            ADD_FAILURE() << "no error";
        } catch (const OraError &e) {
            EXPECT_EQ(e.code(), c.code) << e.what();
            if (!c.text.empty()) {
                EXPECT_EQ(e.text(), c.text);
            }
        }
    }
}

// A row another session holds: the lock timeout ends the wait with
// ORA-00054 and the readable text.
TEST_F(ErrorsTest, ALockHeldTooLongIsTheDatabaseBusy)
{
    // A lock conflict needs a second session, since a session never waits for its own row locks.
    auto other = Session::open(m_uri, "", "");
    // The open transaction keeps the row locked after the update; without it the change would be
    // committed at once and m_admin would not have to wait.
    other->begin();
    other->execute("update " + m_table + " set qty = 2 where id = 1");
    // Both sessions run on this one thread, so the rollback below cannot happen while m_admin
    // waits. Without the timeout the second update would hang forever.
    m_admin->execute("set lock_timeout = '200ms'");
    try {
        m_admin->execute("update " + m_table + " set qty = 3 where id = 1");
        ADD_FAILURE() << "no wait";
    } catch (const OraError &e) {
        EXPECT_EQ(e.code(), 54);
        // Only the readable part is looked for; the mapping test above compares the whole text.
        EXPECT_NE(e.text().find("the database is busy"), std::string::npos) << e.what();
    }
    // Gives the row lock back before TearDown drops the table, which needs it exclusively.
    other->rollback();
}

// The server ends the session (an administrator, a restart): the next
// statement reports the lost connection, not an internal error.
TEST_F(ErrorsTest, ASessionEndedByTheServerIsALostConnection)
{
    // The session to be ended is a separate one, because m_admin must survive to end it and to
    // drop the tables afterwards.
    auto victim = Session::open(m_uri, "", "");
    auto pid = victim->prepare("select pg_backend_pid()");
    ASSERT_TRUE(pid->next());
    const Variant backend = pid->value(0);
    // The statement is released while its session is still alive; the process number has already
    // been taken into backend.
    pid.reset();
    // The cast gives the function the integer it takes, whatever type the bound number travels as.
    m_admin->execute("select pg_terminate_backend($1::int)", {backend});
    // The server closes the socket shortly after it answers.
    for (int i = 0; i < 50 && victim->isConnected(); ++i) {
        // A statement may still succeed in the short time before the socket closes, so up to 50
        // tries are made 20 ms apart, about a second in all. The first error ends the test and
        // must already be the lost connection.
        try {
            victim->execute("select 1");
        } catch (const OraError &e) {
            EXPECT_EQ(e.code(), 3113) << e.what();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Also reached when isConnected() turns false before any statement has raised the error: the
    // loss has to be reported by a statement.
    ADD_FAILURE() << "the session outlived its end";
}

} // namespace
} // namespace erpdb::postgresql::test
