#include "statement_faults.h"

#include "ora_error.h"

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

std::optional<int> StatementFaults::startStatement()
{
    ++m_statements;
    if (m_countdown == 0 || --m_countdown > 0)
        return std::nullopt;
    if (m_point == Point::Prepare)
        throw raise();
    return m_rowsBefore;
}

} // namespace erpdb
