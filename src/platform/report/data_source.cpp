/*
 * Rows are walked with a single position that rests at the row count once they run out. A field
 * number is a place in the field list, and it indexes the row's cells and the display formats
 * alike.
 */
#include "data_source.h"

#include "display_format.h"

namespace rpt {

QString DataSource::displayText(int, const QVariant &value) const
{
    return formatValue(value, {});
}

int DataSource::fieldIndex(const QString &name) const
{
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

MemoryDataSource::MemoryDataSource(QStringList fields, std::vector<std::vector<QVariant>> rows)
    : m_fields(std::move(fields)), m_rows(std::move(rows))
{
    for (int i = 0; i < m_fields.size(); ++i)
        m_formats << QString();
}

void MemoryDataSource::setDisplayFormat(const QString &field, const QString &format)
{
    if (const int i = fieldIndex(field); i >= 0)
        m_formats[i] = format;
}

bool MemoryDataSource::first()
{
    m_pos = 0;
    return !m_rows.empty();
}

bool MemoryDataSource::next()
{
    // The position stops at the row count, so further calls keep returning false and value() keeps
    // giving an empty QVariant.
    if (m_pos < m_rows.size())
        ++m_pos;
    return m_pos < m_rows.size();
}

QVariant MemoryDataSource::value(int field) const
{
    // A row may be shorter than the field list; its missing cells read as empty.
    if (m_pos >= m_rows.size() || field < 0 || field >= int(m_rows[m_pos].size()))
        return {};
    return m_rows[m_pos][field];
}

QString MemoryDataSource::displayText(int field, const QVariant &value) const
{
    return formatValue(value,
                       field >= 0 && field < m_formats.size() ? m_formats[field] : QString());
}

} // namespace rpt
