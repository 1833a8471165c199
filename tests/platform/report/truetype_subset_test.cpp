// Font subsets draw the kept glyphs exactly as the font does, drop the
// rest, pull in the parts of composite glyphs, and come out as a sound font
// file; tables that do not read as TrueType give an empty result, never a
// crash or a read past their end.
#include "font_files.h"

#include "platform/report/truetype_subset.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPainterPath>
#include <QProcess>
#include <QRawFont>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

using namespace rpt;
using namespace rpt::test;

namespace {

// Runs the subsetter on two kinds of input: a nine-glyph font built in memory, whose tables a test
// can damage one at a time, and installed system fonts. TestFont turns its glyph list into tables,
// readerOf hands them to trueTypeSubset, and fontFileFault checks the resulting file and gives its
// tables back for comparison. Glyph ids are the same before and after subsetting, so results are
// compared index by index. The made glyphs hold filler instead of real points and are compared as
// bytes; drawing is checked on system fonts, and those tests skip when the font or tool they need
// is absent.
const QString liberationSans =
    QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");

// The reader keeps a reference, so the tables must outlive it. A tag that is not in the map reads
// as an empty array, which is how a missing table is presented to the subsetter.
FontTableReader readerOf(const Tables &tables)
{
    return [&tables](const char *tag) { return tables.value(QByteArray(tag, 4)); };
}

// The outlines of a font's tables, glyph by glyph.
std::vector<QByteArray> outlines(const Tables &tables)
{
    const bool longLoca = qFromBigEndian<quint16>(tables["head"].constData() + 50) == 1;
    const QByteArray &loca = tables["loca"];
    const int count = qFromBigEndian<quint16>(tables["maxp"].constData() + 4);
    // The short form stores half the offset in 16 bits, the long form the offset itself in 32: a
    // short entry of 21 means byte 42.
    auto entry = [&](int i) -> quint32 {
        return longLoca ? qFromBigEndian<quint32>(loca.constData() + 4 * i)
                        : qFromBigEndian<quint16>(loca.constData() + 2 * i) * 2u;
    };
    std::vector<QByteArray> glyphs;
    // Two equal entries give an empty array, which stands for a glyph without outline.
    for (int i = 0; i < count; ++i)
        glyphs.push_back(tables["glyf"].mid(entry(i), entry(i + 1) - entry(i)));
    return glyphs;
}

// Copies the listed tables only. Those the font lacks come back empty and are left out, so that
// absent and present stay distinct in the map.
Tables tablesOf(const QRawFont &font)
{
    Tables tables;
    for (const char *tag : {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "cvt ", "fpgm", "prep",
                            "OS/2", "cmap", "name", "post", "GPOS", "GSUB", "CFF "}) {
        const QByteArray data = font.fontTable(tag);
        if (!data.isEmpty())
            tables.insert(tag, data);
    }
    return tables;
}

// A font of a few glyphs made here, so that a test can break one thing.
struct Component {
    quint16 flags;
    quint16 glyph;
};

// Flag bits of the TrueType composite record. Arguments take 4 bytes as words, else 2; the three
// scale forms add 2, 4 or 8 bytes; moreComponents says that another record follows.
constexpr quint16 argsAreWords = 0x0001;
constexpr quint16 haveScale = 0x0008;
constexpr quint16 moreComponents = 0x0020;
constexpr quint16 haveXAndYScale = 0x0040;
constexpr quint16 haveTwoByTwo = 0x0080;

// The result is 14 bytes: even, so a short loca can point past it, but not a multiple of 4, so the
// subset has to pad it. A different fill for each glyph makes a mixed-up copy show in a byte
// comparison.
QByteArray simpleGlyph(char fill)
{
    // One contour, a bounding box, and bytes standing for its points.
    return u16(1) + QByteArray(8, '\x01') + QByteArray(4, fill);
}

// Writes the flags as given and does not add moreComponents itself: the caller sets it on each
// record but the last, or leaves it wrong on purpose to make a broken glyph.
QByteArray compositeGlyph(std::initializer_list<Component> components)
{
    // A contour count of -1 marks a composite; the 8 bytes after it are the bounding box.
    QByteArray glyph = u16(0xFFFF) + QByteArray(8, '\0');
    for (const Component &c : components) {
        glyph += u16(c.flags) + u16(c.glyph);
        // Arguments and scales of 0xEE: a record read at the wrong size
        // reads a glyph id out of range.
        glyph += QByteArray((c.flags & argsAreWords) ? 4 : 2, '\xEE');
        // At most one scale form is written, the first that matches. Glyph 3 of TestFont thus
        // comes to 10 header bytes and records of 8, 8, 10, 16 and 6 bytes, 58 in all.
        if (c.flags & haveScale)
            glyph += QByteArray(2, '\xEE');
        else if (c.flags & haveXAndYScale)
            glyph += QByteArray(4, '\xEE');
        else if (c.flags & haveTwoByTwo)
            glyph += QByteArray(8, '\xEE');
    }
    return glyph;
}

// Glyphs are changed before tables() is called, so that offsets and counts follow the change;
// tables are changed afterwards, so that they contradict the rest. With the default glyphs glyf is
// 158 bytes long, and glyphs 7 and 8 start at 130 and 144.
struct TestFont {
    std::vector<QByteArray> glyphs = {
        simpleGlyph('0'),
        simpleGlyph('1'),
        simpleGlyph('2'),
        // Every size a component record comes in, each followed by another
        // record.
        compositeGlyph({{argsAreWords | moreComponents, 1},
                        {haveScale | moreComponents, 2},
                        {haveXAndYScale | moreComponents, 6},
                        {haveTwoByTwo | argsAreWords | moreComponents, 7},
                        {0, 1}}),
        compositeGlyph({{0, 3}}), // a composite of a composite
        {},                       // a glyph without outline, as a space
        simpleGlyph('6'),
        simpleGlyph('7'),
        simpleGlyph('8'),
    };
    bool longLoca = false;

    Tables tables() const
    {
        QByteArray glyf, loca;
        for (const QByteArray &glyph : glyphs) {
            // The offset is taken before the glyph is appended, so it is the glyph's start. The
            // short form needs glyphs of even length and cannot reach past 131070 bytes; larger
            // fonts must set longLoca.
            loca += longLoca ? u32(quint32(glyf.size())) : u16(quint16(glyf.size() / 2));
            glyf += glyph;
        }
        // The closing entry, the end of the last glyph, without which that glyph would have no
        // length.
        loca += longLoca ? u32(quint32(glyf.size())) : u16(quint16(glyf.size() / 2));
        const auto count = quint16(glyphs.size());
        // Version, revision, checksum adjustment, magic number, flags,
        // units per em, dates, bounding box, style, smallest size,
        // direction, loca format, glyph data format.
        QByteArray head = u32(0x00010000) + u32(0x00010000) + u32(0) + u32(0x5F0F3CF5);
        head += u16(0) + u16(1000) + QByteArray(16, '\0') + QByteArray(8, '\0');
        head += u16(0) + u16(8) + u16(2) + u16(longLoca ? 1 : 0) + u16(0);
        // The number of full metrics records lands at offset 34. It equals the glyph count, so
        // each glyph has its own advance and no bare bearings follow.
        QByteArray hhea = u32(0x00010000) + QByteArray(30, '\0') + u16(count);
        QByteArray maxp = u32(0x00010000) + u16(count) + QByteArray(26, '\0');
        // The side bearing is the glyph's own index, so that metrics copied from the wrong place
        // show.
        QByteArray hmtx;
        for (quint16 i = 0; i < count; ++i)
            hmtx += u16(500) + u16(i);
        return {{"head", head},
                {"hhea", hhea},
                {"maxp", maxp},
                {"hmtx", hmtx},
                {"loca", loca},
                {"glyf", glyf},
                // Lengths not a multiple of 4: padded in the file.
                {"cvt ", QByteArray("\0\1\0\2\0\3", 6)},
                {"fpgm", QByteArray("\xb0\1\x2c", 3)},
                {"prep", QByteArray("\xb9\0\x01\0\0", 5)},
                {"cmap", u32(0)},
                {"name", u32(0)}};
    }
};

// Runs each case with both loca forms as input; the subset must come out the same way from either.
TEST(TrueTypeSubset, KeepsTheGlyphsAskedForAndTheirComponents)
{
    const struct {
        const char *name;
        QList<quint32> glyphs;
        std::set<int> kept;
    } cases[] = {
        {"nothing asked: glyph 0 only, drawn for a missing glyph", {}, {0}},
        {"a simple glyph", {8}, {0, 8}},
        {"a composite and each of its components", {3}, {0, 1, 2, 3, 6, 7}},
        {"a composite of a composite", {4}, {0, 1, 2, 3, 4, 6, 7}},
        // Glyph 5 has no outline: nothing to keep, nothing wrong.
        {"a glyph without outline", {5, 1}, {0, 1}},
        {"glyph ids out of range ignored", {8, 9, 70000, 0xFFFFFFFF}, {0, 8}},
        {"repeated and unordered ids", {8, 1, 8, 0, 1}, {0, 1, 8}},
    };
    for (const bool longLoca : {false, true}) {
        TestFont font;
        font.longLoca = longLoca;
        const Tables original = font.tables();
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (longLoca ? ", long loca" : ", short loca"));
            const QByteArray file = trueTypeSubset(readerOf(original), c.glyphs);
            Tables subset;
            ASSERT_EQ(fontFileFault(file, &subset), "");
            EXPECT_EQ(subset.keys(), QList<QByteArray>({"cvt ", "fpgm", "glyf", "head", "hhea",
                                                        "hmtx", "loca", "maxp", "prep"}))
                << "the tables a PDF font program needs, no more";
            EXPECT_EQ(qFromBigEndian<quint16>(subset["head"].constData() + 50), 1)
                << "loca in the long form";
            for (const char *same : {"cvt ", "fpgm", "prep"})
                EXPECT_EQ(subset[same], original[same]) << same;
            // The font ends at the last glyph kept or asked for (one
            // without outline, a space, still has its metrics), its
            // metrics the original's up to there.
            const auto u16At = [](const QByteArray &table, int offset) {
                return int(qFromBigEndian<quint16>(table.constData() + offset));
            };
            // Glyph 0 is in each expected set, so there is a greatest element to start from.
            int count = *c.kept.rbegin() + 1;
            // Asking for {5, 1} keeps outlines 0 and 1 but must give 6 glyphs, as glyph 5 still
            // needs its advance. The range test comes before the cast, since 0xFFFFFFFF would turn
            // into a negative int.
            for (quint32 glyph : c.glyphs)
                if (glyph < quint32(u16At(original["maxp"], 4)))
                    count = std::max(count, int(glyph) + 1);
            EXPECT_EQ(u16At(subset["maxp"], 4), count);
            // Keeping up to glyph 7 gives 8 records, 32 bytes of hmtx. The bearings part of the
            // expected value is empty for this font, which has a full record for each glyph.
            const int longMetrics = std::min(u16At(original["hhea"], 34), count);
            EXPECT_EQ(u16At(subset["hhea"], 34), longMetrics);
            EXPECT_EQ(subset["hhea"].left(34), original["hhea"].left(34));
            const QByteArray &hmtx = original["hmtx"];
            const qsizetype bearings = qsizetype(u16At(original["hhea"], 34)) * 4;
            EXPECT_EQ(subset["hmtx"],
                      hmtx.left(longMetrics * 4) + hmtx.mid(bearings, (count - longMetrics) * 2));
            const std::vector<QByteArray> before = outlines(original);
            const std::vector<QByteArray> after = outlines(subset);
            ASSERT_EQ(after.size(), std::size_t(count));
            std::set<int> kept;
            for (size_t glyph = 0; glyph < after.size(); ++glyph) {
                if (after[glyph].isEmpty())
                    continue;
                kept.insert(int(glyph));
                // A 14-byte glyph takes 16 bytes in the subset, so the comparison below looks only
                // at the original length and ignores the padding.
                EXPECT_EQ(after[glyph].size() % 4, 0) << "glyph " << glyph << " aligned";
                EXPECT_EQ(after[glyph].left(before[glyph].size()), before[glyph])
                    << "glyph " << glyph << " copied whole";
            }
            EXPECT_EQ(kept, c.kept);
        }
    }
}

TEST(TrueTypeSubset, TablesThatDoNotReadAsTrueTypeGiveNothing)
{
    using Glyphs = std::vector<QByteArray>;
    // Takes a byte offset and stores its half, as these fonts use the short form. Setting entry 9
    // to 162 puts the end of glyph 8 beyond the 158 bytes of glyf; setting entry 8 to 128 makes
    // glyph 7 end before its start at 130.
    auto setLoca = [](Tables &t, int index, quint16 offset) {
        t["loca"].replace(2 * index, 2, u16(offset / 2));
    };
    auto locaAt = [](const Tables &t, int index) {
        return quint16(qFromBigEndian<quint16>(t["loca"].constData() + 2 * index) * 2);
    };
    const struct {
        const char *name;
        std::function<void(Glyphs &)> breakGlyphs;
        std::function<void(Tables &)> breakTables;
        QList<quint32> glyphs;
    } cases[] = {
        {"no glyf: outlines in another form", {}, [](Tables &t) { t.remove("glyf"); }, {1}},
        {"no loca", {}, [](Tables &t) { t.remove("loca"); }, {1}},
        {"glyf cut inside a kept glyph", {}, [](Tables &t) { t["glyf"].chop(3); }, {8}},
        {"loca shorter than the glyph count", {}, [](Tables &t) { t["loca"].chop(2); }, {1}},
        {"loca offset past glyf's end",
         {},
         [&](Tables &t) { setLoca(t, 9, quint16(t["glyf"].size() + 4)); },
         {8}},
        {"loca offsets going back",
         {},
         [&](Tables &t) { setLoca(t, 8, quint16(locaAt(t, 7) - 2)); },
         {7}},
        {"a glyph shorter than its header", [](Glyphs &g) { g[8] = u16(1) + u16(0); }, {}, {8}},
        {"a component record cut short",
         [](Glyphs &g) {
             // Cuts 2 of the 4 argument bytes. The length stays even, so the short loca still
             // describes the glyph exactly and only the record is wrong.
             g[8] = compositeGlyph({{argsAreWords, 1}}).chopped(2);
         },
         {},
         {8}},
        {"more components announced, none there",
         [](Glyphs &g) {
             g[8] = compositeGlyph({{moreComponents, 1}});
         },
         {},
         {8}},
        {"a component out of range",
         [](Glyphs &g) {
             // One past the last glyph, as ids run from 0 to 8.
             g[8] = compositeGlyph({{0, 9}});
         },
         {},
         {8}},
        {"a composite made of itself",
         [](Glyphs &g) {
             // The valid part comes first, so the loop is met only by reading on to the second
             // record.
             g[8] = compositeGlyph({{moreComponents, 1}, {0, 8}});
         },
         {},
         {8}},
        {"two composites made of each other",
         [](Glyphs &g) {
             g[7] = compositeGlyph({{0, 8}});
             g[8] = compositeGlyph({{0, 7}});
         },
         {},
         {8}},
        {"head cut short", {}, [](Tables &t) { t["head"].chop(1); }, {1}},
        {"an unknown loca format", {}, [](Tables &t) { t["head"][51] = 2; }, {1}},
        {"no maxp", {}, [](Tables &t) { t.remove("maxp"); }, {1}},
        {"no glyphs at all", {}, [](Tables &t) { t["maxp"].replace(4, 2, u16(0)); }, {}},
        {"no hhea", {}, [](Tables &t) { t.remove("hhea"); }, {1}},
        {"hmtx shorter than hhea says", {}, [](Tables &t) { t["hmtx"].chop(4); }, {1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestFont font;
        // Cases leave the step they don't use as an empty std::function, which would throw if
        // called.
        if (c.breakGlyphs)
            c.breakGlyphs(font.glyphs);
        Tables tables = font.tables();
        if (c.breakTables)
            c.breakTables(tables);
        EXPECT_TRUE(trueTypeSubset(readerOf(tables), c.glyphs).isEmpty());
    }
}

TEST(TrueTypeSubset, AChainOfCompositesDeeperThanAnyFontGivesNothing)
{
    // Each composite made of the next: followed to its end, the chain
    // would take a stack frame per glyph.
    TestFont font;
    // Nearly 60000 composites of 16 bytes make glyf about 960000 bytes long, far beyond the short
    // form.
    font.longLoca = true;
    const int chain = 60000;
    font.glyphs.resize(chain);
    // Starts after the nine built-in glyphs: 9 refers to 10, and so on up to 59998, which refers
    // to the simple glyph at the end.
    for (int glyph = 9; glyph < chain - 1; ++glyph)
        font.glyphs[size_t(glyph)] = compositeGlyph({{0, quint16(glyph + 1)}});
    font.glyphs.back() = simpleGlyph('x');
    const Tables tables = font.tables();
    EXPECT_TRUE(trueTypeSubset(readerOf(tables), {9}).isEmpty());
    // The same font with a chain of one step must still work, which shows that the depth is
    // refused and not the font's size.
    EXPECT_FALSE(trueTypeSubset(readerOf(tables), {chain - 2}).isEmpty());
}

TEST(TrueTypeSubset, EveryTableCutOrOverwrittenAnywhereGivesNothingOrASoundFont)
{
    const Tables whole = TestFont().tables();
    // An empty result is accepted for any damage, since some changes ruin the font and others
    // don't matter; a result that isn't empty must be a sound file. The glyphs asked for include a
    // nested composite and the last glyph.
    auto check = [](const Tables &tables) {
        const QByteArray file = trueTypeSubset(readerOf(tables), {3, 4, 8});
        Tables read;
        if (!file.isEmpty()) {
            EXPECT_EQ(fontFileFault(file, &read), "");
        }
    };
    for (auto table = whole.begin(); table != whole.end(); ++table) {
        for (qsizetype at = 0; at < table.value().size(); ++at) {
            SCOPED_TRACE(table.key().toStdString() + " at " + std::to_string(at));
            Tables broken = whole;
            // Cutting at 0 leaves an empty table, which looks to the subsetter like a missing one.
            broken[table.key()].truncate(at);
            check(broken);
            // High bytes make offsets, counts and glyph ids out of range.
            for (const char byte : {'\xFF', '\x80'}) {
                // Starts again from the whole tables, so that a single byte is wrong at a time.
                broken = whole;
                broken[table.key()][at] = byte;
                check(broken);
            }
        }
    }
}

TEST(TrueTypeSubset, DrawsTheKeptGlyphsOfASystemFontAsTheFontDoes)
{
    if (!QFile::exists(liberationSans))
        GTEST_SKIP() << liberationSans.toStdString()
                     << " missing (Debian package fonts-liberation2)";
    const QRawFont font(liberationSans, 48);
    ASSERT_TRUE(font.isValid());
    const QList<quint32> text =
        font.glyphIndexesForString(QStringLiteral("Conferência de Expedição – Ação ÃÕ 0123456789"));
    const QList<quint32> notAsked = font.glyphIndexesForString(QStringLiteral("WYZwyzKkQ&"));

    // The accented capitals are composites in this font: their paths
    // below are whole only when their parts came along.
    const std::vector<QByteArray> fontOutlines = outlines(tablesOf(font));
    const QList<quint32> composites = font.glyphIndexesForString(QStringLiteral("ÃÕçê"));
    // Guards the test's premise: a negative contour count means a composite. If these glyphs were
    // simple, the path comparison would say nothing about their parts.
    for (const quint32 glyph : composites)
        ASSERT_LT(qint16(qFromBigEndian<quint16>(fontOutlines[glyph].constData())), 0) << glyph;

    const QByteArray file = trueTypeSubset(font, text);
    Tables tables;
    ASSERT_EQ(fontFileFault(file, &tables), "");
    EXPECT_LT(file.size(), QFile(liberationSans).size() / 5);

    QRawFont subset;
    // Same pixel size and hinting preference as the font above, so that advances and paths can be
    // compared for equality rather than closeness.
    subset.loadFromData(file, 48, QFont::PreferDefaultHinting);
    ASSERT_TRUE(subset.isValid());
    EXPECT_EQ(subset.advancesForGlyphIndexes(text), font.advancesForGlyphIndexes(text));
    for (const quint32 glyph : text) {
        SCOPED_TRACE("glyph " + std::to_string(glyph));
        EXPECT_EQ(subset.pathForGlyph(glyph), font.pathForGlyph(glyph));
    }
    for (const quint32 glyph : notAsked) {
        SCOPED_TRACE("glyph " + std::to_string(glyph));
        // These two checks give the third its meaning: the glyph was not asked for and does have
        // an outline in the font, so an empty path comes from the subsetting.
        ASSERT_FALSE(text.contains(glyph));
        EXPECT_FALSE(font.pathForGlyph(glyph).isEmpty());
        EXPECT_TRUE(subset.pathForGlyph(glyph).isEmpty());
    }
}

TEST(TrueTypeSubset, APdfReaderDrawsTheSubsetAsItDrawsTheWholeFont)
{
    if (!QFile::exists(liberationSans))
        GTEST_SKIP() << liberationSans.toStdString()
                     << " missing (Debian package fonts-liberation2)";
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm missing (Debian package poppler-utils)";
    QFile wholeFile(liberationSans);
    ASSERT_TRUE(wholeFile.open(QIODevice::ReadOnly));
    const QByteArray whole = wholeFile.readAll();
    // At 1000 pixels an em, advances in a PDF font's units.
    const QRawFont font(liberationSans, 1000);
    const QList<quint32> glyphs =
        font.glyphIndexesForString(QStringLiteral("Conferência de Expedição – Ação ÃÕ 0123456789"));
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    // Both documents use the same glyph ids and advances, so the embedded font program is the only
    // difference between them.
    const QImage expected = rendered(pdfDrawing(whole, glyphs, advances), folder.path());
    const QImage actual =
        rendered(pdfDrawing(trueTypeSubset(font, glyphs), glyphs, advances), folder.path());
    // Two null images, or two blank pages, would also compare equal; this check and the search for
    // a dark pixel rule that out.
    ASSERT_FALSE(expected.isNull());
    bool inked = false;
    for (int y = 0; y < expected.height() && !inked; ++y) {
        for (int x = 0; x < expected.width() && !inked; ++x)
            inked = qGray(expected.pixel(x, y)) < 64;
    }
    EXPECT_TRUE(inked) << "the text drawn";
    EXPECT_TRUE(actual == expected) << "the subset drawn otherwise than the whole font";
}

TEST(TrueTypeSubset, AFontOfOtherOutlinesGivesNothing)
{
    QString path;
    // Stops at the first match. The suffix alone is not enough, so the tables are looked at:
    // outlines in "CFF " and no glyf.
    for (QDirIterator it(QStringLiteral("/usr/share/fonts"), {QStringLiteral("*.otf")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext() && path.isEmpty();) {
        const QString candidate = it.next();
        const QRawFont font(candidate, 12);
        if (font.isValid() && !font.fontTable("CFF ").isEmpty() && font.fontTable("glyf").isEmpty())
            path = candidate;
    }
    if (path.isEmpty())
        GTEST_SKIP() << "no font with CFF outlines under /usr/share/fonts";
    const QRawFont font(path, 12);
    EXPECT_TRUE(
        trueTypeSubset(font, font.glyphIndexesForString(QStringLiteral("Expedição"))).isEmpty())
        << path.toStdString();
}

} // namespace
