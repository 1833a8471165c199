#pragma once

#include "support/temp_path.h"

#include "db/database.h"
#include "db/erp/demo_data.h"
#include "db/erp/demo_settings.h"
#include "db/erpdb.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A small demo ERP database for the tests of one process (the same seed
// gives the same data), and connections to it opened as the host opens them.
class DemoDatabase {
public:
    explicit DemoDatabase(int boxes = 400) : m_path(uniqueTempPath("demo.db"))
    {
        std::filesystem::remove(m_path);
        erpdb::erp::createDemoDatabase(m_path, {boxes, 1, erpdb::erp::PasswordCost::Minimum});
    }
    ~DemoDatabase() { std::filesystem::remove(m_path); }
    DemoDatabase(const DemoDatabase &) = delete;
    DemoDatabase &operator=(const DemoDatabase &) = delete;

    const std::string &path() const { return m_path; }

    erpdb_conn *open(const char *user = erpdb::erp::demo::managerUser,
                     const char *password = erpdb::erp::demo::managerPassword) const
    {
        char *error = nullptr;
        erpdb_conn *connection = erpdb_open(m_path.c_str(), user, password, &error);
        if (!connection) {
            const std::string text = error;
            erpdb_free(error);
            throw std::runtime_error(text);
        }
        return connection;
    }

private:
    std::string m_path;
};

// A demo database with the database component "Data_Base" attached to a
// connection of the given user (the demo manager by default), as the host
// hands its connection over.
class AttachedDemoDatabase : public DemoDatabase {
public:
    explicit AttachedDemoDatabase(int boxes = 200, const char *user = erpdb::erp::demo::managerUser,
                                  const char *password = erpdb::erp::demo::managerPassword)
        : DemoDatabase(boxes), m_handle(open(user, password))
    {
        m_database.attachHandle(m_handle);
    }
    ~AttachedDemoDatabase()
    {
        m_database.detachHandle();
        erpdb_close(m_handle);
    }

    erpdb_conn *handle() const { return m_handle; }
    erpdb::Database &database() { return m_database; }

private:
    erpdb_conn *m_handle = nullptr;
    erpdb::Database m_database{"Data_Base"};
};

// Runs a statement with text parameters on a host connection.
inline void hostExec(erpdb_conn *connection, const char *sql,
                     std::initializer_list<std::pair<const char *, const char *>> params = {})
{
    std::vector<const char *> names;
    std::vector<const char *> values;
    for (const auto &[name, value] : params) {
        names.push_back(name);
        values.push_back(value);
    }
    char *error = nullptr;
    if (erpdb_exec_params(connection, sql, static_cast<int>(names.size()), names.data(),
                          values.data(), &error)
        != 0) {
        const std::string text = error;
        erpdb_free(error);
        throw std::runtime_error(text);
    }
}

inline void writeHandOver(erpdb_conn *connection, const char *name, const char *value,
                          const char *order)
{
    const std::string fullName = std::string("*BDE*") + name;
    hostExec(connection,
             "INSERT INTO kelda.kelda_session (name, c_value, n_value) VALUES (:N, :V, :O)",
             {{"N", fullName.c_str()}, {"V", value}, {"O", order}});
}
