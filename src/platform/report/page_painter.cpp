#include "page_painter.h"

#include "text_metrics.h"

#include <QPainter>

namespace rpt {

namespace {

// Points to millimetres: a point is 1/72 inch.
constexpr double mmPerPoint = 25.4 / 72.0;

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

} // namespace

void paintPage(QPainter &painter, const Document &document, const Page &page, double k)
{
    std::vector<QFont> fonts;
    fonts.reserve(document.fonts().size());
    for (const FontStyle &style : document.fonts())
        fonts.push_back(toQFont(style));
    for (const PageItem &item : page.items) {
        const QRectF r = scaled(item.rect, k);
        switch (item.kind) {
        case PageItem::Kind::Text:
            if (item.text.isEmpty())
                break;
            painter.setFont(fonts[item.font]);
            painter.setPen(QColor::fromRgba(item.color));
            painter.drawText(r, item.align | Qt::AlignTop, item.text);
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
