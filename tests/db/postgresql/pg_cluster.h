#pragma once

#include "cluster_uri.h"
#include "db/postgresql/pg_session.h"
#include "db/postgresql/pg_statement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace erpdb::postgresql::test {

// A name no other test process uses at the same time: CTest runs the cases
// in parallel, all on one cluster.
inline std::string uniqueName(const std::string &stem)
{
    return stem + "_" + std::to_string(::getpid());
}

inline std::string upperCase(std::string text)
{
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

inline std::string randomPassword()
{
    static const char letters[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device device;
    std::string password;
    for (int i = 0; i < 20; ++i)
        password += letters[device() % (sizeof letters - 1)];
    return password;
}

// A test on the private cluster. Without one it fails on CI and is skipped,
// saying why, on a developer's machine.
class ClusterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_uri = adminUri();
        if (m_uri.empty()) {
            if (std::getenv("CI"))
                FAIL() << "no PostgreSQL cluster for the tests (ERPDB_TEST_PG_CLUSTER)";
            GTEST_SKIP() << "no PostgreSQL cluster: scripts/bootstrap installs the server";
        }
        m_admin = Session::open(m_uri, "", "");
    }

    // A login role of its own for the test, with a random password; dropped
    // at the end.
    struct Login {
        std::string user;
        std::string password;
    };
    Login makeLogin()
    {
        Login login{uniqueName("erpdb_login"), randomPassword()};
        m_admin->execute("DROP ROLE IF EXISTS " + login.user);
        m_admin->execute("CREATE ROLE " + login.user + " LOGIN PASSWORD '" + login.password + "'");
        m_roles.push_back(login.user);
        return login;
    }

    void TearDown() override
    {
        if (!m_admin)
            return;
        for (const auto &role : m_roles) {
            try {
                m_admin->execute("DROP ROLE IF EXISTS " + role);
            } catch (const std::exception &e) {
                ADD_FAILURE() << e.what();
            }
        }
    }

    // Reads the first column of every row.
    static std::vector<Variant> column(Statement &statement)
    {
        std::vector<Variant> values;
        while (statement.next())
            values.push_back(statement.value(0));
        return values;
    }

    std::string m_uri;
    std::unique_ptr<Session> m_admin;
    std::vector<std::string> m_roles;
};

} // namespace erpdb::postgresql::test
