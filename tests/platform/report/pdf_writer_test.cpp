// Our PDF files against what Qt's own PDF writer makes of the same page
// through the painter the screen and printer use: the same words in the
// same places (what text extraction and a reader's eye see) and the same
// picture.
#include "pdf_tools.h"

#include "platform/report/page_painter.h"
#include "platform/report/pdf_file.h"
#include "platform/report/pdf_writer.h"
#include "platform/report/text_shapes.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>

using namespace rpt;
using rpt::test::toolOutput;

namespace {

// The reference file. The layout is set before the painter begins, so the first page already has
// it, and newPage() is called only between pages because beginning to paint opens the first.
// paintPage gets the resolution in dots per millimetre, and one TextShapes serves all pages. The
// painter is declared after the writer, so it is destroyed first, which ends the painting and
// completes the file.
void writeWithQt(const Document &document, const QString &file)
{
    QPdfWriter writer(file);
    writer.setPageLayout(QPageLayout(QPageSize(document.setup.paper), document.setup.orientation,
                                     QMarginsF(), QPageLayout::Millimeter));
    QPainter painter(&writer);
    TextShapes shapes;
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        paintPage(painter, document, *document.page(i), writer.resolution() / 25.4, &shapes);
    }
}

// The file is closed on return, so the tools can read it at once. A failed open leaves only this
// function: the ASSERT does not stop the test that called it.
void writeOurs(const Document &document, const QString &file)
{
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    PdfWriter writer(out, document.setup);
    for (int i = 0; i < document.pageCount(); ++i)
        writer.page(document, *document.page(i));
    writer.finish();
}

// Builds a text item with its box in millimetres. The font is registered in `document` and the
// item keeps just its index, so the item belongs on a page of that same document.
PageItem text(Document &document, const QRectF &mm, const QString &text, const FontStyle &font,
              int align = Qt::AlignLeft, QRgb color = 0xff000000)
{
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.rect = mm;
    item.text = text;
    item.font = document.fontIndex(font);
    item.align = align;
    item.color = color;
    return item;
}

// Sizes are the only thing most callers give; the flags follow in FontStyle's own order: bold,
// italic, underline.
FontStyle font(double size, bool bold = false, bool italic = false, bool underline = false)
{
    return {QStringLiteral("Liberation Sans"), size, bold, italic, underline};
}

// A report page's kinds of text: columns aligned three ways, sizes and
// styles, accents, wrapped lines, figures, a colour.
Document textPage()
{
    Document document;
    document.setup.documentName = QStringLiteral("Conferência");
    Page &page = document.addPage();
    page.number = 1;
    page.items.push_back(text(document, {60, 10, 90, 8}, "Conferência de Expedição - Analítico",
                              font(14, true), Qt::AlignHCenter));
    // Used in turn by the rows; the accented letters, capitals included, test the character
    // mapping as well as the outlines.
    const QStringList products = {"Fraldinha Bovina Resfriada", "Pernil Suíno Resfriado",
                                  "Coxão Mole Congelado", "Acém ÃÕ çã 0123456789"};
    // Rows are 5.5 mm apart: the last starts at 25 + 39 * 5.5 = 239.5 and its 4 mm box ends at
    // 243.5, clear of the block at 250.
    for (int row = 0; row < 40; ++row) {
        const double y = 25 + row * 5.5;
        page.items.push_back(
            text(document, {10, y, 60, 4}, products[row % products.size()], font(7)));
        // Three decimals with a comma: row 1 gives 1234.75, written as "1234,750". Right alignment
        // makes each start depend on the measured width.
        page.items.push_back(text(document, {72, y, 24, 4},
                                  QString::number(row * 1234.5 + 0.25, 'f', 3).replace('.', ','),
                                  font(7), Qt::AlignRight));
        // Digits 1 to 9 in turn, bold in every third row, so regular and bold share a column.
        page.items.push_back(text(document, {98, y, 10, 4}, QString::number(row % 9 + 1),
                                  font(7, row % 3 == 0), Qt::AlignRight));
        // Day and minute are padded to two digits: row 30 gives day 03 and minute 30. Odd rows are
        // italic, which brings in the third face the embedding test looks for.
        page.items.push_back(text(document, {112, y, 30, 4},
                                  QStringLiteral("%1/11/2026 07:%2")
                                      .arg(row % 28 + 1, 2, 10, QChar('0'))
                                      .arg(row, 2, 10, QChar('0')),
                                  font(7, false, row % 2 == 1)));
    }
    // The line breaks are in the text itself, and the box is tall enough for its three lines.
    page.items.push_back(text(document, {10, 250, 120, 12}, "Observação:\nsegunda linha\nterceira",
                              font(8), Qt::AlignLeft, 0xff1f4e9a));
    page.items.push_back(
        text(document, {150, 250, 40, 5}, "Total 1.234,56", font(9, true), Qt::AlignRight));
    // A character the face lacks comes from a fallback face (a second
    // font embedded), when one with TrueType outlines is there to give it.
    if (QFontDatabase::hasFamily("DejaVu Sans"))
        page.items.push_back(text(document, {10, 270, 60, 5}, "Conferido ✓ ok", font(8)));
    return document;
}

// The box is xMin, yMin, xMax, yMax in points, in the order pdftotext writes them.
struct Word {
    QString text;
    double box[4];
};

// Gets the words by matching pdftotext's -bbox output, in the order it lists them. The text stays
// as escaped in that markup, which does no harm as both files are read the same way.
std::vector<Word> words(const QString &file)
{
    static const QRegularExpression word(
        R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">(.*?)</word>)re");
    std::vector<Word> out;
    const QString html = QString::fromUtf8(toolOutput("pdftotext", {"-bbox", file, "-"}));
    for (auto m = word.globalMatch(html); m.hasNext();) {
        const auto w = m.next();
        out.push_back({w.captured(5),
                       {w.captured(1).toDouble(), w.captured(2).toDouble(),
                        w.captured(3).toDouble(), w.captured(4).toDouble()}});
    }
    return out;
}

// `png` is a path without its extension: with -singlefile pdftoppm adds only ".png" and no page
// number. A second call with the same path overwrites the file, but the image returned earlier is
// already in memory. One fixed pixel format lets callers compare pixels directly.
QImage rendered(const QString &file, const QString &png, int page, int dpi = 60)
{
    const QString number = QString::number(page);
    toolOutput("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", "-f", number, "-l",
                            number, file, png});
    return QImage(png + ".png").convertToFormat(QImage::Format_RGB32);
}

// Where a page has ink darker than mid-grey.
QRect inkedBox(const QImage &image)
{
    // Starts null and grows by one pixel's rectangle at a time, so a page without ink gives an
    // empty box.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(PdfWriter, WordsLandWhereQtsWriterPutsThem)
{
    QTemporaryDir dir;
    const Document document = textPage();
    writeWithQt(document, dir.filePath("qt.pdf"));
    writeOurs(document, dir.filePath("ours.pdf"));

    // The -layout text depends on spacing as well as on the words, so this compares columns and
    // line breaks before the boxes are looked at one by one.
    EXPECT_EQ(toolOutput("pdftotext", {"-layout", dir.filePath("ours.pdf"), "-"}),
              toolOutput("pdftotext", {"-layout", dir.filePath("qt.pdf"), "-"}));
    const std::vector<Word> theirs = words(dir.filePath("qt.pdf"));
    const std::vector<Word> ours = words(dir.filePath("ours.pdf"));
    // Equal sizes must hold before the loop indexes both lists with one counter.
    ASSERT_EQ(ours.size(), theirs.size());
    // Guards against two equally empty results. Each row has at least seven words, so the forty
    // rows alone give 280.
    ASSERT_GT(ours.size(), 200u);
    for (std::size_t i = 0; i < ours.size(); ++i) {
        SCOPED_TRACE(theirs[i].text.toStdString());
        EXPECT_EQ(ours[i].text, theirs[i].text);
        for (int c = 0; c < 4; ++c) // points; a glyph is placed to 1/76,800 inch
            EXPECT_NEAR(ours[i].box[c], theirs[i].box[c], 1e-3) << "coordinate " << c;
    }
}

TEST(PdfWriter, PagesLookAsQtDrawsThem)
{
    Document document;
    Page &page = document.addPage();
    page.number = 1;
    // Sets what every item needs and lets `set` fill in what its kind adds. Items are painted in
    // the order they are added, which matters below where shapes overlap.
    const auto add = [&page](PageItem::Kind kind, const QRectF &mm, auto &&set) {
        PageItem item;
        item.kind = kind;
        item.rect = mm;
        set(item);
        page.items.push_back(item);
    };
    // A line runs across its box: no height makes it horizontal, and no width, as in the next one,
    // vertical.
    add(PageItem::Kind::Line, {10, 10, 180, 0}, [](PageItem &i) {
        i.pen = true;
        i.penWidth = 2;
    });
    add(PageItem::Kind::Line, {10, 20, 0, 60}, [](PageItem &i) {
        i.pen = true;
        i.penWidth = 0.5;
        i.color = 0xffc02020;
    });
    add(PageItem::Kind::Shape, {20, 20, 50, 30}, [](PageItem &i) {
        i.pen = true;
        i.penWidth = 1;
        i.filled = true;
        i.fill = 0xffd0e0ff;
    });
    add(PageItem::Kind::Shape, {80, 20, 50, 30}, [](PageItem &i) {
        i.shape = ShapeKind::RoundRect;
        i.filled = true;
        i.fill = 0xff208020;
    });
    // A colour with alpha: a transparent fill shows what is under it, a
    // half-transparent one mixes with it.
    add(PageItem::Kind::Shape, {60, 30, 40, 30}, [](PageItem &i) {
        i.pen = true;
        i.penWidth = 1;
        // Alpha 0x80 is 128 of 255, about half. The box covers parts of the two shapes before it,
        // from x 60 to 70 and from 80 to 100, so the outline crosses both colours and white.
        i.color = 0x80000000;
        i.filled = true;
        // White with alpha 0: a writer that ignored the alpha would paint over the shapes
        // underneath.
        i.fill = 0x00ffffff;
    });
    add(PageItem::Kind::Shape, {110, 40, 40, 30}, [](PageItem &i) {
        i.filled = true;
        // Half-transparent orange, partly over the green shape. On white it comes to about (255,
        // 191, 127), on green to something darker.
        i.fill = 0x80ff8000;
    });
    add(PageItem::Kind::Shape, {140, 20, 50, 30}, [](PageItem &i) {
        i.shape = ShapeKind::Ellipse;
        i.pen = true;
        i.penWidth = 3;
        i.color = 0xff2020c0;
    });
    // Red on the left half, blue on the upper right quarter, and the lower right left transparent:
    // a mirrored or flipped picture, or a lost alpha channel, changes large areas. Its box on the
    // page keeps the 2:1 proportion.
    QImage logo(120, 60, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    {
        QPainter p(&logo);
        p.fillRect(0, 0, 60, 60, QColor(200, 30, 30));
        p.fillRect(60, 0, 60, 30, QColor(30, 30, 200));
    }
    // Registered once the inner block has ended the painter, so the picture is complete when the
    // document takes it.
    const int image = document.imageIndex(logo);
    add(PageItem::Kind::Image, {20, 60, 60, 30}, [image](PageItem &i) { i.image = image; });
    page.items.push_back(
        text(document, {100, 60, 90, 10}, "Sublinhado 123", font(16, true, false, true)));
    page.items.push_back(text(document, {100, 75, 90, 10}, "Vermelho à direita", font(12),
                              Qt::AlignRight, 0xffc00000));
    // A face without TrueType outlines (a CFF font) goes out as a TrueType
    // program drawn from its outlines, on a page of its own: its curves,
    // redrawn, may antialias a pixel apart.
    const bool cff = QFontDatabase::hasFamily("Nimbus Sans");
    // The family may not be installed; without it the document has one page and the checks on page
    // 2 are skipped.
    if (cff) {
        Page &outlined = document.addPage();
        outlined.number = 2;
        outlined.items.push_back(text(document, {20, 100, 150, 12}, "Nimbus Sans 0123",
                                      {QStringLiteral("Nimbus Sans"), 16, false, false, false}));
    }

    QTemporaryDir dir;
    writeWithQt(document, dir.filePath("qt.pdf"));
    writeOurs(document, dir.filePath("ours.pdf"));
    const QImage theirs = rendered(dir.filePath("qt.pdf"), dir.filePath("qt"), 1);
    const QImage ours = rendered(dir.filePath("ours.pdf"), dir.filePath("ours"), 1);
    ASSERT_FALSE(theirs.isNull());
    // The loops below read both images at the same coordinates, so their sizes must match first.
    ASSERT_EQ(ours.size(), theirs.size());
    qsizetype inked = 0;
    qsizetype differing = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            const QRgb a = ours.pixel(x, y);
            const QRgb b = theirs.pixel(x, y);
            // Counted on Qt's page alone: any pixel that is not pure white, however pale.
            inked += b != qRgb(255, 255, 255);
            // The widest gap among the three channels decides. White against a grey of 200 differs
            // by 55 and passes; white against 127 differs by 128 and counts.
            differing += std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                   std::abs(qBlue(a) - qBlue(b))})
                         > 80;
        }
    // Makes sure there was something to compare, and keeps the limit below, one pixel in a
    // hundred, at 50 or more.
    ASSERT_GT(inked, 5000);
    // Edges may antialias a pixel differently; a missing or misplaced shape
    // or picture changes hundreds.
    EXPECT_LT(differing, inked / 100) << differing << " of " << inked << " inked pixels differ";

    if (cff) {
        // Page 2 is compared by the edges of its ink rather than pixel by pixel, so redrawn curves
        // may differ inside the letters.
        const QRect theirText = inkedBox(rendered(dir.filePath("qt.pdf"), dir.filePath("qt"), 2));
        const QRect ourText = inkedBox(rendered(dir.filePath("ours.pdf"), dir.filePath("ours"), 2));
        ASSERT_FALSE(theirText.isEmpty());
        const auto edges = [](const QRect &r) {
            return std::array{r.left(), r.top(), r.right(), r.bottom()};
        };
        // One pixel at this resolution is about 0.42 mm.
        for (int edge = 0; edge < 4; ++edge) // pixels at 60 dpi
            EXPECT_NEAR(edges(ourText)[edge], edges(theirText)[edge], 1) << "edge " << edge;
        // Text still, which a reader finds and copies, in a face embedded.
        EXPECT_EQ(toolOutput("pdftotext", {"-f", "2", "-l", "2", dir.filePath("ours.pdf"), "-"})
                      .trimmed(),
                  "Nimbus Sans 0123");
        // Six capitals and a plus sign mark a subset; the three "yes" columns say the font is
        // embedded, is a subset and has a map to Unicode.
        const QString fonts = QString::fromUtf8(toolOutput("pdffonts", {dir.filePath("ours.pdf")}));
        EXPECT_TRUE(fonts.contains(QRegularExpression(
            "[A-Z]{6}\\+NimbusSans\\S*\\s+CID TrueType\\s+Identity-H\\s+yes\\s+yes\\s+yes")))
            << fonts.toStdString();
        // Its descriptor has the face's box, whether or not the face has
        // tables to read it from (a Type 1 face has none).
        QFile ours(dir.filePath("ours.pdf"));
        // Read as Latin-1, every byte becomes one character, so the pattern can run over the
        // binary parts too. The dot does not match a line break, so the name and the box must
        // stand on one line of the descriptor.
        ASSERT_TRUE(ours.open(QIODevice::ReadOnly));
        const auto box =
            QRegularExpression(R"(/FontName /[A-Z]{6}\+NimbusSans\S* .*?)"
                               R"(/FontBBox \[([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+) \])")
                .match(QString::fromLatin1(ours.readAll()));
        ASSERT_TRUE(box.hasMatch());
        // A box of zeros, or one with its corners swapped, fails here: each side must span more
        // than 500 units, in thousandths of the font size.
        EXPECT_LT(box.captured(1).toDouble(), box.captured(3).toDouble() - 500);
        EXPECT_LT(box.captured(2).toDouble(), box.captured(4).toDouble() - 500);
    }
}

TEST(PdfWriter, FontsAreEmbeddedSubsetsWithTheirCharacters)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("ours.pdf");
    writeOurs(textPage(), file);
    const QString fonts = QString::fromUtf8(toolOutput("pdffonts", {file}));
    // The faces textPage() uses: regular for most text, bold for the title and every third digit,
    // italic for the odd rows.
    QStringList faces = {"LiberationSans", "LiberationSans-Bold", "LiberationSans-Italic"};
    if (QFontDatabase::hasFamily("DejaVu Sans"))
        faces << "DejaVuSans"; // the fallback of a character Liberation lacks
    // White space must follow the name, so "LiberationSans" is not satisfied by
    // "LiberationSans-Bold".
    for (const QString &face : faces)
        EXPECT_TRUE(fonts.contains(QRegularExpression(
            "[A-Z]{6}\\+" + face + "\\s+CID TrueType\\s+Identity-H\\s+yes\\s+yes\\s+yes")))
            << face.toStdString() << "\n"
            << fonts.toStdString();
    // The limit is 61,440 bytes for the page and all its faces together, so it holds only while
    // the fonts stay small subsets.
    EXPECT_LT(QFile(file).size(), 60 * 1024);
    EXPECT_TRUE(QString::fromUtf8(toolOutput("pdfinfo", {file}))
                    .contains(QRegularExpression(QStringLiteral("Title:\\s+Conferência\n"))));
}

TEST(PdfFile, NumbersAreWrittenWithoutTheLocale)
{
    // The values expect five decimals at most, rounded, with no trailing zeros: 1234567.123456
    // becomes 1234567.12346. A tiny negative that rounds to nothing loses its sign, while
    // -0.000006 rounds to -0.00001. No case may come out with an exponent or a decimal comma.
    const struct {
        double value;
        const char *written;
    } cases[] = {{0, "0"},
                 {-0.000001, "0"},
                 {1.5, "1.5"},
                 {-3.1, "-3.1"},
                 {65.0625, "65.0625"},
                 {842, "842"},
                 {0.06, "0.06"},
                 {1234567.123456, "1234567.12346"},
                 {-0.000006, "-0.00001"}};
    for (const auto &c : cases) {
        // A new buffer for each case, since the number is appended to what is there.
        QByteArray out;
        pdf::appendNumber(out, c.value);
        EXPECT_EQ(out, c.written) << c.value;
    }
    // A hexadecimal string in big-endian UTF-16: the mark feff, then 0041 for A and 00e7 for ç.
    EXPECT_EQ(pdf::textString(QStringLiteral("Aç")), "<feff004100e7>");
}

// A face with no bold of its own: the bold is made up, as Qt's writer makes
// it up, rather than silently dropped.
TEST(PdfWriter, ABoldTheFaceLacksIsMadeUp)
{
    const QString family = QStringLiteral("Droid Sans Fallback");
    // A family with more than one style may have a real bold, and then nothing would be made up.
    if (!QFontDatabase::hasFamily(family) || QFontDatabase::styles(family).size() > 1)
        GTEST_SKIP() << "no single-style TrueType family installed";
    Document document;
    // The two styles differ in the bold flag alone, so page 1 is regular, page 2 bold, and any
    // extra ink comes from the bold.
    const FontStyle styles[] = {{family, 20, false, false, false},
                                {family, 20, true, false, false}};
    for (const FontStyle &style : styles) {
        Page &page = document.addPage();
        page.number = document.pageCount();
        // Characters the face has (its Latin ones come from another face).
        page.items.push_back(text(document, {20, 20, 170, 12}, "出货单据 漢字測試", style));
    }
    QTemporaryDir dir;
    writeWithQt(document, dir.filePath("qt.pdf"));
    writeOurs(document, dir.filePath("ours.pdf"));
    // Measures weight as the number of pixels darker than mid-grey, at 150 dpi so that a slightly
    // thicker stroke shows. Each call reuses the same picture file, which is safe as the image is
    // loaded before the next call. The count is returned as a double to keep the ratio below from
    // being an integer division.
    const auto ink = [&dir](const QString &pdf, int page) {
        const QImage image = rendered(dir.filePath(pdf), dir.filePath("page"), page, 150);
        qsizetype n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qGray(image.pixel(x, y)) < 128;
        return double(n);
    };
    const double regular = ink("ours.pdf", 1);
    const double theirBold = ink("qt.pdf", 2);
    // If our regular page has 1,000 dark pixels, Qt's bold one must have more than 1,100 for the
    // comparison to mean anything.
    ASSERT_GT(theirBold, regular * 1.1) << "Qt made no bold up: nothing to compare";
    // Our bold may have between 0.9 and 1.1 times the ink of Qt's, which also catches strokes made
    // too thick.
    EXPECT_NEAR(ink("ours.pdf", 2) / theirBold, 1.0, 0.1);
}
