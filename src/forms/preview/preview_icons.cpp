#include "preview_icons.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace {

QIcon printerIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9.5, 3.5, 13, 10)); // paper in
    p.setBrush(QColor(120, 125, 135));
    p.drawRoundedRect(QRectF(3.5, 12.5, 25, 11), 2, 2); // body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8.5, 19.5, 15, 9)); // paper out
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 26), QPointF(18, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 200, 80));
    p.drawEllipse(QPointF(24.5, 16), 1.5, 1.5);
    return QIcon(pixmap);
}

} // namespace

QIcon previewIcon(PreviewIcon icon)
{
    QStyle *style = QApplication::style();
    switch (icon) {
    case PreviewIcon::Close: return style->standardIcon(QStyle::SP_DialogCloseButton);
    case PreviewIcon::Print: return printerIcon();
    case PreviewIcon::First: return style->standardIcon(QStyle::SP_MediaSkipBackward);
    case PreviewIcon::Prior: return style->standardIcon(QStyle::SP_ArrowLeft);
    case PreviewIcon::Next: return style->standardIcon(QStyle::SP_ArrowRight);
    case PreviewIcon::Last: return style->standardIcon(QStyle::SP_MediaSkipForward);
    }
    return {};
}
