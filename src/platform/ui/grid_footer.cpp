/*
 * Paints summary texts under the columns of a table view. setText stores a text by column number
 * and asks for a repaint, and paintEvent reads the column positions from the grid's header each
 * time, so no geometry is kept here. Resizing, scrolling or a new header layout therefore only
 * needs another repaint. The grid must exist for as long as the footer is painted or measured.
 */
#include "grid_footer.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace ui {

namespace {
constexpr int kTextPadding = 3;
}

GridFooter::GridFooter(QTableView *grid, QWidget *parent) : QWidget(parent), m_grid(grid)
{
    setObjectName(grid->objectName() + QStringLiteral("Footer"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    const auto repaint = [this] { update(); };
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, repaint);
    connect(grid->horizontalHeader(), &QHeaderView::geometriesChanged, this, repaint);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

void GridFooter::setText(int column, const QString &text)
{
    m_texts.insert(column, text);
    update();
}

QSize GridFooter::sizeHint() const
{
    return {m_grid->sizeHint().width(), fontMetrics().height() + 2 * kTextPadding};
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.setPen(palette().color(QPalette::ButtonText));
    const QHeaderView *header = m_grid->horizontalHeader();
    // Columns start where the grid's frame and row header end.
    int origin = m_grid->frameWidth();
    if (m_grid->verticalHeader()->isVisible())
        origin += m_grid->verticalHeader()->width();
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
        // A text for a column that is absent or hidden is kept and skipped, and is drawn once the
        // header shows that column.
        if (it.key() >= header->count() || header->isSectionHidden(it.key()))
            continue;
        // The viewport position already allows for scrolling. With a frame of 1, a row header of
        // 20 and a section 80 wide at 100, the cell starts at 121 and its text area at 124, 74
        // wide.
        const QRect cell(origin + header->sectionViewportPosition(it.key()), 0,
                         header->sectionSize(it.key()), height());
        painter.drawText(cell.adjusted(kTextPadding, 0, -kTextPadding, 0),
                         Qt::AlignRight | Qt::AlignVCenter, it.value());
    }
}

} // namespace ui
