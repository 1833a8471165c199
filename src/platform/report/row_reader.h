// Forward reading of a data source with one row of look-ahead: the current
// row is a copy, the source already stands on the next one, so a group
// break is seen before the group's last row is left.
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <vector>

namespace rpt {

class DataSource;

class RowReader {
public:
    explicit RowReader(DataSource *source);

    bool open();
    void advance();
    bool hasRow() const { return m_hasRow; }
    // Past the end the last row stays current, so that a summary band (or a
    // page footer) still shows its values; false only when no row was read.
    bool hasLastRow() const { return m_hasLastRow; }
    bool hasNext() const { return m_hasNext; }

    // Field position by name without regard to case; throws
    // std::runtime_error naming the field when the dataset lacks it.
    int index(const QString &field) const;
    int findIndex(const QString &field) const;

    const QVariant &value(int field) const { return m_current[field]; }
    const QVariant &nextValue(int field) const { return m_next[field]; }
    QString displayText(int field) const;

private:
    void read(std::vector<QVariant> &row);

    DataSource *m_source;
    std::vector<QVariant> m_current;
    std::vector<QVariant> m_next;
    bool m_hasRow = false;
    bool m_hasLastRow = false;
    bool m_hasNext = false;
    mutable QHash<QString, int> m_indexes;
    int m_fieldCount = 0;
};

} // namespace rpt
