// The screen must show what the paper prints: a page painted at screen
// resolutions (zoom 100 % and 150 %, a 1.5 scale factor) puts every text's
// ink inside the box the page model measured for it, as the printer does.
#include "report_fixtures.h"

#include "platform/report/layout_loader.h"
#include "platform/report/page_painter.h"
#include "platform/report/text_metrics.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace rpt;
using namespace rpt::test;

namespace {

// Texts that fill their boxes exactly (auto-sized) or nearly (fitted), set
// apart so that each one's ink can be found alone.
const char *const kLayout = R"({"dataset": "d", "detail": {"height": 120, "items": [
    {"type": "label", "name": "title", "caption": "Conferência de Expedição - Analítico", "left": 100, "top": 5, "width": 90, "align": "right", "autoSize": true, "font": {"size": 14, "bold": true}},
    {"type": "label", "name": "total", "caption": "Total da Linha:", "left": 10, "top": 25, "width": 17, "autoSize": true, "font": {"size": 7, "bold": true}},
    {"type": "systemField", "name": "printed", "system": "printDateTime", "left": 100, "top": 45, "width": 22, "autoSize": true, "font": {"size": 8}},
    {"type": "label", "name": "heading", "caption": "Produção Origem", "left": 141.6, "top": 65, "width": 19.1, "align": "right", "font": {"size": 7}},
    {"type": "dbText", "name": "code", "field": "CODE", "left": 10, "top": 85, "width": 6.9, "font": {"size": 7}},
    {"type": "systemField", "name": "page", "system": "pageDescription", "left": 183.1, "top": 105, "width": 10.8, "autoSize": true, "font": {"size": 8}}]}})";

// The ink of `rect` (mm, widened by `margin`) in millimetres: left and right.
std::pair<double, double> inkSpan(const QImage &image, const QRectF &rect, double pxPerMm,
                                  double margin)
{
    const QRect area = QRectF(rect.adjusted(-margin, 0, margin, 0).topLeft() * pxPerMm,
                              rect.adjusted(-margin, 0, margin, 0).bottomRight() * pxPerMm)
                           .toAlignedRect()
                           .intersected(image.rect());
    int left = area.right() + 1;
    int right = area.left() - 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left / pxPerMm, (right + 1) / pxPerMm};
}

TEST(PagePainter, ScreenShowsEveryTextWholeInsideItsMeasuredBox)
{
    auto report = std::make_unique<Report>(parseLayout(kLayout));
    MemoryDataSource rows({"CODE"}, {{100234}});
    report->setDataSource(&rows);
    Generation run(*report);
    run.generateAll();
    const Document &doc = run.document();
    const Page &page = *doc.page(0);

    const struct {
        const char *name;
        double dpi;        // the device's own resolution
        double zoom;       // the viewer's zoom
        double pixelRatio; // a scaled screen
    } devices[] = {{"screen 100%", 96, 1, 1},
                   {"screen 150%", 96, 1.5, 1},
                   {"scale factor 1.5", 96, 1, 1.5},
                   {"printer 600 dpi", 600, 1, 1}};
    for (const auto &d : devices) {
        SCOPED_TRACE(d.name);
        const double pxPerMm = d.dpi / 25.4 * d.zoom * d.pixelRatio;
        const QSizeF paper = doc.setup.paperSize();
        QImage image((paper * pxPerMm).toSize(), QImage::Format_RGB32);
        const int dotsPerMeter = int(d.dpi / 0.0254 + 0.5);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        image.setDevicePixelRatio(d.pixelRatio);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.scale(d.zoom, d.zoom);
            paintPage(painter, doc, page, d.dpi / 25.4);
        }
        image.setDevicePixelRatio(1);
        for (const char *name : {"title", "total", "printed", "heading", "code", "page"}) {
            SCOPED_TRACE(name);
            const PageItem *item = page.find(QString::fromLatin1(name));
            ASSERT_NE(item, nullptr);
            const auto [left, right] = inkSpan(image, item->rect, pxPerMm, 3.0);
            // Glyphs sit a little inside their advance; a clipped or shifted
            // text loses a whole character (a millimetre or more) at one end.
            const double slack = 0.45 + 1.5 / pxPerMm;
            const bool leftAligned = !(item->align & (Qt::AlignRight | Qt::AlignHCenter));
            if (leftAligned
                || item->rect.width()
                       <= TextMetrics::width(doc.font(item->font), item->text) + 0.01) {
                EXPECT_NEAR(left, item->rect.left(), slack);
            }
            EXPECT_GE(left, item->rect.left() - 1.5 / pxPerMm);
            EXPECT_LE(right, item->rect.right() + 1.5 / pxPerMm);
            if (!leftAligned) {
                EXPECT_NEAR(right, item->rect.right(), slack);
            }
        }
    }
}

} // namespace
