#include "connection.h"

#include "cursor.h"
#include "database_error.h"
#include "datetime.h"
#include "error_mapping.h"
#include "routine_functions.h"
#include "server_hooks.h"
#include "sqlite_values.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace erpdb {

namespace {

// Statements are built from a handful of base texts and filter lines, so a
// session sees a bounded set of them; the bound only guards against a caller
// that pastes values into its texts.
constexpr std::size_t maxCachedTranslations = 512;

std::mutex registryMutex;
std::map<const void *, std::weak_ptr<Connection>> &liveConnections()
{
    static std::map<const void *, std::weak_ptr<Connection>> connections;
    return connections;
}

// A handle is the address of a byte of its own that lives as long as the
// process: no later connection can get the handle of a closed one, however
// memory is reused.
const void *newHandle()
{
    static std::vector<std::unique_ptr<char>> handles;
    handles.push_back(std::make_unique<char>());
    return handles.back().get();
}

std::function<double()> &installedServerClock()
{
    static std::function<double()> clock;
    return clock;
}

// The server's clock as Oracle's SYSDATE gives it: local time, whole seconds.
double serverClock()
{
    if (const auto &installed = installedServerClock())
        return installed();
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return toDayCount({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                       local.tm_min, local.tm_sec});
}

std::string upper(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

struct StatementDeleter {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

std::map<std::string, SqlType> parameterTypes(const ParamValues &params)
{
    std::map<std::string, SqlType> types;
    for (const auto &[name, bound] : params)
        types.emplace(name, bound.type);
    return types;
}

StatementPtr prepare(sqlite3 *db, const oracle::SqliteStatement &statement,
                     const ParamValues &params)
{
    sqlite3_stmt *raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, statement.sql.c_str(),
                                      static_cast<int>(statement.sql.size()), &raw, nullptr);
    StatementPtr prepared(raw);
    if (rc != SQLITE_OK)
        throw oraErrorFromSqlite(db, rc);
    for (std::size_t i = 0; i < statement.parameters.size(); ++i) {
        const std::string &name = statement.parameters[i];
        const auto it = params.find(name);
        if (it == params.end() || it->second.value.isEmpty())
            throw OraError(1008, "not all variables bound: :" + name);
        bindValue(prepared.get(), static_cast<int>(i) + 1, it->second.value);
    }
    return prepared;
}

void runSql(sqlite3 *db, const char *sql)
{
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw oraErrorFromSqlite(db, rc);
}

} // namespace

std::shared_ptr<Connection> Connection::open(const std::string &path, const std::string &user,
                                             const std::string &password, int busyTimeoutMs)
{
    std::shared_ptr<Connection> connection(new Connection);
    connection->m_busyTimeoutMs = std::max(busyTimeoutMs, 0);
    connection->login(path, user, password);
    std::lock_guard lock(registryMutex);
    connection->m_handle = newHandle();
    liveConnections()[connection->m_handle] = connection;
    return connection;
}

void Connection::login(const std::string &path, const std::string &user,
                       const std::string &password)
{
    // Never create a file: a mistyped or missing path must fail, not open an
    // empty database.
    if (path.empty())
        throw oraErrorFromSqlite(SQLITE_CANTOPEN, "");
    // A connection serves one thread at a time (the user-interface thread), so
    // SQLite's per-call connection lock is left out.
    const int rc =
        sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const OraError error = oraErrorFromSqlite(rc, "");
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw error;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
    const ServerHooks &hooks = serverHooks();
    if (hooks.authenticate)
        hooks.authenticate(m_db, user, password);
    useWriteAheadLog();
    m_session.user = upper(user);
    m_catalog = std::make_unique<oracle::SqliteCatalog>(m_db);
    oracle::registerBuiltins(m_db, m_session);
    registerRoutineFunctions(m_db, m_session);
    if (hooks.prepareConnection)
        hooks.prepareConnection(m_db, m_session);
}

void Connection::useWriteAheadLog()
{
    // An in-memory or temporary database has no file name and keeps its own
    // journal; a file opened read-only (no write permission) cannot change
    // its journal and is read as it is.
    const char *file = sqlite3_db_filename(m_db, "main");
    if (!file || !*file || sqlite3_db_readonly(m_db, "main") == 1)
        return;
    // Switching needs the file to itself for a moment (it waits like any
    // statement); a file already in that mode is left as it is.
    sqlite3_stmt *raw = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA journal_mode = WAL", -1, &raw, nullptr);
    StatementPtr pragma(raw);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(pragma.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw oraErrorFromSqlite(m_db, rc);
}

void Connection::setBusyTimeout(int milliseconds)
{
    m_busyTimeoutMs = std::max(milliseconds, 0);
    sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
}

Connection::~Connection()
{
    {
        std::lock_guard lock(registryMutex);
        liveConnections().erase(m_handle);
    }
    // The catalog's statements go before the connection they were made on.
    m_catalog.reset();
    if (m_db)
        sqlite3_close_v2(m_db);
}

std::shared_ptr<Connection> Connection::resolveHandle(const void *handle)
{
    std::lock_guard lock(registryMutex);
    const auto it = liveConnections().find(handle);
    return it == liveConnections().end() ? nullptr : it->second.lock();
}

std::shared_ptr<const oracle::Translation>
Connection::translate(const std::string &oracleSql,
                      const std::map<std::string, SqlType> &parameterTypes)
{
    std::string key = oracleSql;
    key += '\0';
    for (const auto &[name, type] : parameterTypes) {
        key += name;
        key += '=';
        key += static_cast<char>('0' + static_cast<int>(type));
        key += ';';
    }
    if (const auto it = m_cache.find(key); it != m_cache.end())
        return it->second;
    // One read of the schema versions per miss: a table changed by this or
    // another connection is read anew, and the translations made before the
    // change are dropped.
    if (m_catalog->checkSchema())
        m_cache.clear();
    auto translation = std::make_shared<const oracle::Translation>(
        oracle::translate(oracleSql, parameterTypes, *m_catalog));
    // A SET ROLE text carries a password: it is never kept.
    if (translation->kind != oracle::Translation::Kind::SetRole) {
        if (m_cache.size() >= maxCachedTranslations)
            m_cache.clear();
        m_cache.emplace(std::move(key), translation);
    }
    return translation;
}

void setServerClock(std::function<double()> clock)
{
    installedServerClock() = std::move(clock);
}

void Connection::startStatement()
{
    m_session.statementTime = serverClock();
}

void Connection::runStatement(const oracle::SqliteStatement &statement, const ParamValues &params)
{
    StatementPtr prepared = prepare(m_db, statement, params);
    int rc;
    while ((rc = sqlite3_step(prepared.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        throw oraErrorFromSqlite(m_db, rc);
}

void Connection::runBlock(const oracle::Translation &translation, const ParamValues &params)
{
    // A block that fails leaves nothing of what its earlier steps did, as an
    // anonymous block does in Oracle.
    runSql(m_db, "SAVEPOINT erpdb_block");
    try {
        for (const auto &statement : translation.statements)
            runStatement(statement, params);
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK TO erpdb_block; RELEASE erpdb_block", nullptr, nullptr,
                     nullptr);
        throw;
    }
    runSql(m_db, "RELEASE erpdb_block");
}

void Connection::setRole(const oracle::Translation &translation)
{
    const ServerHooks &hooks = serverHooks();
    // Without a server side nothing can check the password: no role is
    // granted rather than every role.
    if (!hooks.setRole)
        throw OraError(1924, "role '" + translation.role + "' not granted or does not exist");
    hooks.setRole(m_db, m_session, translation.role, translation.password);
}

void Connection::execute(const std::string &oracleSql, const ParamValues &params)
{
    const auto translation = translate(oracleSql, parameterTypes(params));
    // Without rows to fetch, a fault at either point fails the statement.
    if (m_faults.startStatement())
        throw m_faults.raise();
    startStatement();
    switch (translation->kind) {
    case oracle::Translation::Kind::SetRole: setRole(*translation); break;
    case oracle::Translation::Kind::Block: runBlock(*translation, params); break;
    case oracle::Translation::Kind::Select:
    case oracle::Translation::Kind::Dml:
        for (const auto &statement : translation->statements)
            runStatement(statement, params);
        break;
    }
}

std::unique_ptr<Cursor> Connection::openCursor(const std::string &oracleSql,
                                               const ParamValues &params)
{
    const auto translation = translate(oracleSql, parameterTypes(params));
    if (translation->kind != oracle::Translation::Kind::Select
        || translation->statements.size() != 1)
        throw DatabaseError("The statement does not return rows");
    const std::optional<int> failAfterRows = m_faults.startStatement();
    startStatement();
    StatementPtr prepared = prepare(m_db, translation->statements.front(), params);
    auto cursor =
        std::unique_ptr<Cursor>(new Cursor(shared_from_this(), translation, prepared.release()));
    if (failAfterRows)
        cursor->m_failAfterRows = *failAfterRows;
    return cursor;
}

} // namespace erpdb
