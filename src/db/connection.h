#pragma once

#include "engine.h"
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

namespace erpdb {

class Cursor;

// Replaces the server's clock (SYSDATE, as a day count) for every
// connection, so that tests can set the time the database reports; an empty
// function brings back the system clock.
ERPDB_EXPORT void setServerClock(std::function<double()> clock);
// Whether the server's clock is replaced: an engine whose server keeps its
// own clock then takes SYSDATE from the session's statement time.
bool serverClockReplaced();

// How long a statement waits for another session's lock on the database
// file before it fails with ORA-00054 (the database is busy).
constexpr int defaultBusyTimeoutMs = 5000;

// What a program tells its user, on one line, when the database was opened
// read-only (see Connection::isReadOnly()).
inline constexpr const char *readOnlyNotice =
    "the database file is open read-only (this user cannot write it or its folder): "
    "it can be read, but nothing can be saved to it";

// A value bound to a named parameter and the type it was bound as. An empty
// value is a parameter that was never bound.
struct BoundValue {
    SqlType type = SqlType::Unknown;
    Variant value;
};
// Bound values by upper-case parameter name (":1" is "1").
using ParamValues = std::map<std::string, BoundValue>;

// One database session: an engine connection (see engine.h) logged in as a
// database user, the session state, and the translations already made for
// it. Oracle statements are translated for the engine's dialect and run on
// it.
//
// On a database file (the embedded engine) the file is put in
// write-ahead-log mode when opened, so that readers and one writer of several
// sessions (or processes) never wait for each other; only writers wait, up to
// the busy timeout.
//
// Connections are shared: cursors keep theirs alive. Every live connection is
// a valid handle for hosts (see handle()). A connection is used by one thread
// at a time.
class ERPDB_EXPORT Connection : public std::enable_shared_from_this<Connection> {
public:
    // Opens the database a target names (a database file, which must exist,
    // or a PostgreSQL server's libpq URI) and logs in; raises OraError.
    static std::shared_ptr<Connection> open(const std::string &target, const std::string &user,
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
    // The engine the session runs on.
    EngineConnection &engine() { return *m_engine; }
    EngineKind kind() const { return m_engine->kind(); }
    // True when the database was opened read-only (a file the user cannot
    // write): reads work, writes fail with ORA-16000. Programs tell the user.
    bool isReadOnly() const { return m_engine->isReadOnly(); }
    // The session is gone for good (ORA-03113 was its last word).
    bool isLost() const { return m_engine->isLost(); }

    // Stops the statement running now, from any thread: it fails with
    // ORA-01013.
    void cancel()
    {
        m_faults.cancelled();
        m_engine->cancel();
    }

    // The translation of a statement for parameters of these types, in the
    // engine's dialect; made once per text and types, then taken from the
    // cache.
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
    void startStatement();
    std::unique_ptr<EngineStatement> prepare(const oracle::TargetStatement &statement,
                                             const ParamValues &params);
    void runStatement(const oracle::TargetStatement &statement, const ParamValues &params);
    void runBlock(const oracle::Translation &translation, const ParamValues &params);
    void setRole(const oracle::Translation &translation);

    friend class Cursor;
    const void *m_handle = nullptr;
    int m_busyTimeoutMs = defaultBusyTimeoutMs;
    // Before the engine, which keeps a reference to it.
    Session m_session;
    std::unique_ptr<EngineConnection> m_engine;
    // By target, text and parameter types. Hashed: texts of one base statement share
    // kilobytes of prefix, which an ordered map compares again at every step.
    std::unordered_map<std::string, std::shared_ptr<const oracle::Translation>> m_cache;
    StatementFaults m_faults;
};

} // namespace erpdb
