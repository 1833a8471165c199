// The engine's view of a dataset: read forward, one row at a time. The
// engine keeps a copy of the current row and reads the next one ahead to
// see group breaks, so a source never needs to go back.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace rpt {

class DataSource {
public:
    virtual ~DataSource() = default;

    virtual QStringList fieldNames() const = 0;
    // Goes to the first row (reading again from the start); false when empty.
    virtual bool first() = 0;
    // Goes to the next row; false past the last one.
    virtual bool next() = 0;
    virtual QVariant value(int field) const = 0;
    // The text a field shows when the layout gives no display format; a
    // dataset adapter overrides it to apply its fields' own formats.
    virtual QString displayText(int field, const QVariant &value) const;
    // A run that stops before the last row (cancelled, or failed) gives back
    // what the source holds open, a database cursor say, at once instead of
    // when its owner closes it.
    virtual void release() {}

    // Field position by name matched without regard to letter case; -1 if absent.
    int fieldIndex(const QString &name) const;
};

// Rows held in memory: tests and small fixed lists.
class MemoryDataSource : public DataSource {
public:
    MemoryDataSource(QStringList fields, std::vector<std::vector<QVariant>> rows = {});

    void append(std::vector<QVariant> row) { m_rows.push_back(std::move(row)); }
    // A display format per field, as a dataset gives its fields.
    void setDisplayFormat(const QString &field, const QString &format);

    QStringList fieldNames() const override { return m_fields; }
    bool first() override;
    bool next() override;
    QVariant value(int field) const override;
    QString displayText(int field, const QVariant &value) const override;

private:
    QStringList m_fields;
    QStringList m_formats;
    std::vector<std::vector<QVariant>> m_rows;
    std::size_t m_pos = 0;
};

} // namespace rpt
