/*
 * Supplies toolbar pictures as icons that are painted on demand instead of loaded from images.
 * toolbarGlyph wraps the chosen glyph in a GlyphEngine, which QIcon asks for a painting or a
 * pixmap in the size and mode it needs. The engine maps the target to the drawing grid and calls
 * the matching draw function. Those functions use fixed coordinates and leave their last pen and
 * brush set, which is harmless because paint() saves and restores the painter.
 */
#include "toolbar_glyphs.h"

#include "platform/ui/speed_button.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor kInk(60, 60, 60);
const QColor kSteel(120, 125, 135);
const QColor kGreen(40, 150, 60);
const QColor kPaper(Qt::white);

// Each glyph is drawn on a 32 x 32 grid; the painter scales it.
void drawPage(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setPen(QPen(kSteel, 1));
    // For the page of drawPreview, top 2.5 and bottom 25.5, the lines fall at 6.5, 9.5 and so on
    // to 21.5, inset 3 units at each side.
    for (qreal y = r.top() + 4; y < r.bottom() - 2; y += 3)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

void drawPreview(QPainter &p)
{
    drawPage(p, QRectF(4.5, 2.5, 17, 23));
    p.setPen(QPen(kInk, 2.5));
    p.setBrush(QColor(200, 225, 255, 200));
    // The brush is slightly translucent, so the page's lines show through the lens. The handle
    // starts at (24, 23), about 7.1 units from the center and so just outside the 6.5 radius.
    p.drawEllipse(QPointF(19, 18), 6.5, 6.5);
    p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24, 23), QPointF(29, 28));
}

void drawPrint(QPainter &p)
{
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kPaper);
    // The order makes the overlaps: the body hides the lower edge of this sheet, and the sheet
    // coming out is drawn over the body.
    p.drawRect(QRectF(9.5, 3.5, 13, 10)); // paper in
    p.setBrush(kSteel);
    p.drawRoundedRect(QRectF(3.5, 12.5, 25, 11), 2, 2); // body
    p.setBrush(kPaper);
    p.drawRect(QRectF(8.5, 19.5, 15, 9)); // paper out
    p.setPen(QPen(kInk, 1));
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 26), QPointF(18, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 200, 80));
    p.drawEllipse(QPointF(24.5, 16), 1.5, 1.5);
}

void drawExport(QPainter &p)
{
    drawPage(p, QRectF(3.5, 2.5, 17, 23));
    QPainterPath arrow;
    // The shaft starts inside the page, whose right edge is at 20.5, so the arrow seems to leave
    // it. Shaft (16 to 23) and head (11 to 28) share the tip's center line, 19.5.
    arrow.moveTo(14, 16);
    arrow.lineTo(22, 16);
    arrow.lineTo(22, 11);
    arrow.lineTo(30, 19.5);
    arrow.lineTo(22, 28);
    arrow.lineTo(22, 23);
    arrow.lineTo(14, 23);
    arrow.closeSubpath();
    p.setPen(QPen(kGreen.darker(), 1));
    p.setBrush(kGreen);
    p.drawPath(arrow);
}

void drawSend(QPainter &p)
{
    const QRectF envelope(2.5, 7.5, 27, 18);
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(255, 245, 210));
    p.drawRect(envelope);
    // Both flap lines end at x = 16, the middle of the envelope (2.5 + 27 / 2).
    p.drawLine(envelope.topLeft(), QPointF(16, 18));
    p.drawLine(envelope.topRight(), QPointF(16, 18));
}

void drawExit(QPainter &p)
{
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(170, 110, 60));
    p.drawRect(QRectF(5.5, 3.5, 14, 25)); // door
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 200, 80));
    p.drawEllipse(QPointF(16.5, 16), 1.3, 1.3); // knob
    QPainterPath arrow;
    arrow.moveTo(19, 13);
    arrow.lineTo(24, 13);
    arrow.lineTo(24, 9);
    arrow.lineTo(30, 16);
    arrow.lineTo(24, 23);
    arrow.lineTo(24, 19);
    arrow.lineTo(19, 19);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(150, 20, 20), 1));
    p.setBrush(QColor(210, 40, 40));
    p.drawPath(arrow);
}

// A list whose rows are all ticked.
void drawSelectAll(QPainter &p)
{
    drawPage(p, QRectF(3.5, 2.5, 25, 27));
    p.setPen(QPen(kGreen.darker(), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (qreal y : {9.0, 17.0, 25.0}) {
        // For y = 9 the tick runs from (8, 7) down to (11, 10) and up to (17, 4). The strokes are
        // separate lines, so the round caps are what closes the corner.
        p.drawLine(QPointF(8, y - 2), QPointF(11, y + 1));
        p.drawLine(QPointF(11, y + 1), QPointF(17, y - 5));
    }
}

void drawConfirm(QPainter &p)
{
    p.setPen(QPen(kGreen.darker(), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(5, 17), QPointF(13, 25));
    p.drawLine(QPointF(13, 25), QPointF(27, 7));
}

// Draws the glyph at the size asked for, so it is never a blurred bitmap.
class GlyphEngine : public QIconEngine {
public:
    explicit GlyphEngine(ToolbarGlyph glyph) : m_glyph(glyph) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        // A 16 x 16 target scales by 0.5, pen widths included; a target that is not square
        // stretches the glyph.
        painter->scale(rect.width() / 32.0, rect.height() / 32.0);
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.4);
        // A new ToolbarGlyph value needs its case here, or its icon stays blank.
        switch (m_glyph) {
        case ToolbarGlyph::Preview: drawPreview(*painter); break;
        case ToolbarGlyph::Print: drawPrint(*painter); break;
        case ToolbarGlyph::Export: drawExport(*painter); break;
        case ToolbarGlyph::Send: drawSend(*painter); break;
        case ToolbarGlyph::Exit: drawExit(*painter); break;
        case ToolbarGlyph::SelectAll: drawSelectAll(*painter); break;
        case ToolbarGlyph::Confirm: drawConfirm(*painter); break;
        }
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new QPixmap starts with undefined content, which would show around the glyph.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // QIcon calls this when a shared icon must get an engine of its own, and owns the result.
    QIconEngine *clone() const override { return new GlyphEngine(m_glyph); }

private:
    ToolbarGlyph m_glyph;
};

} // namespace

QIcon toolbarGlyph(ToolbarGlyph glyph)
{
    // The icon takes ownership of the engine.
    return QIcon(new GlyphEngine(glyph));
}

void showToolbarGlyph(ui::SpeedButton *button, ToolbarGlyph glyph)
{
    // The glyph above the caption, small enough for both in a 26-pixel
    // button; a taller button shows it at its full size.
    constexpr int smallGlyph = 11;
    constexpr int fullGlyph = 24;
    constexpr int tallButton = 40;
    // The height is read now, so the button needs its final geometry before this call: 26 gives an
    // 11-pixel glyph, 40 or more gives 24.
    const int glyphSize = button->height() >= tallButton ? fullGlyph : smallGlyph;
    button->setIcon(toolbarGlyph(glyph));
    button->setIconSize(QSize(glyphSize, glyphSize));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The style's own margins would leave the caption no room.
    button->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; }"));
}
