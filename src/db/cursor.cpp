/*
 * Steps a running statement row by row and reads typed column values from the current row. The
 * translation supplies the column count and types, the engine statement supplies the data, and the
 * shared connection stays alive as long as the cursor does. next() has to succeed before values
 * are read.
 */
#include "cursor.h"

#include "connection.h"
#include "database_error.h"
#include "ora_error.h"

namespace erpdb {

Cursor::Cursor(std::shared_ptr<Connection> connection,
               std::shared_ptr<const oracle::Translation> translation,
               std::unique_ptr<EngineStatement> statement)
    : m_connection(std::move(connection)), m_translation(std::move(translation)),
      m_statement(std::move(statement)),
      m_columnCount(static_cast<int>(m_translation->columns.size()))
{
    ++m_connection->m_faults.m_openCursors;
}

Cursor::~Cursor()
{
    // The statement goes before the connection it runs on.
    m_statement.reset();
    --m_connection->m_faults.m_openCursors;
}

void Cursor::checkColumn(int column) const
{
    if (column < 0 || column >= m_columnCount)
        throw DatabaseError("Column index out of range: " + std::to_string(column));
}

bool Cursor::next()
{
    if (m_done)
        return false;
    // With m_failAfterRows at 2, two calls pass and the third raises the fault, leaving the
    // counter at -1.
    if (m_failAfterRows >= 0 && m_failAfterRows-- == 0) {
        m_done = true;
        throw m_connection->m_faults.raise();
    }
    bool row = false;
    try {
        row = m_statement->step();
    } catch (...) {
        // A failed statement is not stepped again: later calls return false.
        m_done = true;
        throw;
    }
    m_done = !row;
    return row;
}

Variant Cursor::value(int column) const
{
    // The check must come first, since the vector index below is unchecked.
    checkColumn(column);
    return m_statement->value(column, m_translation->columns[column].type);
}

bool Cursor::isNull(int column) const
{
    checkColumn(column);
    return m_statement->isNull(column);
}

std::string_view Cursor::text(int column) const
{
    checkColumn(column);
    return m_statement->text(column);
}

double Cursor::asDateTime(int column) const
{
    checkColumn(column);
    return m_statement->asDateTime(column);
}

double Cursor::asDouble(int column) const
{
    checkColumn(column);
    return m_statement->asDouble(column);
}

} // namespace erpdb
