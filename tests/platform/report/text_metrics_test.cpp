#include "platform/report/text_metrics.h"

#include <QFontMetricsF>
#include <QImage>
#include <gtest/gtest.h>

using namespace rpt;

// Widths are kept, and those of number-like texts summed from their
// characters: every one must still be the width shaping gives, long after
// the first texts of a font were checked against it.
TEST(TextMetrics, KeptAndComposedWidthsAreTheShapedOnes)
{
    QImage device(1, 1, QImage::Format_ARGB32);
    const int dotsPerMeter = int(kLayoutDpi / 0.0254 + 0.5);
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    const FontStyle fonts[] = {
        {"Arial", 7}, {"Arial", 9, true}, {"Arial", 8, true, true}, {"Arial", 14}};
    for (const FontStyle &font : fonts) {
        SCOPED_TRACE(font.size);
        const QFontMetricsF shaped(toQFont(font), &device);
        QStringList texts = {"Fraldinha Bovina Resfriada", "Total do Pedido:", "L 12/7-A"};
        for (int i = 0; i < 300; ++i)
            texts << QString::number(9000000 + i * 7919)
                  << QStringLiteral("%1,%2").arg(i).arg(i % 1000, 3, 10, QChar('0'))
                  << QStringLiteral("05/12/2026 %1:%2:07")
                         .arg(i % 24, 2, 10, QChar('0'))
                         .arg(i % 60, 2, 10, QChar('0'))
                  << QStringLiteral("-1.%1 ").arg(i);
        for (int round = 0; round < 2; ++round) // measured, then kept
            for (const QString &text : texts)
                ASSERT_DOUBLE_EQ(TextMetrics::width(font, text),
                                 shaped.horizontalAdvance(text) * 25.4 / kLayoutDpi)
                    << text.toStdString();
    }
}
