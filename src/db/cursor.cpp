#include "cursor.h"

#include "connection.h"
#include "database_error.h"
#include "datetime.h"
#include "error_mapping.h"
#include "sqlite_values.h"

#include <sqlite3.h>

namespace erpdb {

namespace {

// The stored form "YYYY-MM-DD HH:MM:SS" read in one pass; anything else
// (a date without time, an impossible date) is left to parseIsoText.
bool readStoredDate(std::string_view text, double &days)
{
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':'
        || text[16] != ':')
        return false;
    constexpr int positions[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
    int d[14];
    for (int i = 0; i < 14; ++i) {
        d[i] = text[static_cast<std::size_t>(positions[i])] - '0';
        if (static_cast<unsigned>(d[i]) > 9)
            return false;
    }
    CivilDateTime dt;
    dt.year = d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3];
    dt.month = d[4] * 10 + d[5];
    dt.day = d[6] * 10 + d[7];
    dt.hour = d[8] * 10 + d[9];
    dt.minute = d[10] * 10 + d[11];
    dt.second = d[12] * 10 + d[13];
    if (dt.month < 1 || dt.month > 12 || dt.day < 1 || dt.day > 28 || dt.hour > 23 || dt.minute > 59
        || dt.second > 59)
        return false; // days 29 to 31 take the checked way
    days = toDayCount(dt);
    return true;
}

} // namespace

Cursor::Cursor(std::shared_ptr<Connection> connection,
               std::shared_ptr<const oracle::Translation> translation, sqlite3_stmt *statement)
    : m_connection(std::move(connection)), m_translation(std::move(translation)),
      m_statement(statement), m_columnCount(static_cast<int>(m_translation->columns.size()))
{}

Cursor::~Cursor()
{
    sqlite3_finalize(m_statement);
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
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    if (!text)
        return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column))};
}

double Cursor::asDateTime(int column) const
{
    checkColumn(column);
    // Dates are stored as ISO text: read them without going through a Variant.
    const std::string_view stored = text(column);
    if (stored.empty())
        return 0;
    if (double days = 0; readStoredDate(stored, days))
        return days;
    if (const auto dt = parseIsoText(stored))
        return toDayCount(*dt);
    return value(column).toDateTime();
}

double Cursor::asDouble(int column) const
{
    checkColumn(column);
    // NULL reads as 0; a number stored as text is converted by SQLite.
    return sqlite3_column_double(m_statement, column);
}

} // namespace erpdb
