#include "connection.h"

#include "cursor.h"
#include "database_error.h"
#include "datetime.h"
#include "ora_error.h"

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

std::map<std::string, SqlType> parameterTypes(const ParamValues &params)
{
    std::map<std::string, SqlType> types;
    for (const auto &[name, bound] : params)
        types.emplace(name, bound.type);
    return types;
}

} // namespace

std::shared_ptr<Connection> Connection::open(const std::string &target, const std::string &user,
                                             const std::string &password, int busyTimeoutMs)
{
    std::shared_ptr<Connection> connection(new Connection);
    connection->m_busyTimeoutMs = std::max(busyTimeoutMs, 0);
    connection->m_session.user = upper(user);
    connection->m_engine =
        openEngine(target, {user, password, connection->m_busyTimeoutMs}, connection->m_session);
    std::lock_guard lock(registryMutex);
    connection->m_handle = newHandle();
    liveConnections()[connection->m_handle] = connection;
    return connection;
}

void Connection::setBusyTimeout(int milliseconds)
{
    m_busyTimeoutMs = std::max(milliseconds, 0);
    m_engine->setBusyTimeout(m_busyTimeoutMs);
}

Connection::~Connection()
{
    {
        std::lock_guard lock(registryMutex);
        liveConnections().erase(m_handle);
    }
    // The engine goes before the session it refers to.
    m_engine.reset();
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
    // The engine's kind first: a translation is good for one target only.
    // One allocation for the key: a hit costs little more than its look-up.
    std::string key;
    key.reserve(oracleSql.size() + 2 + 24 * parameterTypes.size());
    key += static_cast<char>('0' + static_cast<int>(m_engine->kind()));
    key += oracleSql;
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
    if (m_engine->refreshCatalog())
        m_cache.clear();
    auto translation = std::make_shared<const oracle::Translation>(
        oracle::translate(oracleSql, parameterTypes, m_engine->catalog(), m_engine->kind()));
    // A SET ROLE text carries a password: it is never kept.
    if (translation->kind != oracle::Translation::Kind::SetRole) {
        if (m_cache.size() >= maxCachedTranslations)
            m_cache.clear();
        m_cache.emplace(std::move(key), translation);
    }
    return translation;
}

bool serverClockReplaced()
{
    return static_cast<bool>(installedServerClock());
}

void setServerClock(std::function<double()> clock)
{
    installedServerClock() = std::move(clock);
}

void Connection::startStatement()
{
    m_session.statementTime = serverClock();
}

std::unique_ptr<EngineStatement> Connection::prepare(const oracle::TargetStatement &statement,
                                                     const ParamValues &params)
{
    auto prepared = m_engine->prepare(statement.sql);
    for (std::size_t i = 0; i < statement.parameters.size(); ++i) {
        const std::string &name = statement.parameters[i];
        const auto it = params.find(name);
        if (it == params.end() || it->second.value.isEmpty())
            throw OraError(1008, "not all variables bound: :" + name);
        prepared->bind(static_cast<int>(i) + 1, it->second.value);
    }
    return prepared;
}

void Connection::runStatement(const oracle::TargetStatement &statement, const ParamValues &params)
{
    const auto prepared = prepare(statement, params);
    while (prepared->step()) {
    }
}

void Connection::runBlock(const oracle::Translation &translation, const ParamValues &params)
{
    // A block that fails leaves nothing of what its earlier steps did, as an
    // anonymous block does in Oracle.
    m_engine->savepoint("erpdb_block");
    try {
        for (const auto &statement : translation.statements)
            runStatement(statement, params);
    } catch (...) {
        try {
            m_engine->rollbackToSavepoint("erpdb_block");
            m_engine->releaseSavepoint("erpdb_block");
        } catch (const OraError &) {
            // The statement's own error is the one to report.
        }
        throw;
    }
    m_engine->releaseSavepoint("erpdb_block");
}

void Connection::setRole(const oracle::Translation &translation)
{
    m_engine->setRole(translation.role, translation.password);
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
    auto cursor = std::unique_ptr<Cursor>(new Cursor(
        shared_from_this(), translation, prepare(translation->statements.front(), params)));
    if (failAfterRows)
        cursor->m_failAfterRows = *failAfterRows;
    return cursor;
}

} // namespace erpdb
