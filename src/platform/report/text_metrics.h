// Text measured in millimetres, the same way on every device: fonts are
// unhinted so widths scale linearly from the high resolution used here to
// any screen zoom, printer or PDF.
#pragma once

#include "layout.h"

#include <QFont>
#include <QStringList>

namespace rpt {

QFont toQFont(const FontStyle &style);

class TextMetrics {
public:
    static double lineHeight(const FontStyle &font);
    static double width(const FontStyle &font, const QString &text);
    // Lines of text that fit the width, broken at word boundaries (a word
    // longer than the width is broken between characters).
    static QStringList wrap(const FontStyle &font, const QString &text, double width);
};

} // namespace rpt
