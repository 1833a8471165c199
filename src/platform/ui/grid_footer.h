#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

class QTableView;

namespace ui {

// The footer row of a grid: summary texts under chosen columns, right
// aligned in them, following the columns as they are resized or scrolled.
// It sits right under the grid, as wide as the grid.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    explicit GridFooter(QTableView *grid, QWidget *parent = nullptr);

    void setText(int column, const QString &text);
    QString text(int column) const { return m_texts.value(column); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTableView *m_grid;
    QHash<int, QString> m_texts;
};

} // namespace ui
