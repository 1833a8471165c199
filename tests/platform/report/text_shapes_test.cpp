// Texts shaped once draw exactly what QPainter::drawText draws for the same
// box and alignment, and the cache stays bounded on a run of unique texts.
#include "platform/report/text_metrics.h"
#include "platform/report/text_shapes.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace rpt;

namespace {

QImage page(double dpi)
{
    QImage image(900, 700, QImage::Format_RGB32);
    const int dotsPerMeter = int(dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    return image;
}

TEST(TextShapes, DrawTheSamePixelsAsDrawText)
{
    const struct {
        const char *name;
        FontStyle font;
        QString text;
        int align;
        double boxWidth; // pixels
    } cases[] = {
        {"left", {}, QStringLiteral("Conferência de Expedição"), Qt::AlignLeft, 600},
        // Number-like texts are composed from their characters' glyphs.
        {"right", {}, QStringLiteral("1.234.567,890"), Qt::AlignRight, 600},
        {"date and time", {}, QStringLiteral("05/11/2026 07:09"), Qt::AlignLeft, 600},
        {"box code",
         {QStringLiteral("Arial"), 7},
         QStringLiteral("0001234567891-1"),
         Qt::AlignRight,
         600},
        {"spaced number", {}, QStringLiteral(" -1.234 / 5 "), Qt::AlignHCenter, 600},
        {"centred", {}, QStringLiteral("Fecha Prod."), Qt::AlignHCenter, 600},
        // Trailing spaces count in the advance, as drawText counts them.
        {"right with trailing spaces", {}, QStringLiteral("Total:   "), Qt::AlignRight, 600},
        {"wider than its box",
         {},
         QStringLiteral("PRODUTO DE DESCRIÇÃO LONGA"),
         Qt::AlignRight,
         40},
        {"memo lines",
         {},
         QStringLiteral("(Pedido: 12) primeira\n\nterceira linha"),
         Qt::AlignLeft,
         600},
        {"memo lines centred", {}, QStringLiteral("um\ndois dois\ntrês"), Qt::AlignHCenter, 600},
        // Glyph runs lose their underline when scaled down far: drawn as
        // drawText draws them, not cached.
        {"bold italic underlined",
         {QStringLiteral("Arial"), 9, true, true, true},
         QStringLiteral("Relatório de Expedição"),
         Qt::AlignLeft,
         600},
    };
    // Drawn at the device's size, and scaled down from the layout
    // resolution as the page painter draws.
    for (const double dpi : {96.0, 600.0}) {
        for (const double scale : {1.0, dpi / kLayoutDpi})
            for (const auto &c : cases) {
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(int(dpi))
                             + " dpi, scale " + std::to_string(scale));
                QImage drawn = page(dpi), shaped = page(dpi);
                const QFont font = scale == 1.0 ? toQFont(c.font) : layoutFont(c.font, dpi);
                const QRectF box(150 / scale, 40 / scale, c.boxWidth / scale, 30 / scale);
                {
                    QPainter painter(&drawn);
                    painter.scale(scale, scale);
                    painter.setFont(font);
                    painter.drawText(box, c.align | Qt::AlignTop | Qt::TextDontClip, c.text);
                }
                // Twice: the second image comes from the cache.
                TextShapes shapes;
                QImage again = page(dpi);
                for (QImage *image : {&shaped, &again}) {
                    QPainter painter(image);
                    painter.scale(scale, scale);
                    shapes.draw(painter, shapes.fontSlot(font, image), box, c.align, c.text);
                }
                EXPECT_EQ(shapes.size(), c.font.underline ? 0 : 1);
                EXPECT_TRUE(drawn == shaped);
                EXPECT_TRUE(drawn == again);
            }
    }
}

TEST(TextShapes, UniqueTextsDoNotPileUp)
{
    QImage image = page(96);
    QPainter painter(&image);
    constexpr int capacity = 50;
    TextShapes shapes(capacity);
    const int slot = shapes.fontSlot(layoutFont({}, 96), &image);
    for (int i = 0; i < capacity * 5; ++i) {
        shapes.draw(painter, slot, QRectF(0, 0, 100, 20), Qt::AlignLeft, QString::number(i));
        // Among them a text drawn on every page.
        shapes.draw(painter, slot, QRectF(0, 0, 100, 20), Qt::AlignLeft, QStringLiteral("Página"));
        ASSERT_LE(shapes.size(), 2 * capacity);
    }
    EXPECT_GE(shapes.size(), capacity);
}

} // namespace
