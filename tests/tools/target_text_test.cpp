// A target as the programs show or hand it over: no password of a URI.
#include "cli/erp_role.h"

#include <gtest/gtest.h>

namespace {

TEST(TargetWithoutPassword, DropsTheUrisPasswordAndKeepsTheRest)
{
    const struct {
        const char *name;
        const char *target;
        const char *shown;
    } cases[] = {
        {"a file", "demo/erp-demo.db", "demo/erp-demo.db"},
        {"a file named like a parameter", "x?password=y.db", "x?password=y.db"},
        {"no password", "postgresql:///erp?host=/run/pg&port=5432",
         "postgresql:///erp?host=/run/pg&port=5432"},
        {"in the user part", "postgresql://gerente:s3cr%40t@db.plant/erp",
         "postgresql://gerente@db.plant/erp"},
        {"first parameter", "postgres://db/erp?password=x&sslmode=require",
         "postgres://db/erp?sslmode=require"},
        {"last parameter", "postgresql://db/erp?sslmode=require&password=x",
         "postgresql://db/erp?sslmode=require"},
        {"only parameter", "postgresql://db/erp?password=x", "postgresql://db/erp?"},
        {"a passfile is no password", "postgresql:///erp?passfile=/p&user=u",
         "postgresql:///erp?passfile=/p&user=u"},
        {"an @ in a parameter", "postgresql://db/erp?application_name=a@b",
         "postgresql://db/erp?application_name=a@b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tools::targetWithoutPassword(c.target), c.shown) << c.name;
}

} // namespace
