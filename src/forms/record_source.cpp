/*
 * Gives the spreadsheet exports one way to walk records, whether they come from an open query or
 * from a cursor. Field types of either origin are reduced to three kinds, which tell the export
 * which read to use. A walk begins with first() and continues with next(), and the field reads
 * apply to the record reached last. The query variant shares its position with other users of the
 * same query; the cursor variant has its own.
 */
#include "record_source.h"

#include "db/cursor.h"
#include "db/display_format.h"
#include "db/query.h"

namespace {

RecordSource::Kind kindOf(erpdb::FieldType type)
{
    switch (type) {
    case erpdb::FieldType::Float: return RecordSource::Kind::Number;
    case erpdb::FieldType::DateTime: return RecordSource::Kind::DateTime;
    // Types not named here are exported by their text.
    default: return RecordSource::Kind::Other;
    }
}

RecordSource::Kind kindOf(erpdb::SqlType type)
{
    switch (type) {
    case erpdb::SqlType::Number: return RecordSource::Kind::Number;
    case erpdb::SqlType::Date: return RecordSource::Kind::DateTime;
    default: return RecordSource::Kind::Other;
    }
}

} // namespace

// --- QueryRecords

int QueryRecords::fieldCount() const
{
    return m_query.fieldCount();
}

std::string QueryRecords::displayName(int field) const
{
    return m_query.fields(field).displayName();
}

RecordSource::Kind QueryRecords::kind(int field) const
{
    return kindOf(m_query.fields(field).dataType());
}

bool QueryRecords::first()
{
    m_query.first();
    return !m_query.eof();
}

bool QueryRecords::next()
{
    m_query.next();
    return !m_query.eof();
}

bool QueryRecords::isNull(int field) const
{
    return m_query.fields(field).isNull();
}

double QueryRecords::number(int field) const
{
    return m_query.fields(field).asFloat();
}

double QueryRecords::dateTime(int field) const
{
    return m_query.fields(field).asDateTime();
}

std::string QueryRecords::text(int field) const
{
    return m_query.fields(field).asString();
}

std::string QueryRecords::displayText(int field) const
{
    return m_query.fields(field).displayText();
}

// --- CursorRecords

CursorRecords::CursorRecords(erpdb::Query &query) : m_query(query), m_cursor(query.openCursor())
{
    // The kinds are worked out once and kept when first() reopens the cursor, so the statement
    // must keep its columns while this object is in use.
    for (const auto &column : m_cursor->columns())
        m_kinds.push_back(kindOf(column.type));
}

// Defined here because the unique_ptr needs the complete Cursor type to delete it.
CursorRecords::~CursorRecords() = default;

int CursorRecords::fieldCount() const
{
    return m_cursor->columnCount();
}

std::string CursorRecords::displayName(int field) const
{
    return m_cursor->columns().at(static_cast<std::size_t>(field)).name;
}

RecordSource::Kind CursorRecords::kind(int field) const
{
    return m_kinds.at(static_cast<std::size_t>(field));
}

bool CursorRecords::first()
{
    // A forward-only cursor cannot go back, so a second walk runs the statement again. Only
    // first() sets m_moved, so a walk must start with it and not with next().
    if (m_moved)
        m_cursor = m_query.openCursor();
    m_moved = true;
    return m_cursor->next();
}

bool CursorRecords::next()
{
    return m_cursor->next();
}

bool CursorRecords::isNull(int field) const
{
    return m_cursor->isNull(field);
}

double CursorRecords::number(int field) const
{
    return m_cursor->asDouble(field);
}

double CursorRecords::dateTime(int field) const
{
    return m_cursor->asDateTime(field);
}

std::string CursorRecords::text(int field) const
{
    const erpdb::Variant value = m_cursor->value(field);
    // Only floating values can carry a decimal separator, so they alone go through formatNumber().
    if (value.type() == erpdb::Variant::Type::Float)
        return erpdb::formatNumber(value.toDouble());
    return value.toString();
}
