/*
 * Makes a demo database in a temporary file, opens sessions on it through the C interface of erpdb
 * and runs statements on them, with that interface's error texts turned into exceptions.
 * DemoDatabase owns the file alone: open() returns a bare handle that the caller passes to
 * erpdb_close. The free functions work on such a handle, and writeHandOver goes through hostExec.
 */
#pragma once

#include "support/temp_path.h"

#include "db/erp/demo_data.h"
#include "db/erp/demo_settings.h"
#include "db/erpdb.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A small demo ERP database for the tests of one process, and connections
// to it opened as the host opens them.
class DemoDatabase {
public:
    DemoDatabase() : m_path(uniqueTempPath("host_demo.db"))
    {
        std::filesystem::remove(m_path);
        erpdb::erp::createDemoDatabase(m_path, {400, 1, erpdb::erp::PasswordCost::Minimum});
    }
    ~DemoDatabase() { std::filesystem::remove(m_path); }

    const std::string &path() const { return m_path; }

    erpdb_conn *open(const char *user = erpdb::erp::demo::managerUser,
                     const char *password = erpdb::erp::demo::managerPassword) const
    {
        char *error = nullptr;
        erpdb_conn *connection = erpdb_open(m_path.c_str(), user, password, &error);
        if (!connection) {
            // The text is copied before erpdb_free releases the buffer, since the exception
            // outlives it.
            const std::string text = error;
            erpdb_free(error);
            throw std::runtime_error(text);
        }
        return connection;
    }

private:
    std::string m_path;
};

// Runs a statement with text parameters on a host connection.
inline void hostExec(erpdb_conn *connection, const char *sql,
                     std::initializer_list<std::pair<const char *, const char *>> params = {})
{
    // Two parallel arrays of borrowed pointers, as the C call wants them: the caller's strings
    // have to live until hostExec returns.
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
    // LANGUAGE is stored as *BDE*LANGUAGE. The named string keeps the characters alive during the
    // call below.
    const std::string fullName = std::string("*BDE*") + name;
    hostExec(connection,
             "INSERT INTO kelda.kelda_session (name, c_value, n_value) VALUES (:N, :V, :O)",
             {{"N", fullName.c_str()}, {"V", value}, {"O", order}});
}
