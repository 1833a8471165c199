#pragma once

#include "db/connection.h"
#include "db/routines.h"
#include "db/session.h"
#include "db/variant.h"

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace erpdb::erp::test {

// An in-memory ERP database with the schema, on a connection of the given
// user (no password check: it holds no users).
class ErpDatabase {
public:
    explicit ErpDatabase(const std::string &user = "GERENTE");
    ~ErpDatabase();
    ErpDatabase(const ErpDatabase &) = delete;
    ErpDatabase &operator=(const ErpDatabase &) = delete;

    sqlite3 *db() const { return m_db; }
    EngineConnection &engine() { return m_connection->engine(); }
    Session &session() { return m_connection->session(); }

    void exec(const std::string &sql);
    // First column of the first row as text ("" for NULL or no row).
    std::string scalar(const std::string &sql);
    std::int64_t count(const std::string &sql);

    // Calls a registered routine's body directly, as the SQL function would.
    Variant call(const std::string &routine, const std::vector<Variant> &args = {});

private:
    std::shared_ptr<Connection> m_connection;
    sqlite3 *m_db = nullptr;
};

// Opens a connection as a user without checking a password (the server side's
// other hooks in place).
std::shared_ptr<Connection> openWithoutLogin(const std::string &target, const std::string &user);

// Opens an existing database file read-write; closes it at the end.
class OpenFile {
public:
    explicit OpenFile(const std::string &path);
    ~OpenFile();
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;
    sqlite3 *db() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

std::string scalarText(sqlite3 *db, const std::string &sql);

} // namespace erpdb::erp::test
