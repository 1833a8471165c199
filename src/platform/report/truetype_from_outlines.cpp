// TrueType programs made from the outlines Qt draws a face with, for a PDF
// file to embed a face whose outlines are cubic (CFF, Type 1): PDF readers
// take a TrueType program in a CID font with glyph ids as codes, and that
// is how our PDF files name every glyph. The outlines are taken in design
// units, their cubic curves split into quadratic ones that stray about a
// unit of the em at most, and only the glyphs drawn get theirs; every
// glyph id stays where it was.
#include "platform/report/truetype_from_outlines.h"

#include "platform/report/sfnt_file.h"

#include <QPainterPath>
#include <QRawFont>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace rpt {
namespace {

// How far a quadratic piece may stray from the cubic it stands for, in
// units of the em, before the cubic is split further; the coordinates'
// rounding to whole units adds up to another half.
constexpr double tolerance = 0.5;
// Pieces per cubic at most: a cubic that needs more is not a glyph's.
constexpr int maxPieces = 64;
// A TrueType coordinate is a signed 16-bit number.
constexpr double maxCoordinate = 32767;
// Point indexes are 16-bit; a contour has three points at least, so
// numberOfContours, signed, stays in range too.
constexpr std::size_t maxPoints = 65535;
constexpr int maxGlyphs = 65535;

constexpr quint8 onCurve = 0x01;
constexpr quint8 xShort = 0x02;
constexpr quint8 yShort = 0x04;
constexpr quint8 repeatFlag = 0x08;
constexpr quint8 xSameOrPositive = 0x10;
constexpr quint8 ySameOrPositive = 0x20;

struct Point {
    int x = 0;
    int y = 0;
    bool on = true;
    bool operator==(const Point &) const = default;
};
using Contour = std::vector<Point>;

// Thrown for a glyph whose outline a TrueType glyph cannot hold; the glyph
// is left empty.
struct TooLarge {};

class OutlineBuilder {
public:
    // A point of Qt's path (y downwards) in TrueType's axes (y upwards).
    void add(const QPointF &p, bool on)
    {
        if (!(std::abs(p.x()) <= maxCoordinate) || !(std::abs(p.y()) <= maxCoordinate))
            throw TooLarge{};
        m_current.push_back({int(std::lround(p.x())), int(std::lround(-p.y())), on});
        if (m_points + m_current.size() > maxPoints)
            throw TooLarge{};
    }

    // The cubic from `p0` to `p3` as quadratic pieces: split at even steps
    // of t until the error of each piece's midpoint approximation is small.
    void addCubic(const QPointF &p0, const QPointF &p1, const QPointF &p2, const QPointF &p3)
    {
        const QPointF d = p3 - 3 * p2 + 3 * p1 - p0;
        const double error = std::sqrt(3.0) / 36 * std::hypot(d.x(), d.y());
        int pieces = 1;
        while (pieces < maxPieces && error / (pieces * pieces * pieces) > tolerance)
            ++pieces;
        const auto at = [&](double t) {
            const double s = 1 - t;
            return s * s * s * p0 + 3 * s * s * t * p1 + 3 * s * t * t * p2 + t * t * t * p3;
        };
        const auto tangent = [&](double t) {
            const double s = 1 - t;
            return 3 * s * s * (p1 - p0) + 6 * s * t * (p2 - p1) + 3 * t * t * (p3 - p2);
        };
        const double step = 1.0 / pieces;
        QPointF start = p0;
        for (int i = 1; i <= pieces; ++i) {
            const QPointF end = i == pieces ? p3 : at(i * step);
            const QPointF c1 = start + tangent((i - 1) * step) * (step / 3);
            const QPointF c2 = end - tangent(i * step) * (step / 3);
            add((3 * (c1 + c2) - start - end) / 4, false);
            add(end, true);
            start = end;
        }
    }

    void close()
    {
        Contour c = std::move(m_current);
        m_current.clear();
        if (c.size() > 1 && c.back() == c.front())
            c.pop_back(); // the path's closing line back to its start
        // Points made one by rounding, and on-curve points halfway between
        // two off-curve ones, which TrueType implies.
        Contour kept;
        for (std::size_t i = 0; i < c.size(); ++i) {
            const Point &p = c[i];
            const Point &before = kept.empty() ? c.back() : kept.back();
            const Point &after = c[(i + 1) % c.size()];
            if (i > 0 && p.on && before.on && p == before)
                continue;
            if (i > 0 && p.on && !before.on && !after.on && 2 * p.x == before.x + after.x
                && 2 * p.y == before.y + after.y)
                continue;
            kept.push_back(p);
        }
        // Fewer than three points enclose nothing.
        if (kept.size() < 3)
            return;
        // Cubic outlines run the other way round from TrueType's; filled
        // by the nonzero rule either way, but kept to the convention.
        std::reverse(kept.begin() + 1, kept.end());
        m_points += kept.size();
        m_contours.push_back(std::move(kept));
    }

    void moveTo(const QPointF &p)
    {
        if (!m_current.empty())
            close();
        add(p, true);
    }

    const std::vector<Contour> &finish()
    {
        if (!m_current.empty())
            close();
        return m_contours;
    }

private:
    Contour m_current;
    std::vector<Contour> m_contours;
    std::size_t m_points = 0;
};

std::vector<Contour> contoursOf(const QPainterPath &path)
{
    OutlineBuilder builder;
    QPointF current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement: builder.moveTo(e); break;
        case QPainterPath::LineToElement: builder.add(e, true); break;
        case QPainterPath::CurveToElement:
            if (i + 2 >= path.elementCount())
                throw TooLarge{}; // a curve without its end: no sound outline
            builder.addCubic(current, e, path.elementAt(i + 1), path.elementAt(i + 2));
            i += 2;
            current = path.elementAt(i);
            continue;
        case QPainterPath::CurveToDataElement: break;
        }
        current = e;
    }
    return builder.finish();
}

struct Glyph {
    QByteArray data;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::size_t points = 0;
    std::size_t contours = 0;
};

// Appends a coordinate delta in its shortest form and returns its flags.
quint8 appendDelta(QByteArray &out, int delta, quint8 isShort, quint8 sameOrPositive)
{
    if (delta == 0)
        return sameOrPositive;
    if (std::abs(delta) <= 255) {
        out.append(char(std::abs(delta)));
        return isShort | (delta > 0 ? sameOrPositive : 0);
    }
    appendI16(out, qint16(delta));
    return 0;
}

Glyph encode(const std::vector<Contour> &contours)
{
    Glyph g;
    if (contours.empty())
        return g;
    g.xMin = g.yMin = std::numeric_limits<int>::max();
    g.xMax = g.yMax = std::numeric_limits<int>::min();
    QByteArray ends, flags, xs, ys;
    std::vector<quint8> flagList;
    Point previous{0, 0, true};
    for (const Contour &c : contours) {
        for (const Point &p : c) {
            g.xMin = std::min(g.xMin, p.x);
            g.yMin = std::min(g.yMin, p.y);
            g.xMax = std::max(g.xMax, p.x);
            g.yMax = std::max(g.yMax, p.y);
            // Deltas between coordinates within ±32767 fit in 16 bits
            // unless they span more than that: such a glyph is not kept.
            if (std::abs(p.x - previous.x) > 32767 || std::abs(p.y - previous.y) > 32767)
                throw TooLarge{};
            quint8 f = p.on ? onCurve : 0;
            f |= appendDelta(xs, p.x - previous.x, xShort, xSameOrPositive);
            f |= appendDelta(ys, p.y - previous.y, yShort, ySameOrPositive);
            flagList.push_back(f);
            previous = p;
        }
        g.points += c.size();
        appendU16(ends, quint16(g.points - 1));
    }
    for (std::size_t i = 0; i < flagList.size();) {
        std::size_t run = 1;
        while (i + run < flagList.size() && flagList[i + run] == flagList[i] && run < 256)
            ++run;
        if (run > 1) {
            flags.append(char(flagList[i] | repeatFlag));
            flags.append(char(run - 1));
        } else {
            flags.append(char(flagList[i]));
        }
        i += run;
    }
    g.contours = contours.size();
    appendI16(g.data, qint16(g.contours));
    for (int v : {g.xMin, g.yMin, g.xMax, g.yMax})
        appendI16(g.data, qint16(v));
    g.data += ends;
    appendU16(g.data, 0); // no instructions
    g.data += flags + xs + ys;
    return g;
}

Glyph glyphOf(const QPainterPath &outline)
{
    try {
        return encode(contoursOf(outline));
    } catch (const TooLarge &) {
        return {};
    }
}

qint16 i16At(const QByteArray &table, qsizetype at, qint16 otherwise)
{
    return at + 2 <= table.size() ? qFromBigEndian<qint16>(table.constData() + at) : otherwise;
}

// The face's glyph count from its 'maxp' table; a face without one (a
// Type 1 face) may have as many as a glyph id numbers.
int glyphCountOf(const QRawFont &font)
{
    const QByteArray maxp = font.fontTable("maxp");
    return maxp.size() >= 6 ? qFromBigEndian<quint16>(maxp.constData() + 4) : maxGlyphs;
}

// The face's em in design units, or 0 when it is outside TrueType's
// bounds (a bitmap face gives its pixel size).
int emOf(const QRawFont &font)
{
    const int em = font.isValid() ? int(std::lround(font.unitsPerEm())) : 0;
    return em >= 16 && em <= 16384 ? em : 0;
}

} // namespace

bool hasOutlines(const QRawFont &font)
{
    if (emOf(font) == 0)
        return false;
    // Glyph 0 may be empty, and so may a few after it; the first glyph
    // with an outline is found soon in a face that has any.
    const int count = glyphCountOf(font);
    for (int g = 0; g < count; ++g)
        if (!font.pathForGlyph(quint32(g)).isEmpty())
            return true;
    return false;
}

QByteArray trueTypeGlyph(const QPainterPath &outline)
{
    return glyphOf(outline).data;
}

QByteArray trueTypeFromOutlines(const QRawFont &font, const QList<quint32> &glyphs)
{
    const int em = emOf(font);
    if (em == 0)
        return {};
    // At a pixel an em unit, Qt's outlines and advances are in design units.
    QRawFont design(font);
    design.setPixelSize(em);
    if (!design.isValid())
        return {};

    const QByteArray sourceHead = font.fontTable("head");
    const QByteArray sourceHhea = font.fontTable("hhea");
    const int glyphCount = glyphCountOf(font);
    if (glyphCount == 0)
        return {};

    std::vector<bool> kept(std::size_t(glyphCount), false);
    kept[0] = true; // the glyph drawn for a missing one
    int count = 1;
    for (const quint32 g : glyphs)
        if (g < quint32(glyphCount)) {
            kept[g] = true;
            count = std::max(count, int(g) + 1);
        }

    QList<quint32> ids;
    for (int g = 0; g < count; ++g)
        ids.append(quint32(g));
    const QList<QPointF> advances = design.advancesForGlyphIndexes(ids, QRawFont::UseDesignMetrics);

    QByteArray glyf, loca, hmtx;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int advanceMax = 0, minLsb = 0, minRsb = 0, maxExtent = 0;
    std::size_t pointsMax = 0, contoursMax = 0;
    bool anyOutline = false;
    for (int g = 0; g < count; ++g) {
        const Glyph glyph =
            kept[std::size_t(g)] ? glyphOf(design.pathForGlyph(quint32(g))) : Glyph{};
        const double a = g < advances.size() ? advances[g].x() : 0;
        const int advance = std::isfinite(a) ? int(std::clamp(std::lround(a), 0L, 65535L)) : 0;
        appendU32(loca, quint32(glyf.size()));
        appendU16(hmtx, quint16(advance));
        appendI16(hmtx, qint16(glyph.xMin));
        advanceMax = std::max(advanceMax, advance);
        if (glyph.data.isEmpty())
            continue;
        glyf += glyph.data;
        padTo4(glyf);
        if (!anyOutline) {
            xMin = glyph.xMin, yMin = glyph.yMin, xMax = glyph.xMax, yMax = glyph.yMax;
            minLsb = glyph.xMin, minRsb = advance - glyph.xMax, maxExtent = glyph.xMax;
        }
        anyOutline = true;
        xMin = std::min(xMin, glyph.xMin);
        yMin = std::min(yMin, glyph.yMin);
        xMax = std::max(xMax, glyph.xMax);
        yMax = std::max(yMax, glyph.yMax);
        minLsb = std::min(minLsb, glyph.xMin);
        minRsb = std::min(minRsb, advance - glyph.xMax);
        maxExtent = std::max(maxExtent, glyph.xMax);
        pointsMax = std::max(pointsMax, glyph.points);
        contoursMax = std::max(contoursMax, glyph.contours);
    }
    appendU32(loca, quint32(glyf.size()));
    // Glyphs drawn without ink (spaces) still make a font; a face with no
    // outline anywhere makes none.
    if (!anyOutline && !hasOutlines(font))
        return {};

    QByteArray head;
    appendU32(head, 0x00010000);
    head += sourceHead.size() >= 8 ? sourceHead.mid(4, 4) : QByteArray("\0\1\0\0", 4);
    appendU32(head, 0);          // checkSumAdjustment, set with the file
    appendU32(head, 0x5F0F3CF5); // magic number
    appendU16(head, 0x0003);     // baseline at y = 0, left side bearing point at x = 0
    appendU16(head, quint16(em));
    head += sourceHead.size() >= 36 ? sourceHead.mid(20, 16) : QByteArray(16, '\0'); // dates
    for (int v : {xMin, yMin, xMax, yMax})
        appendI16(head, qint16(v));
    appendU16(head, quint16(i16At(sourceHead, 44, 0))); // macStyle
    appendU16(head, quint16(i16At(sourceHead, 46, 8))); // lowestRecPPEM
    appendI16(head, 2);                                 // fontDirectionHint
    appendI16(head, 1);                                 // 'loca' in the long form
    appendI16(head, 0);

    // The face's own vertical metrics when it has them.
    const qreal ascent = design.ascent();
    const qreal descent = design.descent();
    QByteArray hhea;
    appendU32(hhea, 0x00010000);
    appendI16(hhea, i16At(sourceHhea, 4, qint16(std::lround(std::min(ascent, maxCoordinate)))));
    appendI16(hhea, i16At(sourceHhea, 6, qint16(-std::lround(std::min(descent, maxCoordinate)))));
    appendI16(hhea, i16At(sourceHhea, 8, 0));
    appendU16(hhea, quint16(advanceMax));
    appendI16(hhea, qint16(minLsb));
    appendI16(hhea, qint16(std::clamp(minRsb, -32768, 32767)));
    appendI16(hhea, qint16(maxExtent));
    appendI16(hhea, i16At(sourceHhea, 18, 1)); // caretSlopeRise
    appendI16(hhea, i16At(sourceHhea, 20, 0)); // caretSlopeRun
    hhea += QByteArray(12, '\0');              // caretOffset, reserved, metricDataFormat
    appendU16(hhea, quint16(count));

    QByteArray maxp;
    appendU32(maxp, 0x00010000);
    appendU16(maxp, quint16(count));
    appendU16(maxp, quint16(pointsMax));
    appendU16(maxp, quint16(contoursMax));
    appendU32(maxp, 0);           // maxCompositePoints, maxCompositeContours
    appendU16(maxp, 2);           // maxZones
    maxp += QByteArray(16, '\0'); // no instructions: no twilight points, storage, functions

    // Version 3: no glyph names, which the face's own table would give for
    // glyphs this font does not have.
    const QByteArray sourcePost = font.fontTable("post");
    QByteArray post;
    appendU32(post, 0x00030000);
    post += sourcePost.size() >= 16 ? sourcePost.mid(4, 12) : QByteArray(12, '\0');
    post += QByteArray(16, '\0');

    std::vector<std::pair<QByteArray, QByteArray>> tables = {
        {"glyf", glyf}, {"loca", loca}, {"head", head}, {"hhea", hhea},
        {"hmtx", hmtx}, {"maxp", maxp}, {"post", post},
    };
    if (QByteArray os2 = font.fontTable("OS/2"); !os2.isEmpty())
        tables.emplace_back("OS/2", std::move(os2));
    return sfntFile(std::move(tables));
}

} // namespace rpt
