#include "page_painter.h"

#include "text_metrics.h"

#include <QPainter>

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
// measured to fit its box would overflow it on screen but not on paper.
void drawText(QPainter &painter, const QFont &font, const PageItem &item, const QRectF &r, double k)
{
    const double scale = k * mmPerInch / kLayoutDpi; // device units per layout pixel
    painter.save();
    painter.translate(r.topLeft());
    painter.scale(scale, scale);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(item.color));
    // The model already fitted the text; a whole value wider than its box
    // (see text_fit.h) is drawn whole rather than clipped.
    painter.drawText(QRectF(0, 0, r.width() / scale, r.height() / scale),
                     item.align | Qt::AlignTop | Qt::TextDontClip, item.text);
    painter.restore();
}

} // namespace

void paintPage(QPainter &painter, const Document &document, const Page &page, double k)
{
    // Fonts in points resolve against the painter's device resolution.
    const double deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    std::vector<QFont> fonts;
    fonts.reserve(document.fonts().size());
    for (const FontStyle &style : document.fonts())
        fonts.push_back(layoutFont(style, deviceDpi));
    for (const PageItem &item : page.items) {
        const QRectF r = scaled(item.rect, k);
        switch (item.kind) {
        case PageItem::Kind::Text:
            if (!item.text.isEmpty())
                drawText(painter, fonts[item.font], item, r, k);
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
}

} // namespace rpt
