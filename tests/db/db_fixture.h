#pragma once

#include "db/server_hooks.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace erpdb::test_support {

// A database file of its own for one test, removed afterwards.
class TempDatabase {
public:
    explicit TempDatabase(const std::vector<std::string> &statements = standardRows())
    {
        static int counter = 0;
        m_path = ::testing::TempDir() + "erpdb_test_" + std::to_string(::getpid()) + "_"
                 + std::to_string(++counter) + ".db";
        std::remove(m_path.c_str());
        sqlite3 *db = nullptr;
        sqlite3_open(m_path.c_str(), &db);
        for (const auto &sql : statements) {
            char *error = nullptr;
            if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
                ADD_FAILURE() << sql << ": " << error;
                sqlite3_free(error);
            }
        }
        sqlite3_close(db);
    }
    ~TempDatabase() { std::remove(m_path.c_str()); }
    const std::string &path() const { return m_path; }

    // ITEM: three products, the last one with nothing but its code.
    static std::vector<std::string> standardRows()
    {
        return {
            "CREATE TABLE ITEM (CODIGO NUMBER, NOME VARCHAR2(40), DATA DATE, PESO NUMBER)",
            "INSERT INTO ITEM VALUES (1, 'Alcatra', '2026-12-01 00:00:00', 12.5)",
            "INSERT INTO ITEM VALUES (2, 'Picanha', '2026-12-02 08:30:00', 1234.5)",
            "INSERT INTO ITEM VALUES (3, NULL, NULL, NULL)",
        };
    }

private:
    std::string m_path;
};

// Replaces the server hooks for one test (by default with none, so that the
// layer runs on plain files without the ERP's users) and restores them.
class HooksGuard {
public:
    explicit HooksGuard(ServerHooks replacement = {}) : m_saved(serverHooks())
    {
        installServerHooks(std::move(replacement));
    }
    ~HooksGuard() { installServerHooks(m_saved); }

private:
    ServerHooks m_saved;
};

} // namespace erpdb::test_support
