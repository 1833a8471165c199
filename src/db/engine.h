#pragma once

#include "engine_kind.h"
#include "erpdb_export.h"
#include "session.h"
#include "sql_type.h"
#include "variant.h"

#include <memory>
#include <string>
#include <string_view>

namespace erpdb {

namespace oracle {
class Catalog;
}

// One prepared statement of an engine, in the engine's own SQL (the dialect's
// translation for that engine). Every failure is raised as OraError with the
// Oracle code closest to the engine's error.
class ERPDB_EXPORT EngineStatement {
public:
    virtual ~EngineStatement() = default;

    // Parameters are numbered from 1, in the order of the translation's
    // parameter names. An empty text binds NULL, as in Oracle.
    virtual void bind(int index, const Variant &value) = 0;
    // Moves to the next row: true on a row, false after the last one. An
    // engine reads rows in pages; it never needs the whole result at once.
    virtual bool step() = 0;
    // Back to before the first row; the bound values stay.
    virtual void reset() = 0;

    virtual int columnCount() const = 0;
    virtual std::string columnName(int column) const = 0;
    // Values of the current row. The column's Oracle type says which values
    // are dates and which texts are numbers.
    virtual Variant value(int column, SqlType type) const = 0;
    virtual bool isNull(int column) const = 0;
    // Typed reads without a Variant, for long results; NULL is 0 or empty.
    virtual double asDouble(int column) const = 0;
    virtual double asDateTime(int column) const = 0;
    // Valid until the next step.
    virtual std::string_view text(int column) const = 0;
};

// One session on a database engine: what the connection, its cursors and
// the server routines ask of the database. Used by one thread at a time,
// except cancel().
class ERPDB_EXPORT EngineConnection {
public:
    virtual ~EngineConnection() = default;

    virtual EngineKind kind() const = 0;

    virtual std::unique_ptr<EngineStatement> prepare(const std::string &sql) = 0;

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual void savepoint(const std::string &name) = 0;
    virtual void releaseSavepoint(const std::string &name) = 0;
    virtual void rollbackToSavepoint(const std::string &name) = 0;

    // What the dialect's resolver reads of the tables and routines.
    virtual const oracle::Catalog &catalog() = 0;
    // Reads the schema's version and forgets what the catalog knew when it
    // changed since the last call (by this session or another one); true
    // then, and translations made before are stale.
    virtual bool refreshCatalog() = 0;

    // SET ROLE role IDENTIFIED BY password; the password never appears in an
    // error text.
    virtual void setRole(const std::string &role, const std::string &password) = 0;

    // True when the session may only read (a database file the user cannot
    // write); every write then fails with ORA-16000.
    virtual bool isReadOnly() const { return false; }
    // True when the session is gone for good (the server ended it or went
    // away): nothing more can run on it.
    virtual bool isLost() const { return false; }

    // How long a statement waits for another session's lock before it fails
    // with ORA-00054 (a negative value counts as 0).
    virtual void setBusyTimeout(int milliseconds) = 0;
    // Stops the statement running now, from any thread: it fails with
    // ORA-01013. Without a running statement it does nothing.
    virtual void cancel() = 0;
};

// Who logs in, and how long statements wait for locks.
struct EngineLogin {
    std::string user;
    std::string password;
    int busyTimeoutMs = 0;
};

// Opens a session on the database a target names (today a database file's
// path) and logs in; the session state stays the caller's and must outlive
// the engine connection. Raises OraError.
ERPDB_EXPORT std::unique_ptr<EngineConnection>
openEngine(const std::string &target, const EngineLogin &login, Session &session);

} // namespace erpdb
