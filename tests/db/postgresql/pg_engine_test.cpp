// The PostgreSQL engine under the layer's connection: chosen by the target,
// logged in as the ERP's user, the catalog read from the server, and the
// session's behaviour that a report relies on (exact numbers, empty texts,
// a lock timeout that leaves an open cursor reading, cancellation).
#include "pg_cluster.h"

#include "db/connection.h"
#include "db/cursor.h"
#include "db/ora_error.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace erpdb::postgresql::test {
namespace {

class EngineTest : public ClusterTest {
protected:
    void SetUp() override
    {
        ClusterTest::SetUp();
        if (!m_admin)
            return;
        m_login = makeLogin();
        m_table = uniqueName("pg_engine");
        m_admin->execute("DROP TABLE IF EXISTS " + m_table);
        m_admin->execute("CREATE TABLE " + m_table
                         + " (id numeric PRIMARY KEY, nome varchar(20), valor numeric)");
        m_admin->execute("INSERT INTO " + m_table
                         + " SELECT n, 'linha ' || n, n * 0.1 FROM generate_series(1, 2500) n");
        m_admin->execute("GRANT ALL ON " + m_table + " TO " + m_login.user);
    }

    void TearDown() override
    {
        if (m_admin) {
            if (m_admin->inTransaction())
                m_admin->rollback();
            m_admin->execute("DROP TABLE IF EXISTS " + m_table);
            waitForSessionsToEnd();
        }
        ClusterTest::TearDown();
    }

    // The engine's functions live in each session's temporary schema, owned
    // by the login: the role can be dropped once the server has ended its
    // sessions (after the client left) and removed them.
    void waitForSessionsToEnd()
    {
        for (int i = 0; i < 100; ++i) {
            auto left = m_admin->prepare(
                "SELECT 1 FROM pg_stat_activity WHERE usename = '" + m_login.user
                + "' UNION ALL SELECT 1 FROM pg_proc WHERE proowner = (SELECT oid FROM pg_roles "
                  "WHERE rolname = '"
                + m_login.user + "')");
            if (!left->next())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // The cluster's URI without the administrator's user and password file.
    std::string target() const { return m_uri.substr(0, m_uri.find("&user=")); }

    std::shared_ptr<Connection> open()
    {
        // The ERP's user names are Oracle's, upper case.
        return Connection::open(target(), upperCase(m_login.user), m_login.password);
    }

    std::string table() const { return upperCase(m_table); }

    static std::vector<std::string> texts(Cursor &cursor)
    {
        std::vector<std::string> out;
        while (cursor.next())
            out.emplace_back(cursor.isNull(0) ? "NULL" : std::string(cursor.text(0)));
        return out;
    }

    Login m_login;
    std::string m_table;
};

TEST_F(EngineTest, AUriOpensThePostgresqlEngineAsTheErpUser)
{
    auto connection = open();
    EXPECT_EQ(connection->kind(), EngineKind::Postgresql);
    auto cursor = connection->openCursor("SELECT USER, 0.1 + 0.2, NVL(:S, 'vazio'), "
                                         "LENGTH(:S) FROM DUAL",
                                         {{"S", {SqlType::Text, Variant(std::string())}}});
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ(cursor->value(0).toString(), upperCase(m_login.user));
    EXPECT_EQ(cursor->text(1), "0.3");
    EXPECT_EQ(cursor->value(1).toDouble(), 0.3);
    EXPECT_EQ(cursor->value(2).toString(), "vazio");
    EXPECT_TRUE(cursor->isNull(3));
}

TEST_F(EngineTest, ARefusedLoginIsOra01017WithoutThePassword)
{
    const std::string secret = "Wrong-Secret-" + randomPassword();
    try {
        Connection::open(target(), upperCase(m_login.user), secret);
        FAIL() << "logged in with a wrong password";
    } catch (const OraError &e) {
        EXPECT_EQ(e.code(), 1017);
        EXPECT_EQ(std::string(e.what()).find(secret), std::string::npos) << e.what();
    }
}

TEST_F(EngineTest, TheCatalogFollowsTheServer)
{
    auto connection = open();
    const std::string query = "SELECT NOME FROM " + table() + " WHERE ID = 2";
    EXPECT_EQ(texts(*connection->openCursor(query)), std::vector<std::string>{"linha 2"});
    try {
        connection->openCursor("SELECT EXTRA FROM " + table());
        FAIL() << "a column that does not exist";
    } catch (const OraError &e) {
        EXPECT_EQ(e.code(), 904) << e.what();
    }
    m_admin->execute("ALTER TABLE " + m_table + " ADD COLUMN extra varchar(10) DEFAULT 'novo'");
    EXPECT_EQ(texts(*connection->openCursor("SELECT EXTRA FROM " + table() + " WHERE ID = 1")),
              std::vector<std::string>{"novo"});
    try {
        connection->openCursor("SELECT 1 FROM " + table() + "_NONE");
        FAIL() << "a table that does not exist";
    } catch (const OraError &e) {
        EXPECT_EQ(e.code(), 942) << e.what();
    }
}

// A write that waits for another session's lock past the busy timeout fails
// with the busy error alone: the cursor reading meanwhile goes on to its end.
TEST_F(EngineTest, ALockTimeoutLeavesAnOpenCursorReading)
{
    auto connection = open();
    connection->setBusyTimeout(200);
    auto cursor = connection->openCursor("SELECT ID FROM " + table() + " ORDER BY ID");
    ASSERT_TRUE(cursor->next());
    m_admin->begin();
    m_admin->execute("UPDATE " + m_table + " SET nome = 'preso' WHERE id = 2500");
    try {
        connection->execute("UPDATE " + table() + " SET NOME = 'outro' WHERE ID = 2500");
        FAIL() << "the row was locked";
    } catch (const OraError &e) {
        EXPECT_EQ(e.code(), 54) << e.what();
    }
    m_admin->rollback();
    int rows = 1;
    while (cursor->next())
        ++rows;
    EXPECT_EQ(rows, 2500);
}

// Outside a transaction an anonymous block is committed whole, or, when a
// step fails, leaves nothing; another session sees which at once.
TEST_F(EngineTest, ABlockOutsideATransactionIsCommittedWholeOrNotAtAll)
{
    auto connection = open();
    const auto seen = [&](int id) {
        auto statement =
            m_admin->prepare("SELECT nome FROM " + m_table + " WHERE id = " + std::to_string(id));
        return column(*statement).at(0).toString();
    };
    connection->execute("BEGIN UPDATE " + table() + " SET NOME = 'um' WHERE ID = 1; UPDATE "
                        + table() + " SET NOME = 'dois' WHERE ID = 2; END;");
    EXPECT_EQ(seen(1), "um");
    EXPECT_EQ(seen(2), "dois");
    try {
        connection->execute("BEGIN UPDATE " + table() + " SET NOME = 'outro' WHERE ID = 1; UPDATE "
                            + table() + " SET ID = 2 WHERE ID = 3; END;");
        FAIL() << "the key was taken";
    } catch (const OraError &e) {
        EXPECT_EQ(e.code(), 1) << e.what();
    }
    EXPECT_EQ(seen(1), "um");
    // Nothing of the connection's is left open to hold the rows.
    m_admin->execute("SET lock_timeout = '1s'");
    m_admin->execute("UPDATE " + m_table + " SET nome = 'livre' WHERE id = 1");
}

TEST_F(EngineTest, CancelStopsTheRunningStatementWithOra01013)
{
    auto connection = open();
    std::atomic<bool> done{false};
    std::thread canceller([&] {
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!done)
                connection->cancel();
        }
    });
    int code = 0;
    try {
        auto cursor = connection->openCursor("SELECT COUNT(*) FROM " + table() + " A, " + table()
                                             + " B, " + table() + " C");
        cursor->next();
    } catch (const OraError &e) {
        code = e.code();
    }
    done = true;
    canceller.join();
    EXPECT_EQ(code, 1013);
    EXPECT_EQ(texts(*connection->openCursor("SELECT COUNT(*) FROM " + table())),
              std::vector<std::string>{"2500"});
}

} // namespace
} // namespace erpdb::postgresql::test
