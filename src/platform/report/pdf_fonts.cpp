/*
 * Collects the glyphs drawn in each font while pages are made, then writes the PDF font objects
 * from them. A QRawFont resolves to a resource, one per face and pixel size; resources of one face
 * share its used glyphs, character map and embedded program. Asking for a glyph's width is what
 * marks it as used, so widths have to be asked for before finish. Page content can name a resource
 * at once because its object id is reserved when it is made. At the end faces are written first,
 * since resources refer to the descriptor and character map written with them.
 */
#include "pdf_fonts.h"

#include "pdf_file.h"
#include "truetype_from_outlines.h"
#include "truetype_subset.h"

#include <QGlyphRun>
#include <QPainterPath>
#include <QtEndian>

#include <array>
#include <cmath>
#include <limits>

namespace rpt::pdf {

// What all sizes of one face share. The two vectors grow as glyph ids turn up, so an id past the
// end counts as unused or unknown. The two object ids stay 0 until writeFace fills them in.
struct Fonts::Face {
    QRawFont raw; // at the first size drawn
    QByteArray baseFont;
    bool embeddable = false;
    // Outlines in 'glyf' are subset; others (CFF, Type 1) are redrawn as
    // TrueType.
    bool trueType = false;
    bool bold = false;
    std::vector<bool> used;        // by glyph id
    std::vector<char32_t> unicode; // by glyph id; 0 while unknown
    int descriptor = 0;
    int toUnicode = 0;
};

namespace {

// NaN marks a width not yet asked for, since 0 is a valid width. It compares unequal to itself, so
// tests need std::isnan.
constexpr double unknownWidth = std::numeric_limits<double>::quiet_NaN();

// Gives 0 for an offset outside the table, so a missing or cut-off table reads as zeros. Where a
// fallback exists, writeFace checks the table's size first.
quint16 readUInt16(const QByteArray &table, qsizetype offset)
{
    if (offset < 0 || offset + 2 > table.size())
        return 0;
    return qFromBigEndian<quint16>(table.constData() + offset);
}

// The face's PostScript name (record 6 of its 'name' table), else its
// family and style without spaces ("LiberationSans-Bold"); only the
// characters a PostScript name may hold.
QByteArray postScriptName(const QRawFont &font)
{
    QString name;
    const QByteArray table = font.fontTable("name");
    const quint16 count = readUInt16(table, 2);
    const qsizetype strings = readUInt16(table, 4);
    for (qsizetype i = 0; i < count && name.isEmpty(); ++i) {
        // Records are 12 bytes each after a 6-byte header, and their text offsets count from
        // `strings`. A record whose text runs past the table is skipped, and the search goes on
        // until one gives a name.
        const qsizetype record = 6 + i * 12;
        const quint16 platform = readUInt16(table, record);
        const qsizetype length = readUInt16(table, record + 8);
        const qsizetype offset = strings + readUInt16(table, record + 10);
        if (readUInt16(table, record + 6) != 6 || offset + length > table.size())
            continue;
        if (platform == 1)
            name = QString::fromLatin1(table.constData() + offset, length);
        else if (platform == 3 || platform == 0)
            for (qsizetype c = 0; c + 1 < length; c += 2)
                name += QChar(readUInt16(table, offset + c));
    }
    if (name.isEmpty()) {
        name = font.familyName().remove(u' ');
        const QString style = font.styleName().remove(u' ');
        if (!style.isEmpty() && style.compare(u"Regular", Qt::CaseInsensitive) != 0)
            name += u'-' + style;
    }
    QByteArray out;
    for (QChar c : name)
        if (c.unicode() > 32 && c.unicode() < 127 && !QStringView(u"#()<>[]{}/%").contains(c))
            out += char(c.unicode());
    return out.isEmpty() ? QByteArray("Font") : out.left(100);
}

// Six capital letters that mark a subset, different for every face.
QByteArray subsetTag(std::size_t index)
{
    // Base 26 with the last letter lowest: index 0 stays AAAAAA, and 27 puts B in the last two
    // places, AAAABB.
    QByteArray tag(6, 'A');
    for (int i = 5; i >= 0 && index; --i, index /= 26)
        tag[i] = char('A' + index % 26);
    return tag;
}

QByteArray hex4(quint32 value)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(4, '0');
}

QByteArray utf16Hex(char32_t c)
{
    // A character above U+FFFF becomes a surrogate pair, so U+1F600 gives D83DDE00.
    const QString s = QString::fromUcs4(&c, 1);
    QByteArray out;
    for (QChar u : s)
        out += hex4(u.unicode());
    return out;
}

qint16 readInt16(const QByteArray &table, qsizetype offset)
{
    return qint16(readUInt16(table, offset));
}

} // namespace

Fonts::Fonts(File &file) : m_file(file) {}
Fonts::~Fonts() = default;

Fonts::Face &Fonts::face(const QRawFont &font)
{
    for (auto &f : m_faces)
        if (f->raw.familyName() == font.familyName() && f->raw.styleName() == font.styleName()
            && f->raw.weight() == font.weight() && f->raw.style() == font.style())
            return *f;
    auto f = std::make_unique<Face>();
    f->raw = font;
    // The index is the face's place in m_faces, taken before it is added, so no two faces start
    // from the same number.
    f->baseFont = subsetTag(m_faces.size()) + '+' + postScriptName(font);
    f->trueType = !font.fontTable("glyf").isEmpty() && !font.fontTable("loca").isEmpty();
    // A face of other outlines: CFF, or Type 1, which has no tables at all
    // (fontconfig may give a Type 1 file where an OpenType one of the same
    // face is installed too).
    f->embeddable = f->trueType || hasOutlines(font);
    // OS/2's selection flags, else the head table's style bits, as font
    // renderers read them.
    const QByteArray os2 = font.fontTable("OS/2");
    const quint16 style =
        os2.size() >= 64 ? readUInt16(os2, 62) : readUInt16(font.fontTable("head"), 44);
    // A fixed-pitch face is not made bold: thicker strokes would not fit
    // its cells (Qt's renderer leaves it as it is too).
    const QByteArray post = font.fontTable("post");
    const bool fixedPitch = post.size() >= 16 && qFromBigEndian<quint32>(post.constData() + 12);
    f->bold = fixedPitch || (os2.size() >= 64 ? (style & 0x20) != 0 : (style & 1) != 0);
    m_faces.push_back(std::move(f));
    return *m_faces.back();
}

Fonts::Resource *Fonts::resource(const QRawFont &font)
{
    if (m_last && m_last->first == font)
        return m_last->second;
    for (auto &known : m_known)
        if (known.first == font) {
            m_last = &known;
            return known.second;
        }
    // Raw fonts of one face and size from different shapings are one
    // resource.
    Face &f = face(font);
    Resource *found = nullptr;
    for (auto &r : m_resources)
        if (r->face == &f && r->size == font.pixelSize())
            found = r.get();
    // A face that cannot be embedded gets no resource: null is returned, and cached below like any
    // other result, so the same raw font is not resolved again.
    if (!found && f.embeddable) {
        auto r = std::make_unique<Resource>();
        r->face = &f;
        r->bold = f.bold;
        r->raw = font;
        r->size = font.pixelSize();
        r->id = m_file.reserve();
        r->name = "/F" + QByteArray::number(m_resources.size() + 1);
        m_resources.push_back(std::move(r));
        found = m_resources.back().get();
    }
    m_known.emplace_back(font, found);
    // Set again after the append, which may move the element m_last pointed to.
    m_last = &m_known.back();
    return found;
}

// Measures a glyph at its first use with this resource and keeps the result. Page content advances
// its text position by the same rounded figure that /W later lists, so the two agree. With size
// 200 and an advance of 111.2, the width is 556.
double Fonts::width(Resource &resource, quint32 glyph)
{
    if (glyph >= resource.widths.size())
        resource.widths.resize(glyph + 1, unknownWidth);
    double &width = resource.widths[glyph];
    if (std::isnan(width)) {
        const QList<QPointF> advances = resource.raw.advancesForGlyphIndexes({glyph});
        width = advances.isEmpty() || resource.size <= 0
                    ? 0
                    : std::round(advances.front().x() * 1000 / resource.size);
        Face &f = *resource.face;
        if (glyph >= f.used.size())
            f.used.resize(glyph + 1, false);
        f.used[glyph] = true;
    }
    return width;
}

void Fonts::mapCharacters(Resource &resource, const QGlyphRun &run, const QString &text)
{
    Face &f = *resource.face;
    const QList<quint32> glyphs = run.glyphIndexes();
    const auto known = [&f](quint32 g) { return g < f.unicode.size() && f.unicode[g] != 0; };
    // Skips the character lookup once every glyph of the run has a character. A run with a glyph
    // the lookup does not yield, such as a ligature, goes through it each time.
    if (std::all_of(glyphs.begin(), glyphs.end(), known))
        return;
    // A glyph the face's character map gives for a character of the text
    // shows that character (ligatures and other composed glyphs stay
    // unnamed, as with any writer that reads the map).
    for (char32_t c : text.toUcs4()) {
        const QList<quint32> mapped = resource.raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
        // The first character found for a glyph is kept, so where two characters share a glyph,
        // text copied from the file gives the first one met.
        if (mapped.size() != 1 || !glyphs.contains(mapped.front()) || known(mapped.front()))
            continue;
        const quint32 g = mapped.front();
        if (g >= f.unicode.size())
            f.unicode.resize(g + 1, 0);
        f.unicode[g] = c;
    }
}

QByteArray Fonts::resourceEntries() const
{
    QByteArray out;
    for (const auto &r : m_resources)
        out += r->name + ' ' + QByteArray::number(r->id) + " 0 R ";
    return out;
}

void Fonts::finish()
{
    for (auto &f : m_faces)
        if (f->embeddable)
            writeFace(*f);
    for (const auto &r : m_resources)
        writeResource(*r);
}

void Fonts::writeFace(Face &f)
{
    QList<quint32> glyphs;
    for (std::size_t g = 0; g < f.used.size(); ++g)
        if (f.used[g])
            glyphs.append(quint32(g));
    // Glyph ids must survive in the program, because page content writes them as codes and the CID
    // font maps codes to glyphs by identity.
    const QByteArray program =
        f.trueType ? trueTypeSubset(f.raw, glyphs) : trueTypeFromOutlines(f.raw, glyphs);
    int fontFile = 0;
    // With no program, fontFile stays 0 and the descriptor names the font without embedding it.
    if (!program.isEmpty()) {
        fontFile = m_file.reserve();
        m_file.stream(fontFile, " /Length1 " + QByteArray::number(program.size()), program,
                      File::Packing::Small);
    }

    // Metrics in 1/1000 of the em, as a font descriptor gives them.
    const double em = f.raw.unitsPerEm() > 0 ? f.raw.unitsPerEm() : 1000;
    // f.raw is at the first size drawn, so pixel measures are scaled by that size: at 200 pixels,
    // an ascent of 181 becomes 905.
    const double perPixel = f.raw.pixelSize() > 0 ? 1000 / f.raw.pixelSize() : 0;
    const QByteArray head = f.raw.fontTable("head");
    const QByteArray hhea = f.raw.fontTable("hhea");
    const QByteArray os2 = f.raw.fontTable("OS/2");
    const QByteArray post = f.raw.fontTable("post");
    // The face's own ascender and descender; its capital height when it
    // gives one (OS/2 version 2 and later), else the ascender.
    const double ascent =
        hhea.size() >= 8 ? readInt16(hhea, 4) * 1000 / em : f.raw.ascent() * perPixel;
    const double descent =
        hhea.size() >= 8 ? readInt16(hhea, 6) * 1000 / em : -f.raw.descent() * perPixel;
    const double capHeight =
        os2.size() >= 90 && readInt16(os2, 0) >= 2 ? readInt16(os2, 88) * 1000 / em : ascent;
    const double italicAngle =
        post.size() >= 8 ? qFromBigEndian<qint32>(post.constData() + 4) / 65536.0 : 0;
    QByteArray d = "<< /Type /FontDescriptor /FontName /" + f.baseFont + " /Flags "
                   + QByteArray::number(32 | (f.raw.style() != QFont::StyleNormal ? 64 : 0))
                   + " /FontBBox [";
    // The face's box from 'head'; a face without one (Type 1) gets the box
    // of the glyphs drawn.
    std::array<double, 4> box{};
    if (head.size() >= 44) {
        for (std::size_t i = 0; i < box.size(); ++i)
            box[i] = readInt16(head, qsizetype(36 + 2 * i)) * 1000 / em;
    } else {
        QRectF drawn; // y downwards
        for (std::size_t g = 0; g < f.used.size(); ++g)
            if (f.used[g])
                drawn |= f.raw.pathForGlyph(quint32(g)).boundingRect();
        // The y axis is flipped, so the drawn bottom becomes the lower edge. At 5 units per pixel,
        // a box from y -140 to 40 gives a lower edge of -200 and an upper one of 700.
        box = {drawn.left() * perPixel, -drawn.bottom() * perPixel, drawn.right() * perPixel,
               -drawn.top() * perPixel};
    }
    for (double edge : box) {
        appendNumber(d, edge);
        d += ' ';
    }
    d += "] /ItalicAngle ";
    appendNumber(d, italicAngle);
    d += " /Ascent ";
    appendNumber(d, ascent);
    d += " /Descent ";
    appendNumber(d, descent);
    d += " /CapHeight ";
    appendNumber(d, capHeight);
    // An estimate from the weight, as no stem is measured: 400 gives 90, 700 gives 120.
    d += " /StemV " + QByteArray::number(50 + f.raw.weight() / 10);
    if (fontFile)
        d += " /FontFile2 " + QByteArray::number(fontFile) + " 0 R";
    d += " >>";
    f.descriptor = m_file.reserve();
    m_file.object(f.descriptor, d);

    QByteArray map;
    int count = 0;
    QByteArray entries;
    // A bfchar block may hold at most 100 entries, so the map is cut into blocks; an empty one is
    // not written.
    const auto flush = [&] {
        if (count)
            map += QByteArray::number(count) + " beginbfchar\n" + entries + "endbfchar\n";
        entries.clear();
        count = 0;
    };
    for (std::size_t g = 0; g < f.unicode.size(); ++g) {
        if (!f.unicode[g] || g >= f.used.size() || !f.used[g])
            continue;
        entries += '<' + hex4(quint32(g)) + "> <" + utf16Hex(f.unicode[g]) + ">\n";
        if (++count == 100)
            flush();
    }
    flush();
    f.toUnicode = m_file.reserve();
    m_file.stream(f.toUnicode, QByteArray(),
                  "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                  "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                  "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                  "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
                      + map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n",
                  File::Packing::Small);
}

void Fonts::writeResource(const Resource &r)
{
    const Face &f = *r.face;
    // /W lists runs of consecutive glyph ids: the first id, then the widths in brackets. Widths of
    // 500, 600 and 250 for glyphs 3, 4 and 7 give [3 [500 600] 7 [250]]. The largest quint32 in
    // `next` means no run has been opened, so an empty list closes with a single bracket.
    QByteArray w = "[";
    quint32 next = std::numeric_limits<quint32>::max();
    for (std::size_t g = 0; g < r.widths.size(); ++g) {
        if (std::isnan(r.widths[g]))
            continue;
        if (quint32(g) != next)
            w += (next == std::numeric_limits<quint32>::max() ? "" : "] ") + QByteArray::number(g)
                 + " [";
        else
            w += ' ';
        appendNumber(w, r.widths[g]);
        next = quint32(g) + 1;
    }
    w += next == std::numeric_limits<quint32>::max() ? "]" : "]]";

    // Only the Type0 font below needs the id reserved in resource(), the one pages already name;
    // this descendant is referred to from there alone and can take a new id.
    const int cidFont = m_file.reserve();
    m_file.object(cidFont, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + f.baseFont
                               + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
                                 "/Supplement 0 >> /FontDescriptor "
                               + QByteArray::number(f.descriptor)
                               + " 0 R /CIDToGIDMap /Identity /DW 0 /W " + w + " >>");
    m_file.object(r.id, "<< /Type /Font /Subtype /Type0 /BaseFont /" + f.baseFont
                            + " /Encoding /Identity-H /DescendantFonts ["
                            + QByteArray::number(cidFont) + " 0 R] /ToUnicode "
                            + QByteArray::number(f.toUnicode) + " 0 R >>");
}

} // namespace rpt::pdf
