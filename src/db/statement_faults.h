#pragma once

#include "erpdb_export.h"

#include <atomic>
#include <cstdint>
#include <optional>

namespace erpdb {

class OraError;

// A switch that makes one chosen statement of a connection fail as the
// server would (an OraError through the same path as a real failure), and
// the counts that show what a piece of work ran and left open. Used to prove
// that every caller survives a database failure at any step; off by
// default, when a statement costs it one increment and one comparison.
class ERPDB_EXPORT StatementFaults {
public:
    // Where the armed statement fails: when it is prepared, or (for a query
    // read through a cursor) when the row after `rowsBefore` rows is fetched,
    // as a connection lost in the middle of a result would. A statement
    // without rows fails when it runs at either point.
    enum class Point { Prepare, Fetch };

    // The `n`th statement from now (1: the next one) fails once; the switch
    // is off again afterwards. n < 1 turns it off.
    void failStatement(int n, Point point = Point::Prepare, int rowsBefore = 0);
    bool armed() const { return m_countdown > 0; }

    // The `n`th statement from now (1: the next one) waits before it runs
    // until the connection's cancel() stops it with ORA-01013, as a
    // statement waiting for another session's lock would (at most a minute,
    // then it runs). n < 1 turns it off.
    void holdStatement(int n) { m_holdCountdown = n > 0 ? n : 0; }
    // A held statement is waiting now.
    bool holding() const { return m_holding.load(); }

    // Statements the connection ran (prepared), since it opened.
    std::uint64_t statementCount() const { return m_statements; }
    // Cursors over the connection's statements not yet closed.
    int openCursors() const { return m_openCursors; }

    // Faults raised so far: an armed Fetch fault strikes only if its row
    // is asked for.
    int injected() const { return m_injected; }

private:
    friend class Connection;
    friend class Cursor;

    // Counts a statement about to be prepared. Raises when it is the armed
    // one and fails when prepared; for a Fetch fault returns the rows read
    // before its failure.
    std::optional<int> startStatement();
    // What an injected fault raises: the server gone in the middle of work.
    OraError raise();
    // The hold of the statement about to run, when it is the held one.
    void hold();
    // The connection's cancel(): ends a hold. Safe from any thread and from
    // a signal handler.
    void cancelled() { m_cancelled.store(true); }

    std::uint64_t m_statements = 0;
    int m_openCursors = 0;
    int m_injected = 0;
    int m_countdown = 0;
    Point m_point = Point::Prepare;
    int m_rowsBefore = 0;
    int m_holdCountdown = 0;
    std::atomic<bool> m_holding = false;
    std::atomic<bool> m_cancelled = false;
};

} // namespace erpdb
