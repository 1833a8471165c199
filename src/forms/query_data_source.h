// The report engine reading database queries: a query's fetched rows, or a
// forward-only cursor over its statement for long results.
#pragma once

#include "platform/report/data_source.h"

#include <QHash>
#include <QVariant>
#include <memory>

namespace erpdb {
class Cursor;
class Query;
class Variant;
} // namespace erpdb

// A database value as the report engine and the grids take it: numbers as
// double, dates as QDateTime, texts as QString, NULL as a null QVariant.
QVariant toQVariant(const erpdb::Variant &value);

// The rows of an open query. Moving through the report moves the query; the
// fields' display formats give the texts of items that have none.
class QueryDataSource : public rpt::DataSource {
public:
    explicit QueryDataSource(erpdb::Query &query) : m_query(query) {}

    QStringList fieldNames() const override;
    bool first() override;
    bool next() override;
    QVariant value(int field) const override;
    QString displayText(int field, const QVariant &value) const override;

private:
    erpdb::Query &m_query;
};

// The query's statement and parameters read through a forward-only cursor:
// every run of the report reads the rows again from the database and none
// is kept, so a long result costs no memory. Display formats are set here
// by field name, as the cursor has no fields to carry them.
class CursorDataSource : public rpt::DataSource {
public:
    explicit CursorDataSource(erpdb::Query &query);
    ~CursorDataSource() override;

    void setDisplayFormat(const QString &field, const QString &format);

    // Runs the statement now and reads its first row: false when there is
    // none. The next run of the report starts on that row instead of running
    // the statement again.
    bool open();
    // Releases the cursor and the database statement under it.
    void close();
    bool active() const { return m_cursor != nullptr; }
    // The statement has run and a row was read (by open() or by a run)
    // since it was opened.
    bool started() const { return m_cursor && (m_moved || m_primed); }

    QStringList fieldNames() const override;
    bool first() override;
    bool next() override;
    QVariant value(int field) const override;
    QString displayText(int field, const QVariant &value) const override;
    void release() override { close(); }

private:
    erpdb::Cursor &cursor() const;
    void columnFormats() const;

    erpdb::Query &m_query;
    // Opened on demand; a cursor not yet moved serves the next first().
    mutable std::unique_ptr<erpdb::Cursor> m_cursor;
    mutable bool m_moved = false;
    // open() read the first row (m_primedRow: there was one) and no run has
    // taken it yet.
    bool m_primed = false;
    bool m_primedRow = false;
    QHash<QString, QString> m_formats;   // lower-case field name -> format
    mutable QStringList m_columnFormats; // by the cursor's column index
};
