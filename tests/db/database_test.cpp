/*
 * Checks how a Database component is found by name, keeps its parameters and comes by a
 * connection. It can either borrow a handle that the host opened or open a connection of its own
 * from its parameters, and a Query reaches it by name alone. Ownership separates the two: a
 * borrowed handle outlives the component's closing and destruction, while its own connection ends
 * with close(). In both cases closing also closes the queries that are open on it.
 */
#include "db/connection.h"
#include "db/database.h"
#include "db/database_error.h"
#include "db/erpdb.h"
#include "db/ora_error.h"
#include "db/query.h"
#include "db_fixture.h"

#include <gtest/gtest.h>

using namespace erpdb;

namespace {

TEST(DatabaseRegistry, NamesMatchWithoutCase)
{
    {
        Database db("Data_Base");
        EXPECT_EQ(Database::find("data_base"), &db);
        EXPECT_EQ(Database::find("DATA_BASE"), &db);
        EXPECT_EQ(Database::find("Data_Bas"), nullptr);
        // A second component with the same name is refused even when only the case differs;
        // otherwise a lookup by name would be ambiguous.
        EXPECT_THROW(Database("DATA_BASE"), DatabaseError);
        // Renaming moves the registration: the old name is free at once and the new one is found.
        db.setDatabaseName("Other");
        EXPECT_EQ(Database::find("data_base"), nullptr);
        EXPECT_EQ(Database::find("other"), &db);
    }
    EXPECT_EQ(Database::find("other"), nullptr);
}

TEST(DatabaseParams, ListOfNameValueLines)
{
    Database db;
    db.setParamsText("*LANGUAGE=3\r\nUSER NAME=ana\r\nlanguage=9\r\nEMPTY=\r\n");
    EXPECT_EQ(db.params(),
              (std::vector<std::string>{"*LANGUAGE=3", "USER NAME=ana", "language=9", "EMPTY="}));
    EXPECT_EQ(db.paramValue("user name"), "ana");
    // The star is part of the name, so "*LANGUAGE=3" does not answer for LANGUAGE and the lookup
    // goes on to "language=9".
    EXPECT_EQ(db.paramValue("LANGUAGE"), "9") << "first line with that name";
    EXPECT_EQ(db.paramValue("MISSING"), "");
    db.setParamsText("");
    EXPECT_TRUE(db.params().empty());
}

// Opens nothing itself, because each test chooses how the component gets its connection.
class AttachTest : public ::testing::Test {
protected:
    test_support::HooksGuard m_hooks;
    test_support::TempDatabase m_file;
};

TEST_F(AttachTest, ClosingAnAttachedConnectionNeverClosesTheHandle)
{
    char *err = nullptr;
    erpdb_conn *handle = erpdb_open(m_file.path().c_str(), "host", "", &err);
    ASSERT_NE(handle, nullptr) << err;
    int afterConnect = 0;
    {
        Database db("Data_Base");
        db.setAfterConnect([&](Database &) { ++afterConnect; });
        db.attachHandle(handle);
        EXPECT_TRUE(db.connected());
        EXPECT_EQ(db.handle(), handle);
        EXPECT_THROW(db.setParams({"X=1"}), DatabaseError) << "params replaced while connected";

        Query q;
        q.setDatabaseName("DATA_BASE");
        q.setSql({"SELECT NOME FROM ITEM"});
        q.open();
        // Detaching lifts the ban on changing parameters, and the same handle can be attached
        // again afterwards, as the next lines do.
        db.detachHandle();
        EXPECT_FALSE(q.active()) << "detaching closes the datasets";
        EXPECT_FALSE(db.connected());
        db.setParams({"X=1"});
        db.attachHandle(handle);
        q.open();
        db.close();
        EXPECT_FALSE(q.active());
        db.attachHandle(handle);
    } // destroyed while attached
    // Attaching never runs the callback, though it happened three times; it belongs to connections
    // that the component opens itself.
    EXPECT_EQ(afterConnect, 0);
    // The handle still works after a detach, a close() and the destruction of an attached
    // component, so none of them closed it.
    EXPECT_EQ(erpdb_exec(handle, "UPDATE ITEM SET PESO = 1 WHERE CODIGO = 3", &err), 0) << err;
    EXPECT_EQ(erpdb_close(handle), 0);
}

TEST_F(AttachTest, OwnConnectionRunsAfterConnectAndClosesWithTheComponent)
{
    Database db("Data_Base");
    db.setParams({"SERVER NAME=" + m_file.path(), "USER NAME=ana", "DEFAULT COMPANY=1"});
    std::vector<std::string> seen;
    db.setAfterConnect([&](Database &d) { seen.push_back(d.paramValue("DEFAULT COMPANY")); });
    Query q;
    q.setDatabaseName("Data_Base");
    q.setSql({"SELECT COUNT(*) FROM ITEM"});
    q.open(); // connects on demand
    EXPECT_EQ(seen, std::vector<std::string>{"1"});
    // The session holds the user name in capitals, although the parameter was written in lower
    // case.
    EXPECT_EQ(db.connection()->session().user, "ANA");
    // Kept as a bare address to show after close() that it no longer resolves and that the C
    // interface refuses it too.
    void *own = db.handle();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(Connection::resolveHandle(own), nullptr);
    db.close();
    EXPECT_FALSE(q.active());
    EXPECT_EQ(Connection::resolveHandle(own), nullptr) << "own connection closed";
    char *err = nullptr;
    EXPECT_EQ(erpdb_exec(static_cast<erpdb_conn *>(own), "DELETE FROM ITEM", &err), -1);
    EXPECT_STREQ(err, "Database handle owned by a different session");
    erpdb_free(err);
    db.open();
    // Reopening makes a new connection, so the callback has to run again.
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(AttachTest, FailedSessionPreparationLeavesNoConnection)
{
    Database db("Data_Base");
    db.setParams({"SERVER NAME=" + m_file.path()});
    // The callback runs when the connection already exists. Its error must reach the caller of
    // open(), and the half-prepared connection must be dropped.
    db.setAfterConnect([](Database &) { throw OraError(1924, "role 'KELDA_USER' not granted"); });
    EXPECT_THROW(db.open(), OraError);
    EXPECT_FALSE(db.connected());
}

TEST_F(AttachTest, ForeignOrClosedHandlesAreRefused)
{
    Database db("Data_Base");
    int notAHandle = 0;
    EXPECT_THROW(db.attachHandle(&notAHandle), DatabaseError);
    EXPECT_THROW(db.attachHandle(nullptr), DatabaseError);
    EXPECT_FALSE(db.connected());

    erpdb_conn *handle = erpdb_open(m_file.path().c_str(), "host", "", nullptr);
    db.attachHandle(handle);
    // The component is not told about this, so the closed handle is only discovered when the query
    // tries to use it.
    erpdb_close(handle); // the host closes its connection behind the component's back
    Query q;
    q.setDatabaseName("Data_Base");
    q.setSql({"SELECT NOME FROM ITEM"});
    try {
        q.open();
        FAIL();
    } catch (const DatabaseError &e) {
        EXPECT_STREQ(e.what(), "Database handle owned by a different session");
    }
}

TEST_F(AttachTest, MissingFileOrLoginIsAnOracleError)
{
    Database db("Data_Base");
    db.setParams({"SERVER NAME=" + m_file.path() + ".missing"});
    try {
        db.open();
        FAIL();
    } catch (const OraError &e) {
        EXPECT_EQ(e.code(), 12154);
    }
    ServerHooks hooks;
    hooks.authenticate = [](EngineConnection &, const std::string &user,
                            const std::string &password) {
        // The hook compares the name as written in the parameters, in lower case, so it must
        // receive "ana" and not the capitals kept in the session.
        if (user != "ana" || password != "secret")
            throw OraError(1017, "invalid username/password; logon denied");
    };
    test_support::HooksGuard guard(hooks);
    db.setParams({"SERVER NAME=" + m_file.path(), "USER NAME=ana", "PASSWORD=wrong"});
    EXPECT_THROW(db.open(), OraError);
    db.setParams({"SERVER NAME=" + m_file.path(), "USER NAME=ana", "PASSWORD=secret"});
    db.open();
    EXPECT_TRUE(db.connected());
}

} // namespace
