/*
 * Paints the two pixmaps in code, each at the size asked for: a call makes a new pixmap, fills it,
 * then paints over it from back to front.
 */
#include "error_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap errorDialogBackground(const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A band down the left side and a thin navy frame around the card.
    QLinearGradient band(0, 0, 0, size.height());
    band.setColorAt(0, QColor(0x1f, 0x3b, 0x73));
    band.setColorAt(1, QColor(0x4a, 0x6f, 0xb5));
    painter.fillRect(QRect(0, 0, 140, size.height()), band);
    painter.setPen(QPen(QColor(0x1f, 0x3b, 0x73), 2));
    // The pen is 2 wide and centred on the path, so an inset of 1 keeps the whole frame inside the
    // pixmap.
    painter.drawRect(QRectF(1, 1, size.width() - 2, size.height() - 2));
    painter.setPen(Qt::white);
    QFont font("Liberation Sans", 15, QFont::Bold);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 140, size.height()), Qt::AlignCenter, QStringLiteral("Atenção"));
    return pixmap;
}

QPixmap errorDialogIcon(const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    QPainterPath triangle;
    triangle.moveTo(w / 2, 2);
    triangle.lineTo(w - 2, h - 4);
    triangle.lineTo(2, h - 4);
    triangle.closeSubpath();
    painter.fillPath(triangle, QColor(0xf2, 0xb1, 0x1b));
    painter.setPen(QPen(QColor(0x80, 0x50, 0x00), 2));
    painter.drawPath(triangle);
    // Without this the brown outline pen would also edge the bar and the dot.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // At a height of 57 the bar runs from 17.1 to about 37, and the dot centres near 43.9.
    painter.drawRoundedRect(QRectF(w / 2 - 3, h * 0.3, 6, h * 0.35), 2, 2);
    painter.drawEllipse(QPointF(w / 2, h * 0.77), 3.5, 3.5);
    return pixmap;
}
