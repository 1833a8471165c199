// Logging in: the server's refusals read as Oracle's, and no password ever
// shows in an error text.
#include "pg_cluster.h"

#include "db/ora_error.h"

namespace erpdb::postgresql::test {
namespace {

// The admin URI with another user and no password file.
std::string withoutPassfile(const std::string &uri)
{
    const auto at = uri.find("&passfile=");
    return at == std::string::npos ? uri : uri.substr(0, at);
}

class LoginTest : public ClusterTest {};

TEST_F(LoginTest, ALoginRoleLogsInWithItsPassword)
{
    const Login login = makeLogin();
    auto session = Session::open(withoutPassfile(m_uri), login.user, login.password);
    EXPECT_EQ(session->user(), login.user);
    // Asks the server itself who is logged in, as session->user() alone could merely repeat the
    // argument.
    auto statement = session->prepare("select current_user");
    ASSERT_TRUE(statement->next());
    EXPECT_EQ(statement->value(0).toString(), login.user);
}

TEST_F(LoginTest, RefusalsAreOra01017AndNeverShowThePassword)
{
    const Login login = makeLogin();
    const std::string uri = withoutPassfile(m_uri);
    // The wrong password holds text that libpq or the server could echo.
    const std::string wrong = "Wr0ng-" + randomPassword();
    struct Case {
        const char *name;
        std::string target;
        std::string user;
        std::string password;
        std::string secret; // what must not show
    };
    const std::string hostPart = uri.substr(uri.find("///") + 3);
    // The case without a password looks for the role's real one, since searching for an empty text
    // would find it in any message. An unknown user must give the same code as a wrong password.
    const Case cases[] = {
        {"wrong password", uri, login.user, wrong, wrong},
        {"unknown user", uri, uniqueName("nobody"), wrong, wrong},
        {"no password", uri, login.user, "", login.password},
        {"wrong password in the URI", "postgresql://" + login.user + ":" + wrong + "@/" + hostPart,
         "", "", wrong},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Session::open(c.target, c.user, c.password);
            ADD_FAILURE() << "logged in";
        } catch (const OraError &e) {
            EXPECT_EQ(e.code(), 1017) << e.what();
            EXPECT_EQ(std::string(e.what()).find(c.secret), std::string::npos) << e.what();
        }
    }
}

TEST_F(LoginTest, TargetsThatLeadNowhereSayWhyWithoutThePassword)
{
    const std::string password = "Pw-" + randomPassword();
    struct Case {
        const char *name;
        std::string target;
        // Zero means that any code will do: the case then checks only that opening fails and that
        // the password stays hidden.
        int code;
    };
    const Case cases[] = {
        {"not a URI", "host=/tmp dbname=x password=" + password, 12154},
        {"no server in the folder", "postgresql:///postgres?host=/nonexistent-erpdb", 12541},
        {"bad URI option", "postgresql:///postgres?nonsense=" + password, 12154},
        // libpq quotes the piece of a URI it cannot decode.
        {"undecodable password in the URI",
         "postgresql://erpdb_admin:" + password + "%zz@/postgres?host=/nonexistent-erpdb", 0},
        {"undecodable password in the query",
         "postgresql:///postgres?host=/nonexistent-erpdb&password=%zz" + password, 0},
        {"unknown database", withoutPassfile(m_uri) + "&dbname=" + uniqueName("nodb"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The password is also passed as an argument, so even the targets that do not contain
            // it test that it stays out of the message.
            Session::open(c.target, "erpdb_admin", password);
            ADD_FAILURE() << "connected";
        } catch (const OraError &e) {
            if (c.code != 0) {
                EXPECT_EQ(e.code(), c.code) << e.what();
            }
            EXPECT_EQ(std::string(e.what()).find(password), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace erpdb::postgresql::test
