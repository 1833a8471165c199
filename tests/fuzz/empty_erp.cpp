/*
 * Builds the fuzz database once per process: schema, user and role go in through a plain SQLite
 * handle, which is closed before the connection is opened as that user. The session is copied
 * right after opening. Each isolated call returns to that copy and to a savepoint.
 */
#include "empty_erp.h"

#include "db/erp/sqlite/schema.h"
#include "db/erp/sqlite/users.h"
#include "db/sqlite/sqlite_engine.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <unistd.h>

namespace {

constexpr const char *user = "FUZZ";
constexpr const char *password = "fuzz";

void run(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(db));
}

} // namespace

EmptyErp &EmptyErp::instance()
{
    static EmptyErp erp;
    return erp;
}

EmptyErp::EmptyErp()
    : m_path((std::filesystem::temp_directory_path()
              / ("fuzz-erp-" + std::to_string(::getpid()) + ".db"))
                 .string())
{
    // A file left by an earlier process with the same id would already hold the tables.
    std::filesystem::remove(m_path);
    sqlite3 *db = nullptr;
    sqlite3_open(m_path.c_str(), &db);
    erpdb::erp::createSchema(db);
    erpdb::erp::createUser(db, user, password, erpdb::erp::PasswordCost::Minimum);
    erpdb::erp::createRole(db, "KELDA_USER", password, erpdb::erp::PasswordCost::Minimum);
    erpdb::erp::grantRole(db, user, "KELDA_USER");
    sqlite3_close(db);
    m_connection = erpdb::Connection::open(m_path, user, password);
    m_session = m_connection->session();
}

EmptyErp::~EmptyErp()
{
    m_connection.reset();
    std::filesystem::remove(m_path);
}

void EmptyErp::isolated(const std::function<void()> &work)
{
    sqlite3 *db = erpdb::sqliteHandle(*m_connection);
    run(db, "SAVEPOINT fuzz_input");
    try {
        work();
    } catch (...) {
        // ROLLBACK TO undoes the writes but keeps the savepoint open; without RELEASE they would
        // nest deeper with every input. The session lives outside the database, so it is put back
        // separately.
        run(db, "ROLLBACK TO fuzz_input; RELEASE fuzz_input");
        m_connection->session() = m_session;
        throw;
    }
    run(db, "ROLLBACK TO fuzz_input; RELEASE fuzz_input");
    m_connection->session() = m_session;
}
