/*
 * Keeps a process-wide registry of named components and manages the connection each one holds,
 * either attached as a raw handle or opened from parameters. Queries reach the connection through
 * connection(), which resolves an attached handle or calls open() on demand. Open queries are
 * listed as plain pointers so that close() can shut them before the connection is let go. The
 * registry is guarded by one mutex; the component's own fields are not.
 */
#include "database.h"

#include "connection.h"
#include "database_error.h"
#include "query.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <mutex>

namespace erpdb {

namespace {

std::mutex registryMutex;
std::vector<Database *> &registry()
{
    static std::vector<Database *> databases;
    return databases;
}

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x))
                      == std::tolower(static_cast<unsigned char>(y));
           });
}

// The caller must hold registryMutex, which is not recursive, so this function does not lock it.
Database *findLocked(std::string_view name)
{
    for (Database *db : registry()) {
        if (sameName(db->databaseName(), name))
            return db;
    }
    return nullptr;
}

constexpr const char *foreignHandle = "Database handle owned by a different session";

// The whole setting must be a non-negative int. "250" gives 250, while an empty text, "250ms",
// "-1" or an overflowing number gives the default.
int busyTimeout(const std::string &setting)
{
    int milliseconds = 0;
    const char *end = setting.data() + setting.size();
    const auto [last, error] = std::from_chars(setting.data(), end, milliseconds);
    return error == std::errc() && last == end && milliseconds >= 0 ? milliseconds
                                                                    : defaultBusyTimeoutMs;
}

void requireClosed(const Database &db)
{
    if (db.connected())
        throw DatabaseError("Cannot perform this operation on an open database");
}

} // namespace

Database::Database(std::string databaseName)
{
    setDatabaseName(std::move(databaseName));
}

Database::~Database()
{
    // Closing comes before the lock is taken, because a find() reached from a closing query would
    // otherwise block on the same mutex.
    close();
    std::lock_guard lock(registryMutex);
    std::erase(registry(), this);
}

void Database::setDatabaseName(std::string name)
{
    requireClosed(*this);
    std::lock_guard lock(registryMutex);
    // The duplicate check precedes the changes below, so a refused name leaves the old
    // registration intact. An empty name skips it: several components may be unnamed, and they are
    // not registered.
    if (!name.empty()) {
        if (Database *other = findLocked(name); other && other != this)
            throw DatabaseError("Duplicate database name '" + name + "'");
    }
    // Erasing first keeps a renamed component from being listed twice.
    std::erase(registry(), this);
    m_databaseName = std::move(name);
    if (!m_databaseName.empty())
        registry().push_back(this);
}

Database *Database::find(std::string_view databaseName)
{
    std::lock_guard lock(registryMutex);
    return databaseName.empty() ? nullptr : findLocked(databaseName);
}

void Database::setParams(std::vector<std::string> lines)
{
    requireClosed(*this);
    m_params = std::move(lines);
}

// Splits at CR LF, LF or a lone CR. Blank lines are kept as empty entries, but a line break at the
// very end adds none.
void Database::setParamsText(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        // CR LF counts as one break: in "A=1\r\nB=2" end moves from 3 to 4 and the next line
        // starts at 5.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size()
            && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    setParams(std::move(lines));
}

std::string Database::paramValue(std::string_view name) const
{
    for (const std::string &line : m_params) {
        // The first '=' divides the line, so a value may itself contain '='. Spaces around it are
        // not trimmed.
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos && sameName(std::string_view(line).substr(0, eq), name))
            return line.substr(eq + 1);
    }
    return {};
}

void Database::setBeforeConnect(std::function<void(Database &)> handler)
{
    m_beforeConnect = std::move(handler);
}

void Database::setAfterConnect(std::function<void(Database &)> handler)
{
    m_afterConnect = std::move(handler);
}

void Database::attachHandle(void *handle)
{
    // Attaching the same handle again is a no-op; otherwise requireClosed() would reject it.
    if (handle == m_attached && handle)
        return;
    requireClosed(*this);
    if (!Connection::resolveHandle(handle))
        throw DatabaseError(foreignHandle);
    // Just the pointer is kept, not a share of the connection, so the owner can close it and
    // connection() resolves it afresh.
    m_attached = handle;
}

void Database::detachHandle()
{
    if (m_attached)
        close();
}

void *Database::handle() const
{
    if (m_own)
        return m_own->handle();
    return m_attached;
}

void Database::open()
{
    // A connection of its own that the server ended (a restart, an
    // administrator) is opened anew at the next use; the queries still on
    // it fail until closed. An attached one is its owner's to replace.
    if (m_own && m_own->isLost())
        m_own.reset();
    if (connected())
        return;
    // Runs before the parameters are read and while connected() is still false, so the handler may
    // call setParams().
    if (m_beforeConnect)
        m_beforeConnect(*this);
    m_own = Connection::open(paramValue("SERVER NAME"), paramValue("USER NAME"),
                             paramValue("PASSWORD"), busyTimeout(paramValue("BUSY TIMEOUT")));
    // m_own is already set here, so a handler that calls connection() gets the new session without
    // opening another.
    if (m_afterConnect) {
        try {
            m_afterConnect(*this);
        } catch (...) {
            // A session that could not be prepared (role, company) is not
            // handed to queries half made.
            close();
            throw;
        }
    }
}

void Database::close()
{
    closeDataSets();
    m_own.reset();
    m_attached = nullptr;
}

// Takes the last entry afresh in each round, since the removal would invalidate an iterator over
// the list.
void Database::closeDataSets()
{
    // Closing a query removes it from the list.
    while (!m_dataSets.empty())
        m_dataSets.back()->close();
}

// Tells whether something is held, not whether it still works: a lost connection or a handle
// closed by its owner still counts.
bool Database::connected() const
{
    return m_own || m_attached;
}

std::shared_ptr<Connection> Database::connection()
{
    if (m_attached) {
        if (auto connection = Connection::resolveHandle(m_attached))
            return connection;
        throw DatabaseError(foreignHandle);
    }
    open();
    return m_own;
}

void Database::addDataSet(Query *query)
{
    if (std::find(m_dataSets.begin(), m_dataSets.end(), query) == m_dataSets.end())
        m_dataSets.push_back(query);
}

void Database::removeDataSet(Query *query)
{
    std::erase(m_dataSets, query);
}

} // namespace erpdb
