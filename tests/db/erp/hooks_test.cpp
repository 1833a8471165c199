// Login, roles and the session-private tables every connection gets.
#include "db/erp/demo_data.h"
#include "db/erp/erp_fixture.h"
#include "db/erp/sqlite/schema.h"
#include "db/erp/sqlite/users.h"
#include "db/ora_error.h"
#include "db/server_hooks.h"
#include "db/sqlite/sqlite_engine.h"

#include "support/temp_path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace erpdb::erp::test {
namespace {

// Turns the outcome into one number, 0 when nothing is thrown, so success and refusal fit the same
// expected column. Exceptions other than OraError pass through and fail the test.
int oraCode(const std::function<void()> &action)
{
    try {
        action();
    } catch (const OraError &e) {
        return e.code();
    }
    return 0;
}

TEST(ServerHooks, LoginChecksTheStoredHash)
{
    ErpDatabase erp;
    // Created in lower case on purpose of the cases below, which log in as VENDEDOR and Vendedor.
    createUser(erp.db(), "vendedor", "Carne#Boa1", PasswordCost::Minimum);
    // LIKE ignores the case of ASCII letters in SQLite, so the clear password would be found in
    // any spelling.
    EXPECT_EQ(erp.scalar(R"(SELECT COUNT(*) FROM "ERPDB.USERS"
                           WHERE PASSWORD_HASH LIKE '%Carne#Boa1%')"),
              "0");
    // Building the fixture has already put the login hook back, so this is the installed one and
    // not the null used while opening.
    const auto &authenticate = serverHooks().authenticate;
    struct Case {
        const char *name;
        const char *user;
        const char *password;
        int expected;
    } cases[] = {
        {"right password", "VENDEDOR", "Carne#Boa1", 0},
        {"user name in any case", "Vendedor", "Carne#Boa1", 0},
        {"password is case sensitive", "VENDEDOR", "carne#boa1", 1017},
        {"empty password", "VENDEDOR", "", 1017},
        {"unknown user fails alike", "NINGUEM", "Carne#Boa1", 1017},
    };
    for (const auto &c : cases)
        EXPECT_EQ(oraCode([&] { authenticate(erp.engine(), c.user, c.password); }), c.expected)
            << c.name;
}

TEST(ServerHooks, SetRoleNeedsTheGrantAndThePassword)
{
    ErpDatabase erp("VENDEDOR");
    createRole(erp.db(), "KELDA_USER", "SEGREDO123", PasswordCost::Minimum);
    grantRole(erp.db(), "VENDEDOR", "KELDA_USER");
    const auto &setRole = serverHooks().setRole;

    // Written out instead of using oraCode because the message matters too: it must not repeat the
    // password that was tried.
    try {
        setRole(erp.engine(), erp.session(), "KELDA_USER", "ERRADA");
        FAIL() << "a wrong role password was accepted";
    } catch (const OraError &e) {
        EXPECT_EQ(e.code(), 1979);
        EXPECT_EQ(std::string(e.what()).find("ERRADA"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(erp.session().enabledRoles.empty());

    // The name is given in lower case, but the session must hold it in upper case.
    setRole(erp.engine(), erp.session(), "kelda_user", "SEGREDO123");
    EXPECT_EQ(erp.session().enabledRoles, std::set<std::string>{"KELDA_USER"});

    ErpDatabase other("CONVIDADO");
    // The engine is the one that knows the role, while the session belongs to CONVIDADO, so the
    // grant is looked up for the session's user. The password is right, which leaves the missing
    // grant as the only reason to refuse.
    EXPECT_EQ(oraCode([&] { setRole(erp.engine(), other.session(), "KELDA_USER", "SEGREDO123"); }),
              1924)
        << "the role is not granted to that user";
    // A role that was never created gives the same code as one that is not granted.
    EXPECT_EQ(oraCode([&] { setRole(erp.engine(), erp.session(), "DBA", "x"); }), 1924);
}

TEST(ServerHooks, SessionTablesArePrivateToTheConnection)
{
    const auto path = uniqueTempPath("erp_hooks_session.db");
    std::filesystem::remove(path);
    {
        // The schema is written through a plain handle and closed before the two connections open
        // the file.
        sqlite3 *db = nullptr;
        sqlite3_open(path.c_str(), &db);
        createSchema(db);
        sqlite3_close(db);
    }
    // Opening prepares the session tables; a second time is harmless.
    const auto hostConnection = openWithoutLogin(path, "GERENTE");
    const auto otherConnection = openWithoutLogin(path, "VENDEDOR");
    serverHooks().prepareConnection(hostConnection->engine(), hostConnection->session());
    // Only borrows the handles; the connections own and close them.
    struct Handle {
        sqlite3 *raw;
        sqlite3 *db() const { return raw; }
    } host{sqliteHandle(*hostConnection)}, other{sqliteHandle(*otherConnection)};

    sqlite3_exec(host.db(), R"(INSERT INTO "KELDA.KELDA_SESSION" (NAME, C_VALUE, N_VALUE)
                               VALUES ('*BDE*LANGUAGE', '3', 1))",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(other.db(), R"(INSERT INTO "KELDA_FIS.INCONSISTENCIA_CONTABILIZACAO"
                                (CODIGO_EMPRESA) VALUES (1))",
                 nullptr, nullptr, nullptr);
    EXPECT_EQ(scalarText(other.db(), R"(SELECT COUNT(*) FROM "KELDA.KELDA_SESSION")"), "0");
    // Deleting on one connection must not reach the other's row, so the count on the host below
    // stays 1.
    sqlite3_exec(other.db(), R"(DELETE FROM "KELDA.KELDA_SESSION")", nullptr, nullptr, nullptr);
    EXPECT_EQ(scalarText(host.db(), R"(SELECT COUNT(*) FROM "KELDA.KELDA_SESSION")"), "1");
    EXPECT_EQ(
        scalarText(host.db(), R"(SELECT COUNT(*) FROM "KELDA_FIS.INCONSISTENCIA_CONTABILIZACAO")"),
        "0");
    std::filesystem::remove(path);
}

} // namespace
} // namespace erpdb::erp::test
