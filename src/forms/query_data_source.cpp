/*
 * Feeds rows to a report engine in two ways: by moving an open query over its rows, or by pulling
 * them from a cursor. In both, a run starts with first(), goes on with next() until it gives
 * false, and reads fields by index in between. The cursor side hangs on m_moved and m_primed,
 * which decide whether the cursor at hand can still start a run or must be opened again.
 */
#include "query_data_source.h"

#include "db/cursor.h"
#include "db/query.h"
#include "platform/core/date_format.h"
#include "platform/report/display_format.h"

#include <QDateTime>

QVariant toQVariant(const erpdb::Variant &value)
{
    using Type = erpdb::Variant::Type;
    switch (value.type()) {
    case Type::Empty:
    case Type::Null: return {};
    // Integers become doubles too, which is exact only up to 2^53 in magnitude.
    case Type::Integer:
    case Type::Float: return value.toDouble();
    case Type::DateTime: return ui::dayCountToDateTime(value.toDateTime());
    case Type::String: return QString::fromStdString(value.toString());
    case Type::Bytes: {
        const auto &bytes = value.bytes();
        // This QByteArray constructor copies the bytes, so the result does not depend on `value`
        // staying alive.
        return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    }
    }
    return {};
}

// --- QueryDataSource

QStringList QueryDataSource::fieldNames() const
{
    QStringList names;
    for (int i = 0; i < m_query.fieldCount(); ++i)
        names << QString::fromStdString(m_query.fields(i).fieldName());
    return names;
}

bool QueryDataSource::first()
{
    m_query.first();
    return !m_query.eof();
}

bool QueryDataSource::next()
{
    m_query.next();
    return !m_query.eof();
}

QVariant QueryDataSource::value(int field) const
{
    return toQVariant(m_query.fields(field).asVariant());
}

QString QueryDataSource::displayText(int field, const QVariant &value) const
{
    return rpt::formatValue(value, QString::fromStdString(m_query.fields(field).displayFormat()));
}

// --- CursorDataSource

CursorDataSource::CursorDataSource(erpdb::Query &query) : m_query(query) {}

CursorDataSource::~CursorDataSource() = default;

void CursorDataSource::setDisplayFormat(const QString &field, const QString &format)
{
    m_formats.insert(field.toLower(), format);
    if (m_cursor)
        columnFormats();
}

void CursorDataSource::columnFormats() const
{
    m_columnFormats.clear();
    // A column with no format set still gets an entry, so positions in the list match the cursor's
    // column indexes.
    for (const auto &column : m_cursor->columns())
        m_columnFormats << m_formats.value(QString::fromStdString(column.name).toLower());
}

erpdb::Cursor &CursorDataSource::cursor() const
{
    if (!m_cursor) {
        m_cursor = m_query.openCursor();
        columnFormats();
    }
    return *m_cursor;
}

bool CursorDataSource::open()
{
    close();
    m_primedRow = cursor().next();
    m_primed = true;
    return m_primedRow;
}

void CursorDataSource::close()
{
    m_cursor.reset();
    m_moved = false;
    m_primed = false;
}

QStringList CursorDataSource::fieldNames() const
{
    // A run asks for the names before its first row: after a finished run
    // the statement is read afresh, as it may have changed meanwhile.
    if (m_moved) {
        // The test is only whether the cursor has moved, so a call in the middle of a run would
        // lose the current row.
        m_cursor.reset();
        m_moved = false;
    }
    QStringList names;
    for (const auto &column : cursor().columns())
        names << QString::fromStdString(column.name);
    return names;
}

bool CursorDataSource::first()
{
    // The cursor already stands on this row, so calling next() here would skip it. Clearing
    // m_primed makes a second first() reopen the cursor.
    if (m_primed) {
        m_primed = false;
        m_moved = true;
        return m_primedRow;
    }
    if (m_moved)
        m_cursor.reset();
    m_moved = true;
    return cursor().next();
}

bool CursorDataSource::next()
{
    m_primed = false;
    m_moved = true;
    return cursor().next();
}

QVariant CursorDataSource::value(int field) const
{
    return toQVariant(cursor().value(field));
}

QString CursorDataSource::displayText(int field, const QVariant &value) const
{
    // Opening the cursor is what fills m_columnFormats, so it must come before the lookup.
    cursor();
    return rpt::formatValue(value, m_columnFormats.value(field));
}
