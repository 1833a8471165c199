// TrueType subsets for the fonts our PDF files embed. Embedding a whole
// system font costs hundreds of kB per face in every file; the outlines
// ('glyf') are most of it, and a report draws a few dozen of them. The
// subset drops the outlines of the glyphs not drawn but keeps every glyph
// id where it was, so the PDF font maps codes to glyph ids one to one; the
// font ends at the last glyph kept. Only the tables a PDF TrueType font
// program needs are written; the hinting programs and 'OS/2' go along
// when present.
//
// The fonts come from the user's system: every read is bounds-checked, and
// tables that do not read as TrueType give an empty result.
#include "platform/report/truetype_subset.h"

#include "platform/report/sfnt_file.h"

#include <QByteArrayView>
#include <QRawFont>
#include <QtEndian>

#include <algorithm>
#include <utility>
#include <vector>

namespace rpt {
namespace {

// Thrown by the reads below when a table is short or inconsistent; it
// turns into an empty result where the subset starts.
struct Malformed {};

quint16 readU16(QByteArrayView data, qsizetype at)
{
    if (at < 0 || at > data.size() - 2)
        throw Malformed{};
    return qFromBigEndian<quint16>(data.data() + at);
}

quint32 readU32(QByteArrayView data, qsizetype at)
{
    if (at < 0 || at > data.size() - 4)
        throw Malformed{};
    return qFromBigEndian<quint32>(data.data() + at);
}

// Offsets in 'head'.
constexpr qsizetype headIndexToLocFormat = 50;
constexpr qsizetype headSize = 54;

constexpr qsizetype maxpNumGlyphs = 4;
constexpr qsizetype hheaNumberOfHMetrics = 34;

// A glyph starts with numberOfContours (negative for a composite) and its
// bounding box; a composite's component records follow.
constexpr qsizetype glyphHeaderSize = 10;
constexpr quint16 argsAreWords = 0x0001;
constexpr quint16 haveScale = 0x0008;
constexpr quint16 moreComponents = 0x0020;
constexpr quint16 haveXAndYScale = 0x0040;
constexpr quint16 haveTwoByTwo = 0x0080;

// Real fonts nest composites one or two levels deep; the bound keeps a
// hostile chain of composites from exhausting the stack.
constexpr int maxComponentDepth = 32;

class GlyphPicker {
public:
    GlyphPicker(QByteArrayView glyf, QByteArrayView loca, bool longLoca, int glyphCount)
        : m_glyf(glyf), m_loca(loca), m_longLoca(longLoca), m_state(size_t(glyphCount), Dropped)
    {
        const qsizetype entrySize = longLoca ? 4 : 2;
        if (loca.size() / entrySize < qsizetype(glyphCount) + 1)
            throw Malformed{};
    }

    int glyphCount() const { return int(m_state.size()); }

    // Keeps `glyph` and, for a composite, its components. A component out
    // of range or one that contains itself is a malformed font.
    void keep(int glyph, int depth = 0)
    {
        if (m_state[size_t(glyph)] == Kept)
            return;
        if (m_state[size_t(glyph)] == Visiting || depth > maxComponentDepth)
            throw Malformed{};
        m_state[size_t(glyph)] = Visiting;
        const QByteArrayView data = outline(glyph);
        if (!data.isEmpty() && qint16(readU16(data, 0)) < 0) {
            qsizetype at = glyphHeaderSize;
            quint16 flags;
            do {
                flags = readU16(data, at);
                const int component = readU16(data, at + 2);
                at += 4 + ((flags & argsAreWords) ? 4 : 2);
                if (flags & haveScale)
                    at += 2;
                else if (flags & haveXAndYScale)
                    at += 4;
                else if (flags & haveTwoByTwo)
                    at += 8;
                if (at > data.size() || component >= glyphCount())
                    throw Malformed{};
                keep(component, depth + 1);
            } while (flags & moreComponents);
        }
        m_state[size_t(glyph)] = Kept;
    }

    bool isKept(int glyph) const { return m_state[size_t(glyph)] == Kept; }

    // The glyph's bytes in 'glyf': empty for a glyph without outline.
    QByteArrayView outline(int glyph) const
    {
        const quint32 start = locaEntry(glyph);
        const quint32 end = locaEntry(glyph + 1);
        if (start > end || end > quint64(m_glyf.size()))
            throw Malformed{};
        if (end - start != 0 && end - start < glyphHeaderSize)
            throw Malformed{};
        return m_glyf.sliced(start, end - start);
    }

private:
    enum State : quint8 { Dropped, Visiting, Kept };

    quint32 locaEntry(int index) const
    {
        // The short form holds offsets divided by two.
        return m_longLoca ? readU32(m_loca, qsizetype(index) * 4)
                          : quint32(readU16(m_loca, qsizetype(index) * 2)) * 2;
    }

    QByteArrayView m_glyf;
    QByteArrayView m_loca;
    bool m_longLoca;
    std::vector<State> m_state;
};

QByteArray subset(const FontTableReader &table, const QList<quint32> &glyphs)
{
    const QByteArray glyf = table("glyf");
    const QByteArray loca = table("loca");
    QByteArray head = table("head");
    const QByteArray maxp = table("maxp");
    const QByteArray hhea = table("hhea");
    const QByteArray hmtx = table("hmtx");
    if (glyf.isEmpty() || loca.isEmpty())
        return {}; // no TrueType outlines
    if (head.size() < headSize)
        throw Malformed{};
    const quint16 locaFormat = readU16(head, headIndexToLocFormat);
    if (locaFormat > 1)
        throw Malformed{};
    const int glyphCount = readU16(maxp, maxpNumGlyphs);
    if (glyphCount == 0)
        throw Malformed{};
    // Not read here, but a font program without its metrics is no font.
    const quint16 longMetrics = readU16(hhea, hheaNumberOfHMetrics);
    if (longMetrics == 0 || hmtx.size() < qsizetype(longMetrics) * 4)
        throw Malformed{};

    GlyphPicker picker(glyf, loca, locaFormat == 1, glyphCount);
    picker.keep(0); // the glyph drawn for a missing one
    for (const quint32 glyph : glyphs) {
        if (glyph < quint32(glyphCount))
            picker.keep(int(glyph));
    }

    // The font ends at the last glyph kept: the tables indexed by glyph id
    // ('loca', 'hmtx') would otherwise hold thousands of empty entries.
    int count = 1;
    for (int glyph = 0; glyph < glyphCount; ++glyph)
        if (picker.isKept(glyph))
            count = glyph + 1;

    // Offsets in the long form: a subset may well outgrow the short one's
    // 128 kB when its glyphs are many and large.
    QByteArray newGlyf;
    QByteArray newLoca;
    for (int glyph = 0; glyph < count; ++glyph) {
        appendU32(newLoca, quint32(newGlyf.size()));
        if (picker.isKept(glyph)) {
            newGlyf.append(picker.outline(glyph));
            padTo4(newGlyf);
        }
    }
    appendU32(newLoca, quint32(newGlyf.size()));
    qToBigEndian(quint16(1), head.data() + headIndexToLocFormat);

    // Metrics of the glyphs up to `count`: whole ones for the first
    // `longMetrics`, then left side bearings, as 'hmtx' holds them.
    const int newLongMetrics = std::min<int>(longMetrics, count);
    const qsizetype bearings = qsizetype(longMetrics) * 4;
    const qsizetype bearingsNeeded = bearings + qsizetype(count - newLongMetrics) * 2;
    if (hmtx.size() < bearingsNeeded)
        throw Malformed{};
    QByteArray newHmtx = hmtx.left(qsizetype(newLongMetrics) * 4);
    newHmtx.append(hmtx.mid(bearings, bearingsNeeded - bearings));
    QByteArray newMaxp = maxp;
    QByteArray newHhea = hhea;
    qToBigEndian(quint16(count), newMaxp.data() + maxpNumGlyphs);
    qToBigEndian(quint16(newLongMetrics), newHhea.data() + hheaNumberOfHMetrics);

    std::vector<std::pair<QByteArray, QByteArray>> tables = {
        {"glyf", newGlyf}, {"loca", newLoca}, {"head", head},
        {"maxp", newMaxp}, {"hhea", newHhea}, {"hmtx", newHmtx},
    };
    for (const char *optional : {"cvt ", "fpgm", "prep", "OS/2"}) {
        QByteArray data = table(optional);
        if (!data.isEmpty())
            tables.emplace_back(optional, std::move(data));
    }
    return sfntFile(std::move(tables));
}

} // namespace

QByteArray trueTypeSubset(const FontTableReader &table, const QList<quint32> &glyphs)
{
    try {
        return subset(table, glyphs);
    } catch (const Malformed &) {
        return {};
    }
}

QByteArray trueTypeSubset(const QRawFont &font, const QList<quint32> &glyphs)
{
    if (!font.isValid())
        return {};
    return trueTypeSubset([&font](const char *tag) { return font.fontTable(tag); }, glyphs);
}

} // namespace rpt
