// The library's own connection to a PostgreSQL server: the deployment
// settings name the server's URI and the user; the ERP role is enabled by
// the server's membership check, with no role password in the settings.
#include "host/library.h"

#include "support/server_demo_database.h"

#include "common/common_routines.h"
#include "host/tdatamodule_library.h"

#include "db/database.h"
#include "db/erp/demo_settings.h"
#include "db/ora_error.h"
#include "db/query.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// One server database serves the suite. SetUp puts the deployment settings into the process
// environment before it loads the library, and no host handle is passed: the first routine that
// needs the database opens the session.
class OwnServerConnectionTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_server = std::make_unique<ServerDemoDatabase>(200, 1); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        // On a CI machine a missing cluster is a failure, so that these tests cannot drop out
        // unnoticed; elsewhere they are skipped.
        if (!s_server->available()) {
            if (std::getenv("CI"))
                FAIL() << "no PostgreSQL cluster for the tests (ERPDB_TEST_PG_CLUSTER)";
            GTEST_SKIP() << "no PostgreSQL cluster: scripts/bootstrap installs the server";
        }
        ::setenv("XDG_CONFIG_HOME", "/nonexistent", 1);
        ::setenv("EXPEDICAO_DATABASE", s_server->target().c_str(), 1);
        ::setenv("EXPEDICAO_USER", erpdb::erp::demo::salesUser, 1);
        ::setenv("EXPEDICAO_PASSWORD", erpdb::erp::demo::salesPassword, 1);
        ::unsetenv("EXPEDICAO_ROLE_PASSWORD");
        library::load();
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a skipped or failed SetUp, and then the library was
        // never loaded.
        if (s_server->available())
            library::LibExit();
    }

    static std::string single(const char *sql)
    {
        // Goes through the name Data_Base, hence the library's own connection, and returns the
        // first column as text.
        erpdb::Query query;
        query.setDatabaseName("Data_Base");
        query.addSql(sql);
        query.open();
        return query.fields(0).asString();
    }

    inline static std::unique_ptr<ServerDemoDatabase> s_server;
};

TEST_F(OwnServerConnectionTest, OpensAPreparedSessionWithTheRoleEnabledByMembership)
{
    EXPECT_EQ(GetUsuario(), "VENDEDOR");
    EXPECT_EQ(GetEmpresa().toInt(), 1);
    // 05/12/2026 has to be read day first, as 5 December and not 12 May, which shows that the
    // session's date format was prepared.
    EXPECT_EQ(single("select to_char(to_date('05/12/2026'), 'YYYY-MM-DD') from dual"),
              "2026-12-05");
    // The ERP role's rights, and the session's own tables.
    EXPECT_NE(single("select count(*) from kelda_ven.pedido"), "0");
    EXPECT_EQ(single("select count(*) from kelda.kelda_session"), "0");
}

TEST_F(OwnServerConnectionTest, AWrongPasswordIsTheServersRefusalWithoutTheSecret)
{
    ::setenv("EXPEDICAO_PASSWORD", "not-the-password-42", 1);
    // The password was changed after load() and still counts, because the session is opened only
    // by GetUsuario.
    try {
        GetUsuario();
        FAIL() << "the session opened with a wrong password";
    } catch (const erpdb::OraError &error) {
        // The PostgreSQL refusal arrives under Oracle's number for an invalid user name or
        // password, ORA-01017.
        EXPECT_EQ(error.code(), 1017);
        EXPECT_EQ(std::string(error.what()).find("not-the-password-42"), std::string::npos);
    }
    EXPECT_FALSE(DataModule_Library->Database1->connected());
}

} // namespace
