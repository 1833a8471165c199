#pragma once

#include <QAbstractProxyModel>
#include <QString>

class QTableView;

#include <vector>

namespace ui {

// A column of a grid bound to a field of the rows behind it.
struct GridColumn {
    QString field;   // matched without regard to case
    QString caption; // header text, centred
    int width = 0;   // pixels; 0 takes the room the other columns leave
};

// Shows chosen fields of a query model, in the given order, under the given
// captions; the other fields stay hidden. The source model's field names
// come from its header (FieldNameRole). Its changes are followed as whole
// resets, which is how the query models change.
class GridColumnsModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit GridColumnsModel(std::vector<GridColumn> columns, QObject *parent = nullptr);

    const std::vector<GridColumn> &columns() const { return m_columns; }
    // Binds the columns anew.
    void setColumns(std::vector<GridColumn> columns);
    // The position of a column by its field, or -1.
    int columnOfField(const QString &field) const;

    void setSourceModel(QAbstractItemModel *source) override;

    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void mapColumns();

    std::vector<GridColumn> m_columns;
    std::vector<int> m_sourceColumns; // -1: the source lacks the field
};

// Shows `source` in `grid` through a GridColumnsModel owned by the grid,
// with the columns' widths; returns the model.
GridColumnsModel *showColumns(QTableView *grid, QAbstractItemModel *source,
                              std::vector<GridColumn> columns);

} // namespace ui
