// Without DBSync the library opens a connection of its own from the
// deployment settings and prepares its session.
#include "host/library.h"

#include "support/demo_database.h"

#include "common/common_routines.h"
#include "host/tdatamodule_library.h"

#include "db/database.h"
#include "db/ora_error.h"
#include "db/query.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Each test starts from environment settings that point at one shared demo database and from a
// freshly loaded library, so the first query is what opens the connection. The tests look at
// Database1 before or after that query, once with the right role password and once with a wrong
// one. SetUp overwrites the variables, so the wrong password that one test leaves in the
// environment does not reach the next.
class OwnConnectionTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_demo = new DemoDatabase(); }
    static void TearDownTestSuite() { delete s_demo; }

    void SetUp() override
    {
        // No settings file: the environment alone decides.
        ::setenv("XDG_CONFIG_HOME", "/nonexistent", 1);
        ::setenv("EXPEDICAO_DATABASE", s_demo->path().c_str(), 1);
        ::setenv("EXPEDICAO_USER", erpdb::erp::demo::salesUser, 1);
        ::setenv("EXPEDICAO_PASSWORD", erpdb::erp::demo::salesPassword, 1);
        ::setenv("EXPEDICAO_ROLE_PASSWORD", erpdb::erp::demo::rolePassword, 1);
        library::load();
    }
    void TearDown() override { library::LibExit(); }

    static DemoDatabase *s_demo;
};

DemoDatabase *OwnConnectionTest::s_demo = nullptr;

std::string single(const char *sql)
{
    // The first field is read straight after open, with no check for an empty result, so the
    // statement has to yield a row.
    erpdb::Query query;
    query.setDatabaseName("Data_Base");
    query.addSql(sql);
    query.open();
    return query.fields(0).asString();
}

} // namespace

TEST_F(OwnConnectionTest, TheFirstQueryOpensAPreparedSession)
{
    EXPECT_FALSE(DataModule_Library->Database1->connected());
    EXPECT_EQ(GetUsuario(), "VENDEDOR");
    EXPECT_TRUE(DataModule_Library->Database1->connected());
    // The current company is the default one, and dates read as dd/mm/yyyy.
    EXPECT_EQ(GetEmpresa().toInt(), 1);
    // No format mask is given for the input, so the session's date format decides: day first gives
    // 5 December, month first would give 2026-05-12.
    EXPECT_EQ(single("select to_char(to_date('05/12/2026'), 'YYYY-MM-DD') from dual"),
              "2026-12-05");
}

TEST_F(OwnConnectionTest, AWrongRolePasswordFailsWithTheDatabasesErrorAndNoSecret)
{
    ::setenv("EXPEDICAO_ROLE_PASSWORD", "WRONGROLEPASSWORD123", 1);
    // The library is loaded but not yet connected here, so the changed variable still decides how
    // the session opens.
    try {
        GetUsuario();
        FAIL() << "the session opened with a wrong role password";
    } catch (const erpdb::OraError &error) {
        EXPECT_EQ(std::string(error.what()).find("WRONGROLEPASSWORD123"), std::string::npos);
    }
    EXPECT_FALSE(DataModule_Library->Database1->connected());
}
