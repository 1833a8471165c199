#include "pdf_content.h"

#include "pdf_file.h"

#include <QGlyphRun>
#include <QPainterPath>
#include <QRectF>

#include <cmath>

namespace rpt::pdf {

namespace {

constexpr double pointsPerUnit = 72.0 / 1200.0;

// Qt's text engine keeps glyph positions in 26.6 fixed point.
double fixed(double value)
{
    return std::round(value * 64) / 64;
}

void appendHex4(QByteArray &out, quint32 value)
{
    static const char digits[] = "0123456789ABCDEF";
    const char hex[4] = {digits[(value >> 12) & 15], digits[(value >> 8) & 15],
                         digits[(value >> 4) & 15], digits[value & 15]};
    out.append(hex, 4);
}

void appendColor(QByteArray &out, QRgb color)
{
    if (qRed(color) == qGreen(color) && qGreen(color) == qBlue(color)) {
        appendNumber(out, qRed(color) / 255.0);
        return;
    }
    for (int channel : {qRed(color), qGreen(color), qBlue(color)}) {
        appendNumber(out, channel / 255.0);
        out += ' ';
    }
    out.chop(1);
}

bool isGray(QRgb color)
{
    return qRed(color) == qGreen(color) && qGreen(color) == qBlue(color);
}

} // namespace

Content::Content(double pageHeight, Alphas &alphas) : m_alphas(alphas)
{
    m_out.reserve(64 * 1024);
    // Device units, y downwards; flat line ends and bevelled corners as
    // the report's pens draw them on screen.
    appendNumber(m_out, pointsPerUnit);
    m_out += " 0 0 ";
    appendNumber(m_out, -pointsPerUnit);
    m_out += " 0 ";
    appendNumber(m_out, pageHeight);
    m_out += " cm\n0 J 2 j\n";
}

void Content::number(double value)
{
    appendNumber(m_out, value);
}

void Content::point(const QPointF &p)
{
    number(p.x());
    m_out += ' ';
    number(p.y());
    m_out += ' ';
}

void Content::endText()
{
    if (m_inText) {
        m_out += "ET\n";
        m_inText = false;
    }
}

void Content::glyphs(Fonts &fonts, Fonts::Resource &font, const QPointF &origin,
                     const QPointF &offset, const QGlyphRun &run, bool embolden)
{
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    if (indexes.isEmpty())
        return;
    if (!m_inText) {
        m_out += "BT\n";
        m_inText = true;
    }
    if (m_font != &font) {
        m_out += font.name + ' ';
        number(font.size);
        m_out += " Tf\n";
        m_font = &font;
    }
    // A made-up bold as Qt's writer makes it up, about as heavy: the
    // outlines stroked as well as filled.
    if (embolden) {
        setStroke(m_fill, font.size / 50);
        m_out += "2 Tr\n";
    }
    // The text position after the last glyph written, as a reader computes
    // it from the font's widths (whole thousandths of the em, as fonts give
    // them) and the adjustments written. A glyph placed elsewhere gets an
    // adjustment, its rounding made up at the next glyph; on another
    // baseline, a new text matrix. Text extraction lays out its columns by
    // these positions, and a shift of a ten-thousandth of a point already
    // moves some: they stay within a millionth of a point of the layout's.
    double pen = 0;
    double baseline = 0;
    bool open = false; // inside "[<"
    const double perWidth = font.size / 1000;
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        const double x = origin.x() + fixed(offset.x() + positions[i].x());
        const double y = origin.y() + fixed(offset.y() + positions[i].y());
        if (!open || y != baseline) {
            if (open)
                m_out += ">] TJ\n";
            m_out += "1 0 0 -1 ";
            number(x);
            m_out += ' ';
            number(y);
            m_out += " Tm [<";
            open = true;
            baseline = y;
            pen = x;
        } else if (const double adjust = std::round((pen - x) / perWidth * 1e5) / 1e5;
                   adjust != 0) {
            m_out += "> ";
            number(adjust);
            m_out += " <";
            pen -= adjust * perWidth;
        }
        appendHex4(m_out, indexes[i]);
        pen += fonts.width(font, indexes[i]) * perWidth;
    }
    m_out += ">] TJ\n";
    if (embolden)
        m_out += "0 Tr\n";
}

void Content::outlines(const QPointF &origin, const QPointF &offset, const QGlyphRun &run)
{
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const QRawFont raw = run.rawFont();
    QPainterPath shapes;
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        const QPointF at(origin.x() + fixed(offset.x() + positions[i].x()),
                         origin.y() + fixed(offset.y() + positions[i].y()));
        shapes.addPath(raw.pathForGlyph(indexes[i]).translated(at));
    }
    path(shapes, true, false);
}

void Content::setFill(QRgb color)
{
    if (color == m_fill)
        return;
    setFillAlpha(qAlpha(color));
    if ((color & RGB_MASK) != (m_fill & RGB_MASK)) {
        appendColor(m_out, color);
        m_out += isGray(color) ? " g\n" : " rg\n";
    }
    m_fill = color;
}

void Content::setFillAlpha(int alpha)
{
    if (alpha == qAlpha(m_fill))
        return;
    m_out += "/ca" + QByteArray::number(alpha) + " gs\n";
    m_alphas.fill[std::size_t(alpha)] = true;
    m_fill = qRgba(qRed(m_fill), qGreen(m_fill), qBlue(m_fill), alpha);
}

void Content::setStroke(QRgb color, double width)
{
    if (qAlpha(color) != qAlpha(m_stroke)) {
        m_out += "/CA" + QByteArray::number(qAlpha(color)) + " gs\n";
        m_alphas.stroke[std::size_t(qAlpha(color))] = true;
    }
    if ((color & RGB_MASK) != (m_stroke & RGB_MASK)) {
        appendColor(m_out, color);
        m_out += isGray(color) ? " G\n" : " RG\n";
    }
    m_stroke = color;
    if (width != m_lineWidth) {
        m_lineWidth = width;
        number(width);
        m_out += " w\n";
    }
}

QByteArray Alphas::resources() const
{
    QByteArray out;
    for (std::size_t a = 0; a < fill.size(); ++a)
        for (const auto &[used, key] : {std::pair{fill[a], "ca"}, std::pair{stroke[a], "CA"}})
            if (used) {
                out += '/' + QByteArray(key) + QByteArray::number(qsizetype(a)) + " << /"
                       + QByteArray(key) + ' ';
                appendNumber(out, double(a) / 255);
                out += " >> ";
            }
    return out;
}

void Content::line(const QPointF &from, const QPointF &to)
{
    endText();
    point(from);
    m_out += "m ";
    point(to);
    m_out += "l S\n";
}

void Content::path(const QPainterPath &path, bool fill, bool stroke)
{
    if (!fill && !stroke)
        return;
    endText();
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            point(e);
            m_out += "m\n";
            break;
        case QPainterPath::LineToElement:
            point(e);
            m_out += "l\n";
            break;
        case QPainterPath::CurveToElement:
            point(e);
            point(path.elementAt(i + 1));
            point(path.elementAt(i + 2));
            m_out += "c\n";
            i += 2;
            break;
        case QPainterPath::CurveToDataElement: break; // read with its curve
        }
    }
    const bool evenOdd = path.fillRule() == Qt::OddEvenFill;
    m_out += fill && stroke ? (evenOdd ? "B*\n" : "B\n")
             : fill         ? (evenOdd ? "f*\n" : "f\n")
                            : "S\n";
}

void Content::rect(const QRectF &r, bool fill, bool stroke)
{
    if (!fill && !stroke)
        return;
    endText();
    point(r.topLeft());
    number(r.width());
    m_out += ' ';
    number(r.height());
    m_out += fill && stroke ? " re B\n" : fill ? " re f\n" : " re S\n";
}

void Content::image(const QByteArray &name, const QRectF &r)
{
    endText();
    setFillAlpha(255); // an image is painted with the fill's opacity
    // The image's first row at the rectangle's top.
    m_out += "q ";
    number(r.width());
    m_out += " 0 0 ";
    number(-r.height());
    m_out += ' ';
    point(r.bottomLeft());
    m_out += "cm " + name + " Do Q\n";
}

QByteArray Content::take()
{
    endText();
    return std::move(m_out);
}

} // namespace rpt::pdf
