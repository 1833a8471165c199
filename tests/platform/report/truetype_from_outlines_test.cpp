// TrueType programs made from a CFF or Type 1 face's outlines draw the glyphs
// asked for as the face draws them, with the face's advances, leave the others
// empty, and load in Qt and poppler; outlines no TrueType glyph can hold
// give no glyph, and a face without outlines no program.
#include "font_files.h"

#include "platform/report/sfnt_file.h"
#include "platform/report/truetype_from_outlines.h"

#include <QDirIterator>
#include <QPainterPath>
#include <QRawFont>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtMath>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace rpt;
using namespace rpt::test;

namespace {

const QString text = QStringLiteral("Conferência de Expedição – Ação ÃÕ 0123456789 @&%§ fi");

// A face with CFF outlines and no TrueType ones: Nimbus Sans where the URW
// fonts are installed, else the first such face found.
QString cffFace()
{
    const QString nimbus =
        QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf");
    if (QFile::exists(nimbus))
        return nimbus;
    for (QDirIterator it(QStringLiteral("/usr/share/fonts"), {QStringLiteral("*.otf")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString candidate = it.next();
        const QRawFont font(candidate, 12);
        if (font.isValid() && !font.fontTable("CFF ").isEmpty() && font.fontTable("glyf").isEmpty())
            return candidate;
    }
    return {};
}

#define SKIP_WITHOUT_CFF_FACE(path)                                                                \
    if ((path).isEmpty())                                                                          \
    GTEST_SKIP() << "no font with CFF outlines under /usr/share/fonts (Debian package "            \
                    "fonts-urw-base35)"

// How much of `a`'s box, and a margin around it, `b` fills alike: the
// share of a grid of points both or neither contain.
double agreement(const QPainterPath &a, const QPainterPath &b)
{
    const QRectF box = a.boundingRect().united(b.boundingRect()).adjusted(-5, -5, 5, 5);
    const int steps = 60;
    int same = 0;
    for (int i = 0; i < steps; ++i)
        for (int j = 0; j < steps; ++j) {
            const QPointF p(box.left() + box.width() * (i + 0.5) / steps,
                            box.top() + box.height() * (j + 0.5) / steps);
            same += a.contains(p) == b.contains(p);
        }
    return double(same) / (steps * steps);
}

// How closely `b` follows `a`'s outline: of the pairs of points 1.5 units
// either side of it, one inside and one outside `a`, the share that `b`
// fills alike. A curve drawn more than 1.5 units off changes many; the
// few pairs across a sharp corner may differ either way.
double edgeAgreement(const QPainterPath &a, const QPainterPath &b)
{
    const int samples = 400;
    int pairs = 0;
    int same = 0;
    for (int i = 0; i < samples; ++i) {
        const qreal t = (i + 0.5) / samples;
        const QPointF p = a.pointAtPercent(t);
        const qreal angle = qDegreesToRadians(a.angleAtPercent(t));
        // Qt's angles run counter-clockwise with y downwards.
        const QPointF normal(std::sin(angle) * 1.5, std::cos(angle) * 1.5);
        const QPointF one = p + normal;
        const QPointF other = p - normal;
        if (a.contains(one) == a.contains(other))
            continue;
        ++pairs;
        same += b.contains(one) == a.contains(one) && b.contains(other) == a.contains(other);
    }
    return pairs ? double(same) / pairs : 0;
}

// Type 1 faces have cubic outlines too, and no tables at all (no glyph
// count, no metrics tables): Qt may draw a face from its Type 1 file.
QString type1Face()
{
    for (const char *path : {"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1",
                             "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb"})
        if (QFile::exists(QString::fromLatin1(path)))
            return QString::fromLatin1(path);
    return {};
}

void drawsTheAskedGlyphsAsTheFaceDoes(const QString &path)
{
    // The face as a report draws it, at an ordinary size: the program is
    // in design units whatever the size.
    const QRawFont drawn(path, 16);
    ASSERT_TRUE(drawn.isValid());
    EXPECT_TRUE(hasOutlines(drawn));
    const int em = int(drawn.unitsPerEm());
    const QRawFont face(path, em, QFont::PreferNoHinting);
    const QList<quint32> glyphs = face.glyphIndexesForString(text);
    const QList<quint32> notAsked = face.glyphIndexesForString(QStringLiteral("WYZwyzKkQ"));

    const QByteArray program = trueTypeFromOutlines(drawn, glyphs);
    Tables tables;
    ASSERT_EQ(fontFileFault(program, &tables), "");
    const int count = qFromBigEndian<quint16>(tables["maxp"].constData() + 4);
    EXPECT_EQ(count, int(*std::max_element(glyphs.begin(), glyphs.end())) + 1)
        << "the font ends at the last glyph asked for";
    EXPECT_LT(program.size(), 40 * 1024) << "a few dozen glyphs";

    QRawFont loaded;
    loaded.loadFromData(program, em, QFont::PreferNoHinting);
    ASSERT_TRUE(loaded.isValid());
    EXPECT_EQ(loaded.unitsPerEm(), em);
    const QList<QPointF> advances =
        face.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    const QList<QPointF> loadedAdvances =
        loaded.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    ASSERT_EQ(loadedAdvances.size(), advances.size());
    int inked = 0;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        SCOPED_TRACE("glyph " + std::to_string(glyphs[i]));
        EXPECT_EQ(loadedAdvances[i].x(), std::round(advances[i].x()));
        QPainterPath expected = face.pathForGlyph(glyphs[i]);
        QPainterPath actual = loaded.pathForGlyph(glyphs[i]);
        ASSERT_EQ(actual.isEmpty(), expected.isEmpty());
        if (expected.isEmpty())
            continue; // a space
        ++inked;
        // Both filled as TrueType and CFF fill: by the nonzero rule.
        expected.setFillRule(Qt::WindingFill);
        actual.setFillRule(Qt::WindingFill);
        const QRectF a = actual.boundingRect();
        const QRectF e = expected.boundingRect();
        EXPECT_NEAR(a.left(), e.left(), 2);
        EXPECT_NEAR(a.top(), e.top(), 2);
        EXPECT_NEAR(a.right(), e.right(), 2);
        EXPECT_NEAR(a.bottom(), e.bottom(), 2);
        EXPECT_GE(agreement(expected, actual), 0.99);
        EXPECT_GE(edgeAgreement(expected, actual), 0.99);
    }
    EXPECT_GT(inked, 20);
    for (const quint32 glyph : notAsked) {
        SCOPED_TRACE("glyph " + std::to_string(glyph));
        ASSERT_FALSE(glyphs.contains(glyph));
        EXPECT_FALSE(face.pathForGlyph(glyph).isEmpty());
        EXPECT_TRUE(loaded.pathForGlyph(glyph).isEmpty());
    }
}

TEST(TrueTypeFromOutlines, DrawsTheAskedGlyphsAsTheFaceDoes)
{
    QStringList faces = {cffFace(), type1Face()};
    faces.removeAll(QString());
    if (faces.isEmpty())
        GTEST_SKIP() << "no font with CFF or Type 1 outlines installed (Debian package "
                        "fonts-urw-base35)";
    for (const QString &path : faces) {
        SCOPED_TRACE(path.toStdString());
        drawsTheAskedGlyphsAsTheFaceDoes(path);
    }
}

TEST(TrueTypeFromOutlines, APdfReaderDrawsTheProgram)
{
    const QString path = cffFace();
    SKIP_WITHOUT_CFF_FACE(path);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm missing (Debian package poppler-utils)";
    // At 1000 pixels an em, advances in a PDF font's units.
    const QRawFont font(path, 1000);
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QImage page = rendered(pdfDrawing(trueTypeFromOutlines(font, glyphs), glyphs,
                                            font.advancesForGlyphIndexes(glyphs)),
                                 folder.path());
    ASSERT_FALSE(page.isNull());
    int inked = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            inked += qGray(page.pixel(x, y)) < 64;
    EXPECT_GT(inked, 200) << "the text drawn";
}

TEST(TrueTypeFromOutlines, OutlinesNoGlyphCanHoldGiveNoGlyph)
{
    QPainterPath square;
    square.addRect(0, 0, 100, 100);
    QPainterPath far;
    far.addRect(40000, 0, 100, 100);
    QPainterPath tooManyPoints;
    tooManyPoints.moveTo(0, 0);
    for (int i = 1; i < 70000; ++i) // a fan of points along a curve, none repeated
        tooManyPoints.lineTo(i % 1000, (i / 1000) * 10 + (i % 2));
    QPainterPath manyPoints;
    manyPoints.moveTo(0, 0);
    for (int i = 1; i < 60000; ++i)
        manyPoints.lineTo(i % 1000, (i / 1000) * 10 + (i % 2));
    const struct {
        const char *name;
        QPainterPath path;
        bool glyph;
    } cases[] = {
        {"a square", square, true},
        {"no outline", QPainterPath(), false},
        {"a coordinate past 16 bits", far, false},
        {"more points than a glyph numbers", tooManyPoints, false},
        {"many points, as many as fit", manyPoints, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!trueTypeGlyph(c.path).isEmpty(), c.glyph);
    }
    // One contour, its box in TrueType's axes (y upwards), four points.
    const QByteArray glyph = trueTypeGlyph(square);
    EXPECT_EQ(glyph.left(10), u16(1) + u16(0) + u16(quint16(-100)) + u16(100) + u16(0));
    EXPECT_EQ(glyph.mid(10, 2), u16(3)) << "the last point's index";
}

TEST(TrueTypeFromOutlines, AFaceWithoutOutlinesGivesNoProgram)
{
    EXPECT_TRUE(trueTypeFromOutlines(QRawFont(), {1}).isEmpty()) << "no face";
    // A TrueType face whose every glyph is empty.
    QByteArray head = u32(0x00010000) + u32(0x00010000) + u32(0) + u32(0x5F0F3CF5);
    head += u16(3) + u16(1000) + QByteArray(16, '\0') + QByteArray(8, '\0');
    head += u16(0) + u16(8) + u16(2) + u16(1) + u16(0);
    const quint16 count = 3;
    const QByteArray hhea =
        u32(0x00010000) + u16(800) + u16(quint16(-200)) + QByteArray(26, '\0') + u16(count);
    const QByteArray maxp = u32(0x00010000) + u16(count) + QByteArray(26, '\0');
    QByteArray hmtx, loca;
    for (int g = 0; g < count; ++g)
        hmtx += u16(500) + u16(0);
    for (int g = 0; g <= count; ++g)
        loca += u32(0);
    const QByteArray file = sfntFile({{"head", head},
                                      {"hhea", hhea},
                                      {"maxp", maxp},
                                      {"hmtx", hmtx},
                                      {"loca", loca},
                                      {"glyf", u32(0)}});
    QRawFont empty;
    empty.loadFromData(file, 12, QFont::PreferDefaultHinting);
    ASSERT_TRUE(empty.isValid());
    EXPECT_FALSE(hasOutlines(empty));
    EXPECT_TRUE(trueTypeFromOutlines(empty, {0, 1, 2}).isEmpty());
}

} // namespace
