/*
 * A table view that selects single cells, so the current cell also tells the selected column.
 * Header clicks are passed on as titleClicked, and painting adds a hint when there are no rows.
 */
#include "data_grid.h"

#include "control_text_localizer.h"

#include <QHeaderView>
#include <QPainter>

namespace ui {

DataGrid::DataGrid(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::titleClicked);
}

int DataGrid::selectedColumn() const
{
    // Without a current cell this gives 0, so selectNextColumn() then goes to column 1 if there is
    // one.
    return currentIndex().isValid() ? currentIndex().column() : 0;
}

void DataGrid::setSelectedColumn(int column)
{
    if (!model())
        return;
    // Stays on the current row, so only the column changes.
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    setCurrentIndex(model()->index(row, column));
}

void DataGrid::selectNextColumn()
{
    if (!model() || model()->columnCount() == 0)
        return;
    const int next = selectedColumn() + 1;
    setSelectedColumn(next >= model()->columnCount() ? 0 : next);
}

QString DataGrid::fieldName(int column) const
{
    if (!model())
        return {};
    const QVariant name = model()->headerData(column, Qt::Horizontal, FieldNameRole);
    if (name.isValid())
        return name.toString();
    return model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void DataGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (model() && model()->rowCount() > 0)
        return;
    const QString text = controlText(QStringLiteral("GridNoDataText"), {});
    if (text.isEmpty())
        return;
    // A scroll area's contents are painted on its viewport, so the painter must open there and not
    // on the grid itself.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect(), Qt::AlignCenter, text);
}

} // namespace ui
