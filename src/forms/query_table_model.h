// A query shown in a data grid: the grid's view of the query's statement
// (so a window can sort it by a column) and a table model over its rows.
#pragma once

#include "platform/ui/sql_data_set.h"

#include <QAbstractTableModel>
#include <QVariant>
#include <functional>
#include <vector>

namespace erpdb {
class Query;
class Variant;
} // namespace erpdb

namespace ui {
class DataGrid;
}

// The statement of a query as lines a window may change, and its opening.
// `opened` runs after every open, also after a failed one (the query is
// closed then), before the error goes on.
class QueryDataSet : public ui::SqlDataSet {
public:
    explicit QueryDataSet(erpdb::Query &query, std::function<void()> opened = {})
        : m_query(query), m_opened(std::move(opened))
    {}

    erpdb::Query &query() const { return m_query; }

    QStringList sqlLines() const override;
    void setSqlLines(const QStringList &lines) override;
    void open() override;

private:
    erpdb::Query &m_query;
    std::function<void()> m_opened;
};

// The rows of a query as a grid shows them: the fields' display texts, the
// values under EditRole, numbers aligned right, the field titles in the
// header with the field names under ui::FieldNameRole. The model is
// refreshed when the query is opened through dataSet(). It takes the rows
// the query has read, and over a query that reads on demand it asks for
// them a block at a time as the grid scrolls, so a long result shows its
// first screen at once.
class QueryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Rows asked of the query at a time: more than a screen of a grid.
    static constexpr int RowsPerFetch = 100;

    explicit QueryTableModel(erpdb::Query &query, QObject *parent = nullptr);

    // The query as a grid's data set; reopening it refreshes the model.
    QueryDataSet *dataSet() { return &m_dataSet; }
    // Takes the query's rows again (none when it is closed) and leaves the
    // query on its first row. A failure to read empties the model and goes
    // on to the caller.
    void refresh();
    // Sets field `column` of row `row` in the rows the query has read, which
    // needs the query's cached updates: nothing reaches the database. The
    // grid shows the new value; the query's current row is kept.
    void setFieldValue(int row, int column, const erpdb::Variant &value);
    // Shows the model in `grid` and gives the grid the query to sort.
    void attach(ui::DataGrid *grid);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    // An error while reading goes to the application's exception handler:
    // the grid asks from its own events.
    void fetchMore(const QModelIndex &parent) override;

private:
    struct Column {
        QString name;
        QString title;
        bool number = false;
    };
    struct Cell {
        QString text;
        QVariant value;
    };

    // The cells of the rows after those the model holds, reading up to
    // `block` more from the query; the query's current row is kept.
    std::vector<std::vector<Cell>> nextRows(int block);

    QueryDataSet m_dataSet;
    std::vector<Column> m_columns;
    std::vector<std::vector<Cell>> m_rows;
};
