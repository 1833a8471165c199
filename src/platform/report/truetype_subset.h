// TrueType fonts cut down to the glyphs a PDF file draws, for embedding:
// a report draws a few dozen glyphs of a font whose file holds thousands.
#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

class QRawFont;

namespace rpt {

// The font file of a TrueType-outline font with only `glyphs` kept (and
// the glyphs their composites are made of, and glyph 0): every other
// glyph's outline is dropped, every glyph id stays as it was, so a PDF
// CIDFontType2 with /CIDToGIDMap /Identity draws it with the glyph ids a
// QGlyphRun holds. Empty when the font has no 'glyf' outlines (a CFF
// font) or its tables do not read as TrueType.
QByteArray trueTypeSubset(const QRawFont &font, const QList<quint32> &glyphs);

// A font's table by its 4-character tag ("glyf", "cvt "); empty when the
// font has no such table.
using FontTableReader = std::function<QByteArray(const char *tag)>;

// The same on the tables that `table` reads.
QByteArray trueTypeSubset(const FontTableReader &table, const QList<quint32> &glyphs);

} // namespace rpt
