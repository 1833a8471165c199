/*
 * Reads a data source one row ahead, so that m_hasNext tells whether the current row is the last
 * while it is still in use, and finds columns by field name in any case.
 */
#include "row_reader.h"

#include "data_source.h"

#include <stdexcept>

namespace rpt {

RowReader::RowReader(DataSource *source) : m_source(source)
{
    const QStringList names = source->fieldNames();
    m_fieldCount = int(names.size());
    for (int i = 0; i < names.size(); ++i)
        m_indexes.insert(names[i].toLower(), i);
}

void RowReader::read(std::vector<QVariant> &row)
{
    row.resize(m_fieldCount);
    for (int i = 0; i < m_fieldCount; ++i)
        row[i] = m_source->value(i);
}

bool RowReader::open()
{
    m_hasRow = m_source->first();
    m_hasLastRow = m_hasRow;
    m_hasNext = false;
    if (m_hasRow) {
        read(m_current);
        m_hasNext = m_source->next();
        if (m_hasNext)
            read(m_next);
    }
    return m_hasRow;
}

void RowReader::advance()
{
    m_hasRow = m_hasNext;
    // m_current is left alone at the end, so the last row's values remain for what prints after
    // it.
    if (!m_hasRow)
        return;
    // Swapping reuses both buffers; the old current row is overwritten by the next read.
    m_current.swap(m_next);
    m_hasNext = m_source->next();
    if (m_hasNext)
        read(m_next);
}

int RowReader::findIndex(const QString &field) const
{
    auto it = m_indexes.constFind(field);
    if (it != m_indexes.cend())
        return *it;
    // A spelling found this way is stored too, so the next lookup skips the lower-casing. Unknown
    // names give -1 and are not stored.
    const int i = m_indexes.value(field.toLower(), -1);
    if (i >= 0)
        m_indexes.insert(field, i);
    return i;
}

int RowReader::index(const QString &field) const
{
    const int i = findIndex(field);
    if (i < 0)
        throw std::runtime_error("Campo não encontrado no conjunto de dados: "
                                 + field.toStdString());
    return i;
}

QString RowReader::displayText(int field) const
{
    return m_source->displayText(field, m_current[field]);
}

} // namespace rpt
