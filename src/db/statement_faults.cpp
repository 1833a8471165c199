/*
 * Counts the statements a connection starts and, on the chosen one, waits for a cancel or fails
 * with an Oracle error.
 */
#include "statement_faults.h"

#include "ora_error.h"

#include <chrono>
#include <thread>

namespace erpdb {

void StatementFaults::failStatement(int n, Point point, int rowsBefore)
{
    m_countdown = n > 0 ? n : 0;
    m_point = point;
    m_rowsBefore = rowsBefore > 0 ? rowsBefore : 0;
}

OraError StatementFaults::raise()
{
    ++m_injected;
    return OraError(3113, "end-of-file on communication channel");
}

void StatementFaults::hold()
{
    if (m_holdCountdown == 0 || --m_holdCountdown > 0)
        return;
    constexpr auto longest = std::chrono::minutes(1);
    constexpr auto poll = std::chrono::milliseconds(2);
    const auto until = std::chrono::steady_clock::now() + longest;
    // A cancel that came before the statement is no cancel of it.
    m_cancelled.store(false);
    // Set after the old cancel is cleared, so a cancel sent once holding() is true cannot be
    // erased.
    m_holding.store(true);
    while (!m_cancelled.exchange(false) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(poll);
    const bool stopped = std::chrono::steady_clock::now() < until;
    m_holding.store(false);
    if (stopped)
        throw OraError(1013, "user requested cancel of current operation");
}

std::optional<int> StatementFaults::startStatement()
{
    ++m_statements;
    // Held first: a cancel here throws before the fault countdown moves.
    hold();
    // A countdown of 3 goes to 2, then 1, and fires on reaching 0, which also leaves the switch
    // off.
    if (m_countdown == 0 || --m_countdown > 0)
        return std::nullopt;
    if (m_point == Point::Prepare)
        throw raise();
    return m_rowsBefore;
}

} // namespace erpdb
