// TrueType font programs for faces whose own outlines are not TrueType.
#pragma once

#include <QByteArray>
#include <QList>

class QPainterPath;
class QRawFont;

namespace rpt {

// A TrueType font program drawn from the glyph outlines Qt gives for a
// face (QRawFont::pathForGlyph), for a face whose own outlines are not
// TrueType (CFF, Type 1): a PDF embeds it as it embeds a TrueType subset.
// Glyph ids stay as they were; `glyphs` (and glyph 0) have outlines, the
// font ends at the last of them. Empty when the face gives no outlines at
// all.
QByteArray trueTypeFromOutlines(const QRawFont &font, const QList<quint32> &glyphs);

// Whether any glyph of the face has an outline to draw such a program from
// (a CFF or Type 1 face has; a face with no glyph outlines, or an em
// TrueType cannot have, has not). When it has, trueTypeFromOutlines()
// gives a program.
bool hasOutlines(const QRawFont &font);

// One glyph of such a program (its 'glyf' entry) from a path in design
// units, y downwards as Qt draws; empty for an empty path and for one a
// TrueType glyph cannot hold (coordinates past 16 bits, more than 65,535
// points).
QByteArray trueTypeGlyph(const QPainterPath &outline);

} // namespace rpt
