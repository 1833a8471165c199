/*
 * Puts a flat proxy between a source model and a grid: rows pass through one to one, while columns
 * are picked by field name. mapColumns looks the names up in the source's header and fills
 * m_sourceColumns, which mapToSource and mapFromSource then read. It has to run again whenever the
 * columns, the source or the source's structure change, and does so inside a model reset, before
 * views read the model again. showColumns joins proxy and grid and sets the column widths after
 * each reset.
 */
#include "grid_columns.h"

#include "data_grid.h"

#include <QHeaderView>
#include <QTableView>

namespace ui {

GridColumnsModel::GridColumnsModel(std::vector<GridColumn> columns, QObject *parent)
    : QAbstractProxyModel(parent), m_columns(std::move(columns)),
      m_sourceColumns(m_columns.size(), -1)
{}

// With a field shown in several columns, the first of them is returned.
int GridColumnsModel::columnOfField(const QString &field) const
{
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void GridColumnsModel::setColumns(std::vector<GridColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    // Keeps one entry for each column; mapColumns and mapToSource index this vector by column
    // position and rely on equal sizes.
    m_sourceColumns.assign(m_columns.size(), -1);
    mapColumns();
    endResetModel();
}

void GridColumnsModel::setSourceModel(QAbstractItemModel *source)
{
    beginResetModel();
    // Without this the former source would go on resetting the model after it was replaced.
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        // Each "about to" signal of the source opens a reset and its matching "done" signal closes
        // it, so the two must stay paired. A reset makes views drop their selection and current
        // cell, even when a single row was inserted.
        const auto begin = [this] { beginResetModel(); };
        const auto end = [this] {
            mapColumns();
            endResetModel();
        };
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, begin);
        connect(source, &QAbstractItemModel::modelReset, this, end);
        connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, begin);
        connect(source, &QAbstractItemModel::layoutChanged, this, end);
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, begin);
        connect(source, &QAbstractItemModel::rowsInserted, this, end);
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin);
        connect(source, &QAbstractItemModel::rowsRemoved, this, end);
        connect(source, &QAbstractItemModel::columnsAboutToBeInserted, this, begin);
        connect(source, &QAbstractItemModel::columnsInserted, this, end);
        connect(source, &QAbstractItemModel::columnsAboutToBeRemoved, this, begin);
        connect(source, &QAbstractItemModel::columnsRemoved, this, end);
        connect(source, &QAbstractItemModel::dataChanged, this, [this] {
            // The changed range is not translated: all cells are reported, which also covers a
            // field shown in several columns.
            if (rowCount() > 0)
                emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        });
    }
    mapColumns();
    endResetModel();
}

void GridColumnsModel::mapColumns()
{
    std::fill(m_sourceColumns.begin(), m_sourceColumns.end(), -1);
    const QAbstractItemModel *source = sourceModel();
    if (!source)
        return;
    // A field may show in several columns; each takes the first source
    // column of its name.
    for (int s = source->columnCount() - 1; s >= 0; --s) {
        const QString field = source->headerData(s, Qt::Horizontal, FieldNameRole).toString();
        for (std::size_t column = 0; column < m_columns.size(); ++column)
            if (m_columns[column].field.compare(field, Qt::CaseInsensitive) == 0)
                m_sourceColumns[column] = s;
    }
}

QModelIndex GridColumnsModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel())
        return {};
    // An entry of -1 gives an invalid source index, so a column whose field the source lacks still
    // shows its caption but has no source cell behind it.
    const int column = m_sourceColumns[std::size_t(proxyIndex.column())];
    return column < 0 ? QModelIndex() : sourceModel()->index(proxyIndex.row(), column);
}

QModelIndex GridColumnsModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    // Only the first column showing the source column is found. With m_sourceColumns {2, 0, 2},
    // source column 2 maps to column 0 and never to column 2; source column 1 is not shown and
    // gives an invalid index.
    for (std::size_t i = 0; i < m_sourceColumns.size(); ++i)
        if (m_sourceColumns[i] == sourceIndex.column())
            return index(sourceIndex.row(), int(i));
    return {};
}

QModelIndex GridColumnsModel::index(int row, int column, const QModelIndex &parent) const
{
    // The model is a table, so a valid parent has no children.
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex GridColumnsModel::parent(const QModelIndex &) const
{
    return {};
}

int GridColumnsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->rowCount();
}

int GridColumnsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractProxyModel::headerData(section, orientation, role);
    const GridColumn &column = m_columns[std::size_t(section)];
    switch (role) {
    case Qt::DisplayRole: return column.caption;
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignCenter);
    case FieldNameRole: return column.field;
    default: return {};
    }
}

GridColumnsModel *showColumns(QTableView *grid, QAbstractItemModel *source,
                              std::vector<GridColumn> columns)
{
    auto *model = new GridColumnsModel(std::move(columns), grid);
    model->setSourceModel(source);
    // The source is already set, so the grid finds rows and columns in place when it takes the
    // model.
    grid->setModel(model);
    // The header forgets its sections' sizes when the rows are reset.
    const auto applyWidths = [grid, model] {
        QHeaderView *header = grid->horizontalHeader();
        // A stretched last section would ignore the width given for it.
        header->setStretchLastSection(false);
        // Widths of 80, 0 and 60 in a header 300 pixels wide leave 160 for the middle column;
        // several zero widths share the rest.
        for (int i = 0; i < model->columnCount(); ++i) {
            const int width = model->columns()[std::size_t(i)].width;
            if (width > 0) {
                header->setSectionResizeMode(i, QHeaderView::Interactive);
                header->resizeSection(i, width);
            } else {
                header->setSectionResizeMode(i, QHeaderView::Stretch);
            }
        }
    };
    applyWidths();
    // Connected after setModel, so it runs after the header's own reset handling, which was
    // connected to the same signal earlier.
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, applyWidths);
    return model;
}

} // namespace ui
