// Text measured in millimetres, the same way on every device: fonts are
// unhinted so widths scale linearly from the high resolution used here to
// any screen zoom, printer or PDF.
#pragma once

#include "layout.h"

#include <QFont>
#include <QStringList>

namespace rpt {

QFont toQFont(const FontStyle &style);

// Texts are laid out at this resolution on every device; a device draws them
// scaled down from it (see paintPage), so glyphs land where they were measured.
inline constexpr double kLayoutDpi = 1200.0;

// The font that, on a device of `deviceDpi` dots per inch, has the pixel size
// the style has at kLayoutDpi.
QFont layoutFont(const FontStyle &style, double deviceDpi);

// Characters of numbers, dates, times and codes only: glyphs that no
// shaping feature joins or moves (kerning is off in the layouts' fonts), so
// such a text is its characters' glyphs side by side, as wide as they are
// measured alone.
bool numberLike(const QString &text);

class TextMetrics {
public:
    static double lineHeight(const FontStyle &font);
    static double ascent(const FontStyle &font);
    static double width(const FontStyle &font, const QString &text);
    // The text cut to fit the width, ending in "…".
    static QString elide(const FontStyle &font, const QString &text, double width);
    // Lines of text that fit the width, broken at word boundaries (a word
    // longer than the width is broken between characters).
    static QStringList wrap(const FontStyle &font, const QString &text, double width);
};

} // namespace rpt
