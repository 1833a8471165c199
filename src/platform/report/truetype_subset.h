#pragma once
#include <QByteArray>
#include <QList>
#include <QRawFont>
namespace rpt {
QByteArray trueTypeSubset(const QRawFont &font, const QList<quint32> &glyphs);
}
