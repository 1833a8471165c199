#include "page_painter.h"

#include "text_metrics.h"
#include "text_shapes.h"

#include <QPainter>

#include <optional>

namespace rpt {

namespace {

// Points to millimetres: a point is 1/72 inch.
constexpr double mmPerInch = 25.4;
constexpr double mmPerPoint = mmPerInch / 72.0;

QRectF scaled(const QRectF &r, double k)
{
    return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
}

QPen penFor(const PageItem &item, double k)
{
    if (!item.pen)
        return Qt::NoPen;
    QPen pen{QColor::fromRgba(item.color)};
    pen.setWidthF(std::max(0.0, item.penWidth * mmPerPoint * k));
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Draws a text as the page model measured it: laid out at kLayoutDpi in a
// coordinate system scaled down to the device. Laid out at the device's own
// size (a screen's 96 dpi), glyph advances round differently and a text
// measured to fit its box would overflow it on screen but not on paper. The
// model already fitted the text; a whole value wider than its box (see
// text_fit.h) is drawn whole rather than clipped.
void drawText(QPainter &painter, const QTransform &base, TextShapes &shapes, int fontSlot,
              const PageItem &item, const QRectF &r, double k)
{
    const double scale = k * mmPerInch / kLayoutDpi; // device units per layout pixel
    painter.setTransform(QTransform(scale, 0, 0, scale, r.x(), r.y()) * base);
    shapes.draw(painter, fontSlot, QRectF(0, 0, r.width() / scale, r.height() / scale), item.align,
                item.text);
}

} // namespace

void paintPage(QPainter &painter, const Document &document, const Page &page, double k,
               TextShapes *shapes)
{
    std::optional<TextShapes> pageShapes;
    if (!shapes)
        shapes = &pageShapes.emplace();
    // Fonts in points resolve against the painter's device resolution.
    const double deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    std::vector<int> fontSlots;
    fontSlots.reserve(document.fonts().size());
    for (const FontStyle &style : document.fonts())
        fontSlots.push_back(shapes->fontSlot(layoutFont(style, deviceDpi), painter.device()));
    const QTransform base = painter.transform();
    // Consecutive texts keep the text pen and leave the transform to the
    // next text; anything else gets the page's transform back first.
    bool textState = false;
    QRgb textPen = 0;
    for (const PageItem &item : page.items) {
        const QRectF r = scaled(item.rect, k);
        if (item.kind != PageItem::Kind::Text && textState) {
            painter.setTransform(base);
            textState = false;
        }
        switch (item.kind) {
        case PageItem::Kind::Text:
            if (item.text.isEmpty())
                break;
            if (!textState || textPen != item.color) {
                painter.setPen(QColor::fromRgba(item.color));
                textPen = item.color;
                textState = true;
            }
            drawText(painter, base, *shapes, fontSlots[std::size_t(item.font)], item, r, k);
            break;
        case PageItem::Kind::Line:
            painter.setPen(penFor(item, k));
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case PageItem::Kind::Shape:
            painter.setPen(penFor(item, k));
            painter.setBrush(item.filled ? QBrush(QColor::fromRgba(item.fill))
                                         : QBrush(Qt::NoBrush));
            switch (item.shape) {
            case ShapeKind::Rectangle: painter.drawRect(r); break;
            case ShapeKind::RoundRect: painter.drawRoundedRect(r, 10, 10, Qt::RelativeSize); break;
            case ShapeKind::Ellipse: painter.drawEllipse(r); break;
            }
            painter.setBrush(Qt::NoBrush);
            break;
        case PageItem::Kind::Image: painter.drawImage(r, document.image(item.image)); break;
        }
    }
    if (textState)
        painter.setTransform(base);
}

} // namespace rpt
