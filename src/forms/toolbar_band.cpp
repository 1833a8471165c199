/*
 * Builds the white strip at the top of a window from a margin, a tool bar for the buttons and a
 * rule at the foot. The constructor only creates these parts; resizeEvent places them from the
 * band's size and m_toolBarHeight. Buttons are children of the tool bar, so their coordinates
 * start below the margin.
 */
#include "toolbar_band.h"

#include "platform/ui/speed_button.h"

#include <QPainter>

namespace {

// A bevel that shows only its bottom edge: a shadow line over a light one.
class BottomRule : public QFrame {
public:
    explicit BottomRule(QWidget *parent) : QFrame(parent) {}

protected:
    // In the standard height of 3 the shadow takes row 1 and the light line row 2; row 0 stays
    // unpainted.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, height() - 2, width() - 1, height() - 2);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
};

void makeWhite(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Button, Qt::white);
    widget->setPalette(palette);
    // Without this a plain child widget would not paint its own Window color.
    widget->setAutoFillBackground(true);
}

const QColor kNavy(0, 0, 128);

} // namespace

QFont windowFont()
{
    // The layouts were drawn for this bitmap font; where it is missing the
    // metric-compatible sans serif stands in.
    static const bool substituted = [] {
        // insertSubstitutions appends to the font's list, so the static initializer keeps repeated
        // calls from growing it.
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
        return true;
    }();
    (void)substituted;
    return QFont(QStringLiteral("MS Sans Serif"), 8);
}

ToolbarBand::ToolbarBand(QWidget *window) : QFrame(window)
{
    setObjectName(QStringLiteral("Panel_ToolBar"));
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(Height);
    makeWhite(this);

    Panel_TopToolBar = new QFrame(this);
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    makeWhite(Panel_TopToolBar);

    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    makeWhite(ToolBar1);

    Bevel_Panel = new BottomRule(this);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
}

ui::SpeedButton *ToolbarBand::addButton(const QString &name, int left, const QString &caption,
                                        const QString &hint, int width, int height)
{
    auto *button = new ui::SpeedButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    // A standard button fills rows 0 to 25 of the 30-pixel tool bar, clear of the rule.
    button->setGeometry(left, 0, width, height);
    QFont font = windowFont();
    font.setBold(true);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, kNavy);
    button->setPalette(palette);
    return button;
}

void ToolbarBand::setToolBarHeight(int height)
{
    // Stored before the height changes, because the resize that follows reads it.
    m_toolBarHeight = height;
    // Height already includes the standard tool bar, so only the difference is added: 44 gives 37
    // + 44 - 30 = 51.
    setFixedHeight(Height + height - ToolBarHeight);
}

void ToolbarBand::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    Panel_TopToolBar->setGeometry(0, 0, width(), TopMargin);
    ToolBar1->setGeometry(0, TopMargin, width(), m_toolBarHeight);
    // The rule sits over the last pixels of the tool bar, at the band's foot.
    Bevel_Panel->setGeometry(0, height() - RuleHeight, width(), RuleHeight);
    // In a standard band the tool bar covers rows 5 to 34 and the rule rows 34 to 36; raising
    // keeps the rule in front where they meet.
    Bevel_Panel->raise();
}
