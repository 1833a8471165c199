#include "sqlite_engine.h"

#include "db/connection.h"
#include "db/datetime.h"
#include "db/ora_error.h"
#include "db/server_hooks.h"
#include "sqlite_catalog.h"
#include "sqlite_errors.h"
#include "sqlite_routines.h"
#include "sqlite_values.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace erpdb {

namespace {

void runSql(sqlite3 *db, const std::string &sql)
{
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw oraErrorFromSqlite(db, rc);
}

// A file path as an SQLite URI (everything but unreserved characters and '/'
// percent-encoded, so '?', '#' and '%' in a name stay part of it).
std::string fileUri(const std::string &path)
{
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
}

// What a connection's cancel() leaves for the statement running on it.
// SQLite's own sqlite3_interrupt() is not used: while any other statement of
// the connection is still open (a lookup's cursor, a routine's query), it
// goes on interrupting every statement started after it, so one cancel
// would fail the next runs too. The request is a flag that the progress
// handler and the busy handler look at while a statement steps, and that
// the next outermost step clears: a cancel stops the statement running
// now, never a later one.
struct CancelState {
    // Lock-free: set from another thread or from a signal handler.
    std::atomic<bool> requested{false};
    // Steps in progress on the connection (a routine's statements step
    // inside the step of the statement that called it).
    int depth = 0;
    int busyTimeoutMs = 0;
};
static_assert(std::atomic<bool>::is_always_lock_free);

OraError cancelledError()
{
    return OraError(1013, "user requested cancel of current operation");
}

class SqliteStatement final : public EngineStatement {
public:
    SqliteStatement(sqlite3 *db, sqlite3_stmt *statement, CancelState &cancel)
        : m_db(db), m_statement(statement), m_cancel(cancel)
    {}
    ~SqliteStatement() override { sqlite3_finalize(m_statement); }
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    void bind(int index, const Variant &value) override { bindValue(m_statement, index, value); }

    bool step() override
    {
        if (m_cancel.depth++ == 0)
            m_cancel.requested.store(false);
        const int rc = sqlite3_step(m_statement);
        --m_cancel.depth;
        // Stopped by the progress handler, a wait for a lock given up, or a
        // request made during a step too short to meet the progress handler:
        // the row it read is not handed out.
        const int primary = rc & 0xff;
        if (primary == SQLITE_INTERRUPT || m_cancel.requested.load()) {
            m_cancel.requested.store(false);
            sqlite3_reset(m_statement);
            throw cancelledError();
        }
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw oraErrorFromSqlite(m_db, rc);
    }

    void reset() override { sqlite3_reset(m_statement); }

    int columnCount() const override { return sqlite3_column_count(m_statement); }

    std::string columnName(int column) const override
    {
        const char *name = sqlite3_column_name(m_statement, column);
        return name ? name : "";
    }

    Variant value(int column, SqlType type) const override
    {
        return columnValue(m_statement, column, type);
    }

    bool isNull(int column) const override
    {
        const int type = sqlite3_column_type(m_statement, column);
        return type == SQLITE_NULL
               || (type == SQLITE_TEXT && sqlite3_column_bytes(m_statement, column) == 0);
    }

    double asDouble(int column) const override
    {
        // NULL reads as 0; a number stored as text is converted by SQLite.
        return sqlite3_column_double(m_statement, column);
    }

    double asDateTime(int column) const override
    {
        // Dates are stored as ISO text: read them without going through a
        // Variant.
        const std::string_view stored = text(column);
        if (stored.empty())
            return 0;
        if (const auto days = isoTextDayCount(stored))
            return *days;
        return value(column, SqlType::Date).toDateTime();
    }

    std::string_view text(int column) const override
    {
        // One look-up of the column for both reads (see columnValue).
        sqlite3_value *value = sqlite3_column_value(m_statement, column);
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        if (!text)
            return {};
        return {text, static_cast<std::size_t>(sqlite3_value_bytes(value))};
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement;
    CancelState &m_cancel;
};

// How many virtual machine steps run between two looks at a cancel request:
// a few microseconds of work.
constexpr int kProgressSteps = 1000;
// The longest sleep of a wait for another session's lock between two looks
// at the lock and at a cancel request.
constexpr int kBusySleepMs = 10;

int progressHandler(void *state)
{
    return static_cast<CancelState *>(state)->requested.load() ? 1 : 0;
}

// SQLite's busy timeout, but given up at once when the statement is
// cancelled (the step then fails with ORA-01013, not the busy error).
int busyHandler(void *state, int attempts)
{
    auto &cancel = *static_cast<CancelState *>(state);
    if (cancel.requested.load())
        return 0;
    const int waited = attempts * kBusySleepMs;
    if (waited >= cancel.busyTimeoutMs)
        return 0;
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::min(kBusySleepMs, cancel.busyTimeoutMs - waited)));
    return 1;
}

class SqliteConnection final : public EngineConnection {
public:
    SqliteConnection(const std::string &path, const EngineLogin &login, Session &session)
        : m_session(session)
    {
        // Never create a file: a mistyped or missing path must fail, not open
        // an empty database.
        if (path.empty())
            throw oraErrorFromSqlite(SQLITE_CANTOPEN, "");
        openFile(path, login.busyTimeoutMs);
        try {
            open(login);
        } catch (...) {
            close();
            throw;
        }
    }

    ~SqliteConnection() override { close(); }
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    sqlite3 *handle() const { return m_db; }

    EngineKind kind() const override { return EngineKind::Sqlite; }

    std::unique_ptr<EngineStatement> prepare(const std::string &sql) override
    {
        sqlite3_stmt *raw = nullptr;
        const int rc =
            sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(raw);
            throw oraErrorFromSqlite(m_db, rc);
        }
        return std::make_unique<SqliteStatement>(m_db, raw, m_cancel);
    }

    void begin() override { control("BEGIN"); }
    void commit() override { control("COMMIT"); }
    void rollback() override { control("ROLLBACK"); }
    void savepoint(const std::string &name) override { control("SAVEPOINT " + name); }
    void releaseSavepoint(const std::string &name) override { control("RELEASE " + name); }
    void rollbackToSavepoint(const std::string &name) override { control("ROLLBACK TO " + name); }

    const oracle::Catalog &catalog() override { return *m_catalog; }
    bool refreshCatalog() override { return m_catalog->checkSchema(); }

    void setRole(const std::string &role, const std::string &password) override
    {
        const ServerHooks &hooks = serverHooks();
        // Without a server side nothing can check the password: no role is
        // granted rather than every role.
        if (!hooks.setRole)
            throw OraError(1924, "role '" + role + "' not granted or does not exist");
        hooks.setRole(*this, m_session, role, password);
    }

    bool isReadOnly() const override { return m_readOnly; }

    void setBusyTimeout(int milliseconds) override
    {
        m_cancel.busyTimeoutMs = std::max(milliseconds, 0);
        sqlite3_busy_handler(m_db, busyHandler, &m_cancel);
    }

    // Safe from any thread and from a signal handler: it only sets the flag.
    void cancel() override { m_cancel.requested.store(true); }

private:
    // A transaction's statement: a cancel request left from before it (none
    // of the connection's statements was running) does not stop it.
    void control(const std::string &sql)
    {
        if (m_cancel.depth == 0)
            m_cancel.requested.store(false);
        runSql(m_db, sql);
    }

    void openFile(const std::string &path, int busyTimeoutMs)
    {
        // A connection serves one thread at a time (the user-interface
        // thread, or a worker that owns it meanwhile), so SQLite's per-call
        // connection lock is left out: the library's multi-thread mode
        // (Debian's library is built thread-safe). A file the user may only
        // read is opened read-only by SQLite itself.
        int rc = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_progress_handler(m_db, kProgressSteps, progressHandler, &m_cancel);
            sqlite3_extended_result_codes(m_db, 1);
            setBusyTimeout(busyTimeoutMs);
            rc = firstRead();
            // A file in write-ahead-log mode is read through its FILE-shm
            // index; in a folder the user cannot write, SQLite cannot create
            // it. Without a FILE-wal beside it every committed change is in
            // the file itself and no session is writing it (a writer would
            // have made the log), so it is read as it is, without locks.
            // With a log left there, its changes cannot be read without the
            // index: the error stands rather than showing older data.
            std::error_code ignored;
            if (rc == SQLITE_READONLY_DIRECTORY && sqlite3_db_readonly(m_db, "main") == 1
                && !std::filesystem::exists(path + "-wal", ignored)) {
                sqlite3_close_v2(m_db);
                m_db = nullptr;
                rc = sqlite3_open_v2((fileUri(path) + "?mode=ro&immutable=1").c_str(), &m_db,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                     nullptr);
                if (rc == SQLITE_OK) {
                    sqlite3_progress_handler(m_db, kProgressSteps, progressHandler, &m_cancel);
                    sqlite3_extended_result_codes(m_db, 1);
                    setBusyTimeout(busyTimeoutMs);
                    rc = firstRead();
                }
            }
        }
        if (rc != SQLITE_OK) {
            const OraError error = rc == SQLITE_READONLY_DIRECTORY
                                       ? OraError(16000, "database open for read-only access: "
                                                         "its write-ahead log cannot be read "
                                                         "from a folder this user cannot write")
                                       : oraErrorFromSqlite(m_db, rc);
            sqlite3_close_v2(m_db);
            m_db = nullptr;
            throw error;
        }
        m_readOnly = sqlite3_db_readonly(m_db, "main") == 1;
    }

    // Reads the file's schema, the first touch of the file, so that a file
    // that cannot be read (locked by another session, not a database, no
    // index for its log) fails here with its own error, after the busy
    // timeout.
    int firstRead()
    {
        sqlite3_stmt *statement = nullptr;
        int rc =
            sqlite3_prepare_v2(m_db, "SELECT COUNT(*) FROM sqlite_schema", -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(statement);
            if (rc == SQLITE_ROW)
                rc = SQLITE_OK;
        }
        sqlite3_finalize(statement);
        return rc;
    }

    void open(const EngineLogin &login)
    {
        const ServerHooks &hooks = serverHooks();
        loginStep([&] {
            if (hooks.authenticate)
                hooks.authenticate(*this, login.user, login.password);
        });
        useWriteAheadLog();
        m_catalog = std::make_unique<SqliteCatalog>(m_db);
        registerBuiltins(m_db, m_session);
        registerRoutineFunctions(m_db, *this, m_session);
        loginStep([&] {
            if (hooks.prepareConnection)
                hooks.prepareConnection(*this, m_session);
        });
    }

    // The server side's login steps run their own SQL and raise their own
    // errors; a lock held by another session past the busy timeout is still
    // the busy error (ORA-00054) whichever step met it.
    template <typename Step> void loginStep(Step &&step)
    {
        try {
            step();
        } catch (const OraError &) {
            throw;
        } catch (const std::exception &) {
            const int rc = sqlite3_extended_errcode(m_db);
            if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
                throw oraErrorFromSqlite(m_db, rc);
            throw;
        }
    }

    void useWriteAheadLog()
    {
        // An in-memory or temporary database has no file name and keeps its
        // own journal; a file opened read-only (no write permission) cannot
        // change its journal and is read as it is.
        const char *file = sqlite3_db_filename(m_db, "main");
        if (!file || !*file || m_readOnly)
            return;
        // Switching needs the file to itself for a moment (it waits like any
        // statement); a file already in that mode is left as it is.
        auto pragma = prepare("PRAGMA journal_mode = WAL");
        pragma->step();
    }

    void close()
    {
        // The catalog's statements go before the connection they were made
        // on.
        m_catalog.reset();
        if (m_db)
            sqlite3_close_v2(m_db);
        m_db = nullptr;
    }

    sqlite3 *m_db = nullptr;
    bool m_readOnly = false;
    // Before any statement, which keeps a reference to it.
    CancelState m_cancel;
    Session &m_session;
    std::unique_ptr<SqliteCatalog> m_catalog;
};

} // namespace

std::unique_ptr<EngineConnection> openSqliteEngine(const std::string &path,
                                                   const EngineLogin &login, Session &session)
{
    return std::make_unique<SqliteConnection>(path, login, session);
}

sqlite3 *sqliteHandle(EngineConnection &engine)
{
    auto *sqlite = dynamic_cast<SqliteConnection *>(&engine);
    if (!sqlite)
        throw std::logic_error("not an SQLite connection");
    return sqlite->handle();
}

sqlite3 *sqliteHandle(Connection &connection)
{
    return sqliteHandle(connection.engine());
}

} // namespace erpdb
