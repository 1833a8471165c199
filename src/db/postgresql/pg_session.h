#pragma once

#include "db/ora_error.h"
#include "db/variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;
typedef struct pg_cancel PGcancel;

namespace erpdb::postgresql {

class Statement;

// One session on a PostgreSQL server, through libpq.
//
// Statements run as Oracle runs them: a failing statement undoes its own
// work only, never the transaction around it (each runs under a savepoint
// while a transaction is open). A query's rows are read through a server
// cursor, a page at a time; a cursor needs a transaction, so outside one the
// first cursor opens one of its own, committed when the last cursor closes.
// Several statements may thus read rows at once, in turns, on one session.
//
// A session is used by one thread at a time; cancel() may be called from any
// thread, or from a signal handler.
class Session {
public:
    // Connects to `target`, a libpq URI ("postgresql://..." or
    // "postgres://..."). A non-empty user or password takes the place of the
    // URI's. Raises OraError (ORA-01017 for a refused login); no error text
    // holds the password.
    static std::unique_ptr<Session> open(const std::string &target, const std::string &user,
                                         const std::string &password);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // A statement to run once or many times with values bound by position
    // ($1, $2, ...). It must not outlive the session.
    std::unique_ptr<Statement> prepare(const std::string &sql);
    // Runs a statement at once, in one round trip; the count of rows it
    // changed. Rows it returns are dropped (read queries through prepare()).
    std::int64_t execute(const std::string &sql, const std::vector<Variant> &values = {});
    // Runs a script of several statements without values in one round trip
    // (the simple query protocol), guarded as one statement.
    void executeScript(const std::string &sql);

    // An explicit transaction; a transaction that a cursor opened becomes the
    // caller's. Committing or rolling back ends every open cursor.
    void begin();
    void commit();
    void rollback();
    // Savepoints by name; any name, sent as a quoted identifier.
    void savepoint(const std::string &name);
    void rollbackToSavepoint(const std::string &name);
    void releaseSavepoint(const std::string &name);
    // A savepoint in the transaction open now, whoever opened it: a
    // cursor's own transaction stays the cursor's (committed when the last
    // cursor closes). False, with nothing done, when no transaction is open.
    bool savepointInOpenTransaction(const std::string &name);
    bool inTransaction() const;

    // Asks the server to stop the statement running on this session, which
    // then fails with ORA-01013. Safe from any thread and from a signal
    // handler; false when the request could not be sent.
    bool cancel() noexcept;

    // The user the server logged in.
    std::string user() const;
    bool isConnected() const;

private:
    friend class Statement;

    explicit Session(PGconn *connection);

    // Runs one server call under the statement savepoint and returns its
    // result, or raises the mapped error.
    PGresult *call(const std::function<PGresult *()> &request);
    // A statement without values (FETCH), guarded as call() does, in one
    // round trip; its rows, or the mapped error.
    PGresult *query(const std::string &sql);
    // A simple command of ours (BEGIN, SAVEPOINT, CLOSE ...), unguarded.
    void command(const std::string &sql);
    // `command` followed by the quoted savepoint name; ORA-01086 when no
    // transaction is open (so the savepoint cannot exist).
    void onEstablishedSavepoint(const char *command, const std::string &name);
    // A prepared DECLARE run with its values and the cursor's first FETCH,
    // with the transaction a cursor needs opened first (outside one) or under
    // the statement savepoint (inside one): one round trip (libpq's pipeline
    // mode). The cursor is counted open; its first page is returned. On
    // failure what it began is undone and the mapped error raised.
    PGresult *openCursor(const std::string &statementName, int count, const char *const *values,
                         const int *lengths, const int *formats, const std::string &fetch);
    // Whether closing one cursor now ends the transaction it opened (its
    // CLOSE may then be left to the COMMIT).
    bool lastCursorOfItsOwnTransaction() const
    {
        return m_implicitTransaction && m_openCursors == 1;
    }
    [[noreturn]] void fail(PGresult *result);
    OraError scrubbed(const OraError &error) const;

    std::string nextName(const char *prefix);
    // Cursor bookkeeping: the first cursor outside a transaction opens one
    // (openCursor); the last one to close commits it.
    void cursorClosed(std::uint64_t generation);
    std::uint64_t generation() const { return m_generation; }
    void transactionEnded();
    // The transaction status, once the answer to an end of transaction sent
    // without waiting has been read (settle()).
    int status();
    void settle();

    PGconn *m_connection = nullptr;
    PGcancel *m_cancel = nullptr;
    std::uint64_t m_names = 0;
    int m_openCursors = 0;
    bool m_implicitTransaction = false;
    // Something ran in the cursors' own transaction besides their reads.
    bool m_implicitWrites = false;
    // The COMMIT of a transaction in which only cursors ran was sent; its
    // answer is still to be read.
    bool m_pendingEnd = false;
    // Changes whenever a transaction ends: cursors of an older generation
    // are gone on the server.
    std::uint64_t m_generation = 0;
};

} // namespace erpdb::postgresql
