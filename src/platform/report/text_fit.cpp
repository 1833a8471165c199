#include "text_fit.h"

#include "text_metrics.h"

#include <cmath>

namespace rpt {

namespace {

// Sizes move in tenths of a point: fine enough to use the box, coarse enough
// that a long report adds only a few fonts to its document.
constexpr double kStep = 0.1;
// Layouts are given to 0.1 mm; a text this much wider still fits.
constexpr double kTolerance = 0.001;

double toStep(double size)
{
    return std::floor(size / kStep + 1e-9) * kStep;
}

FontStyle sized(FontStyle font, double size)
{
    font.size = size;
    return font;
}

} // namespace

FittedText fitText(const FontStyle &font, const QString &text, double boxWidth, TextFit fit)
{
    const double width = TextMetrics::width(font, text);
    if (width <= boxWidth + kTolerance || text.isEmpty() || boxWidth <= 0)
        return {text, font, width};

    const double floorSize =
        std::ceil(font.size * (fit == TextFit::KeepWhole ? kWholeFloor : kShrinkFloor) / kStep
                  - 1e-9)
        * kStep;
    // Unhinted widths scale with the size, so the proportional size is the
    // answer or a step above it.
    for (double size = toStep(font.size * boxWidth / width); size >= floorSize - 1e-9;
         size -= kStep) {
        const FontStyle smaller = sized(font, size);
        const double w = TextMetrics::width(smaller, text);
        if (w <= boxWidth + kTolerance)
            return {text, smaller, w};
    }
    const FontStyle smallest = sized(font, floorSize);
    if (fit == TextFit::KeepWhole)
        return {text, smallest, TextMetrics::width(smallest, text)};
    const QString elided = TextMetrics::elide(smallest, text, boxWidth);
    return {elided, smallest, TextMetrics::width(smallest, elided)};
}

} // namespace rpt
