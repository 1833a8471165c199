// The content stream of one PDF page, in device units of 1/1200 inch from
// the paper's top-left corner, y downwards (as the page model scaled for
// the device). Colours, line widths and the text font are written only
// when they change; consecutive texts share one text object.
#pragma once

#include "pdf_fonts.h"

#include <QByteArray>
#include <QRgb>

#include <array>

class QGlyphRun;
class QPainterPath;
class QPointF;
class QRectF;

namespace rpt::pdf {

// The opacities a file's pages use, each a graphics state of its
// resources ("/ca128" fills, "/CA128" strokes at 128/255).
struct Alphas {
    std::array<bool, 256> fill{};
    std::array<bool, 256> stroke{};
    // The entries of the resources' /ExtGState dictionary.
    QByteArray resources() const;
};

class Content {
public:
    // `pageHeight` in points; the opacities drawn are noted in `alphas`.
    Content(double pageHeight, Alphas &alphas);

    // The run's glyphs where Qt places them: glyph i at origin + the
    // sum of `offset` and its position rounded to 1/64 unit. `embolden`
    // makes up a bold the face lacks.
    void glyphs(Fonts &fonts, Fonts::Resource &font, const QPointF &origin, const QPointF &offset,
                const QGlyphRun &run, bool embolden = false);
    // The run's glyphs as filled outlines (a face that cannot be embedded).
    void outlines(const QPointF &origin, const QPointF &offset, const QGlyphRun &run);

    void setFill(QRgb color);
    void setStroke(QRgb color, double width);
    void line(const QPointF &from, const QPointF &to);
    // Paints the path: filled with the fill colour, stroked with the
    // stroke, or both.
    void path(const QPainterPath &path, bool fill, bool stroke);
    void rect(const QRectF &rect, bool fill, bool stroke);
    // An image XObject by its resource name, stretched over `rect`.
    void image(const QByteArray &name, const QRectF &rect);

    QByteArray take();

private:
    void endText();
    void setFillAlpha(int alpha);
    void point(const QPointF &p);
    void number(double value);

    Alphas &m_alphas;
    QByteArray m_out;
    bool m_inText = false;
    const Fonts::Resource *m_font = nullptr;
    QRgb m_fill = 0xff000000;
    QRgb m_stroke = 0xff000000;
    double m_lineWidth = 1;
    bool m_lineStyle = false; // cap and join written
};

} // namespace rpt::pdf
