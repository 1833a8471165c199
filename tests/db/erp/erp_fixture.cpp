/*
 * Gives tests an in-memory database with the ERP schema, and helpers to run SQL on it or on a
 * file. The connection is opened with the login hook taken out for that moment. The fixture then
 * works on the connection's raw SQLite handle, so plain SQL and routine bodies act on the same
 * data.
 */
#include "db/erp/erp_fixture.h"

#include "db/erp/demo_data.h"
#include "db/erp/sqlite/schema.h"
#include "db/server_hooks.h"
#include "db/sqlite/sqlite_engine.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace erpdb::erp::test {

std::shared_ptr<Connection> openWithoutLogin(const std::string &target, const std::string &user)
{
    // The hooks are shared state, so the saved set is put back on both ways out; otherwise later
    // connections would open without a login check.
    const ServerHooks saved = serverHooks();
    ServerHooks withoutLogin = saved;
    withoutLogin.authenticate = nullptr;
    installServerHooks(withoutLogin);
    try {
        auto connection = Connection::open(target, user, "");
        installServerHooks(saved);
        return connection;
    } catch (...) {
        installServerHooks(saved);
        throw;
    }
}

// m_connection is declared before m_db and so is initialised first; the handle is taken from it.
// The schema must go in through this handle, since a :memory: database belongs to its connection.
ErpDatabase::ErpDatabase(const std::string &user)
    : m_connection(openWithoutLogin(":memory:", user)), m_db(sqliteHandle(*m_connection))
{
    createSchema(m_db);
}

ErpDatabase::~ErpDatabase() = default;

void ErpDatabase::exec(const std::string &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "?";
        // SQLite allocated the message, so it is freed here, after the copy.
        sqlite3_free(error);
        throw std::runtime_error(message + " in: " + sql);
    }
}

std::string scalarText(sqlite3 *db, const std::string &sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db) + std::string(" in: ") + sql);
    std::string result;
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
        result = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return result;
}

std::string ErpDatabase::scalar(const std::string &sql)
{
    return scalarText(m_db, sql);
}

std::int64_t ErpDatabase::count(const std::string &sql)
{
    return std::stoll(scalar("SELECT COUNT(*) FROM (" + sql + ")"));
}

Variant ErpDatabase::call(const std::string &routine, const std::vector<Variant> &args)
{
    const RoutineSpec *spec = findRoutine(routine);
    if (!spec)
        throw std::runtime_error("no routine " + routine);
    CallContext context{m_connection->engine(), m_connection->session()};
    return spec->body(context, args);
}

OpenFile::OpenFile(const std::string &path)
{
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open " + path);
}

OpenFile::~OpenFile()
{
    sqlite3_close(m_db);
}

} // namespace erpdb::erp::test
