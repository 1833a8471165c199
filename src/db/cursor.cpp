#include "cursor.h"

#include "connection.h"
#include "database_error.h"
#include "datetime.h"
#include "error_mapping.h"
#include "ora_error.h"
#include "sqlite_values.h"

#include <sqlite3.h>

namespace erpdb {

Cursor::Cursor(std::shared_ptr<Connection> connection,
               std::shared_ptr<const oracle::Translation> translation, sqlite3_stmt *statement)
    : m_connection(std::move(connection)), m_translation(std::move(translation)),
      m_statement(statement), m_columnCount(static_cast<int>(m_translation->columns.size()))
{
    ++m_connection->m_faults.m_openCursors;
}

Cursor::~Cursor()
{
    sqlite3_finalize(m_statement);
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
    if (m_failAfterRows >= 0 && m_failAfterRows-- == 0) {
        m_done = true;
        throw m_connection->m_faults.raise();
    }
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    m_done = true;
    if (rc != SQLITE_DONE)
        throw oraErrorFromSqlite(m_connection->sqlite(), rc);
    return false;
}

Variant Cursor::value(int column) const
{
    checkColumn(column);
    return columnValue(m_statement, column, m_translation->columns[column].type);
}

bool Cursor::isNull(int column) const
{
    checkColumn(column);
    const int type = sqlite3_column_type(m_statement, column);
    return type == SQLITE_NULL
           || (type == SQLITE_TEXT && sqlite3_column_bytes(m_statement, column) == 0);
}

std::string_view Cursor::text(int column) const
{
    checkColumn(column);
    // One look-up of the column for both reads (see columnValue).
    sqlite3_value *value = sqlite3_column_value(m_statement, column);
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    if (!text)
        return {};
    return {text, static_cast<std::size_t>(sqlite3_value_bytes(value))};
}

double Cursor::asDateTime(int column) const
{
    checkColumn(column);
    // Dates are stored as ISO text: read them without going through a Variant.
    const std::string_view stored = text(column);
    if (stored.empty())
        return 0;
    if (const auto days = isoTextDayCount(stored))
        return *days;
    return value(column).toDateTime();
}

double Cursor::asDouble(int column) const
{
    checkColumn(column);
    // NULL reads as 0; a number stored as text is converted by SQLite.
    return sqlite3_column_double(m_statement, column);
}

} // namespace erpdb
