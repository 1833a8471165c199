#pragma once

#include "sql_data_set.h"

#include <QTableView>

namespace ui {

// Model role that carries a column's field name in the horizontal header;
// the display text is the column's title.
inline constexpr int FieldNameRole = Qt::UserRole + 1;

// The data-aware grid of the windows: a table view over a query's rows
// whose column titles can be clicked and whose selected column follows the
// Enter key. Without rows it shows the localized no-data text, if any.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);

    int selectedColumn() const;
    void setSelectedColumn(int column);
    // One column to the right; from the last back to the first.
    void selectNextColumn();
    // The field behind a column: the header's FieldNameRole, else its title.
    QString fieldName(int column) const;

    // The query behind the grid's rows (not owned); none by default.
    SqlDataSet *dataSet() const { return m_dataSet; }
    void setDataSet(SqlDataSet *dataSet) { m_dataSet = dataSet; }

signals:
    void titleClicked(int column);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SqlDataSet *m_dataSet = nullptr;
};

} // namespace ui
