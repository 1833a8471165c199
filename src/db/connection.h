#pragma once

#include "erpdb_export.h"
#include "oracle/translator.h"
#include "session.h"
#include "sql_type.h"
#include "statement_faults.h"
#include "variant.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

struct sqlite3;

namespace erpdb {

class Cursor;

// Replaces the server's clock (SYSDATE, as a day count) for every
// connection, so that tests can set the time the database reports; an empty
// function brings back the system clock.
ERPDB_EXPORT void setServerClock(std::function<double()> clock);

// How long a statement waits for another session's lock on the database
// file before it fails with ORA-00054 (the database is busy).
constexpr int defaultBusyTimeoutMs = 5000;

// A value bound to a named parameter and the type it was bound as. An empty
// value is a parameter that was never bound.
struct BoundValue {
    SqlType type = SqlType::Unknown;
    Variant value;
};
// Bound values by upper-case parameter name (":1" is "1").
using ParamValues = std::map<std::string, BoundValue>;

// The server side of one database session: an SQLite file opened as a
// database user, with the Oracle built-ins and the server routines installed,
// the session state, and the translations already made for it.
//
// A database file is put in write-ahead-log mode when opened, so that readers
// and one writer of several sessions (or processes) never wait for each
// other; only writers wait, up to the busy timeout.
//
// Connections are shared: cursors keep theirs alive. Every live connection is
// a valid handle for hosts (see handle()). A connection is used by one thread
// at a time.
class ERPDB_EXPORT Connection : public std::enable_shared_from_this<Connection> {
public:
    // Opens the file (which must exist) and logs in; raises OraError.
    static std::shared_ptr<Connection> open(const std::string &path, const std::string &user,
                                            const std::string &password,
                                            int busyTimeoutMs = defaultBusyTimeoutMs);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // The opaque handle handed to hosts; see resolveHandle().
    void *handle() { return const_cast<void *>(m_handle); }
    // The live connection behind a handle, or nothing when the pointer is not
    // one this layer handed out (it is never dereferenced then).
    static std::shared_ptr<Connection> resolveHandle(const void *handle);

    // How long a statement waits for a lock held by another session (a
    // negative value counts as 0: no wait).
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return m_busyTimeoutMs; }

    Session &session() { return m_session; }
    sqlite3 *sqlite() const { return m_db; }

    // The translation of a statement for parameters of these types; made once
    // per text and types, then taken from the cache.
    std::shared_ptr<const oracle::Translation>
    translate(const std::string &oracleSql, const std::map<std::string, SqlType> &parameterTypes);
    std::size_t cachedTranslations() const { return m_cache.size(); }

    // Runs any statement or anonymous block; rows of a SELECT are discarded.
    void execute(const std::string &oracleSql, const ParamValues &params = {});
    // Opens a forward-only cursor over a SELECT.
    std::unique_ptr<Cursor> openCursor(const std::string &oracleSql,
                                       const ParamValues &params = {});

    // The statements run and cursors open, and the switch that fails a
    // chosen statement.
    StatementFaults &faults() { return m_faults; }

private:
    Connection() = default;
    void login(const std::string &path, const std::string &user, const std::string &password);
    void useWriteAheadLog();
    void startStatement();
    void runStatement(const oracle::SqliteStatement &statement, const ParamValues &params);
    void runBlock(const oracle::Translation &translation, const ParamValues &params);
    void setRole(const oracle::Translation &translation);

    friend class Cursor;
    sqlite3 *m_db = nullptr;
    const void *m_handle = nullptr;
    int m_busyTimeoutMs = defaultBusyTimeoutMs;
    Session m_session;
    // What the translations of this connection know of its tables, kept
    // between them.
    std::unique_ptr<oracle::SqliteCatalog> m_catalog;
    // By text and parameter types. Hashed: texts of one base statement share
    // kilobytes of prefix, which an ordered map compares again at every step.
    std::unordered_map<std::string, std::shared_ptr<const oracle::Translation>> m_cache;
    StatementFaults m_faults;
};

} // namespace erpdb
