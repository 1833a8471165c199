// Fitting one line of text into its designed box without losing what it
// says: a smaller size of the same font first; past a floor, a description
// ends in "…", while a value that must stay whole (a number, a code, a date)
// is never cut: it shrinks further and, as a last resort, runs past its box.
#pragma once

#include "layout.h"

#include <QString>

namespace rpt {

enum class TextFit {
    Elide,    // words (captions, descriptions): may end in "…"
    KeepWhole // numbers, codes, dates: every character printed
};

struct FittedText {
    QString text;
    FontStyle font;
    double width = 0; // millimetres; more than the box only for a whole value past its floor
};

// Smallest share of the designed size a text is shrunk to before it is
// elided; whole values go down to kWholeFloor before they overflow.
inline constexpr double kShrinkFloor = 0.6;
inline constexpr double kWholeFloor = 0.5;

FittedText fitText(const FontStyle &font, const QString &text, double boxWidth, TextFit fit);

} // namespace rpt
