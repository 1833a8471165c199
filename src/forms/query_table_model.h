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
}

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
// header with the field names under ui::FieldNameRole. The rows are read
// when the model is refreshed; opening the query through dataSet() does it.
class QueryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryTableModel(erpdb::Query &query, QObject *parent = nullptr);

    // The query as a grid's data set; reopening it refreshes the model.
    QueryDataSet *dataSet() { return &m_dataSet; }
    // Reads the query's rows again (none when it is closed) and leaves the
    // query on its first row.
    void refresh();
    // Shows the model in `grid` and gives the grid the query to sort.
    void attach(ui::DataGrid *grid);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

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

    QueryDataSet m_dataSet;
    std::vector<Column> m_columns;
    std::vector<std::vector<Cell>> m_rows;
};
