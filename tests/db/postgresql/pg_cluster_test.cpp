// The private cluster of scripts/pg-cluster is what the tests and the demo
// rely on: no TCP unless asked, SCRAM logins, the Oracle-compatibility
// extension at hand.
#include "pg_cluster.h"

namespace erpdb::postgresql::test {
namespace {

class ClusterSetupTest : public ClusterTest {
protected:
    // The name is bound as a value, so one query serves for any setting; no row gives an empty
    // text.
    std::string setting(const std::string &name)
    {
        auto statement = m_admin->prepare("select current_setting($1)");
        statement->bind(1, Variant(name));
        return statement->next() ? statement->value(0).toString() : "";
    }
};

TEST_F(ClusterSetupTest, ListensOnItsSocketOnlyAndStoresScramPasswords)
{
    EXPECT_EQ(setting("listen_addresses"), "");
    EXPECT_EQ(setting("password_encryption"), "scram-sha-256");
    const Login login = makeLogin();
    // pg_authid is readable by superusers only, hence the administrator's session. It holds the
    // stored verifier, which names its method before the first dollar sign.
    auto stored = m_admin->prepare("select rolpassword from pg_authid where rolname = $1");
    stored->bind(1, Variant(login.user));
    ASSERT_TRUE(stored->next());
    const std::string hash = stored->value(0).toString();
    EXPECT_EQ(hash.rfind("SCRAM-SHA-256$", 0), 0u);
    EXPECT_EQ(hash.find(login.password), std::string::npos);
}

TEST_F(ClusterSetupTest, TheOracleCompatibilityExtensionInstalls)
{
    const std::string database = uniqueName("erpdb_orafce");
    m_admin->execute("drop database if exists " + database);
    m_admin->execute("create database " + database);
    {
        const auto at = m_uri.find("///postgres?");
        ASSERT_NE(at, std::string::npos) << m_uri;
        // "///postgres" is 11 characters, so the rest of the URI is kept from the question mark
        // on. The session lives in this inner scope because PostgreSQL refuses to drop a database
        // that still has a connection.
        auto session =
            Session::open(m_uri.substr(0, at) + "///" + database + m_uri.substr(at + 11), "", "");
        session->execute("create extension orafce");
        // February has no 31st, so the result is the last day of the month, the 29th in 2024.
        auto statement = session->prepare("select oracle.add_months(date '2024-01-31', 1)");
        ASSERT_TRUE(statement->next());
        EXPECT_EQ(statement->value(0).toString(), "29/02/2024");
    }
    m_admin->execute("drop database " + database);
}

} // namespace
} // namespace erpdb::postgresql::test
