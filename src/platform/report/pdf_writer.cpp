/*
 * Builds the PDF objects of a run while its pages arrive. The constructor reserves ids for the
 * page tree and the shared resources, so that page() can refer to both before either exists.
 * page() converts item rectangles from millimetres to layout units, draws them into a content
 * stream and writes that page, writing each picture when it is first drawn. Fonts, pictures and
 * alphas collect in State across pages, which is why finish() writes their dictionaries after the
 * last page. No page may follow finish().
 */
#include "pdf_writer.h"

#include "pdf_content.h"
#include "pdf_file.h"
#include "pdf_fonts.h"
#include "text_metrics.h"
#include "text_shapes.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainterPath>

#include <vector>

namespace rpt {

namespace {

constexpr double mmPerInch = 25.4;
constexpr double mmPerPoint = mmPerInch / 72.0;
// 25.4 mm comes out as exactly kLayoutDpi units, so the text shaper and the page content share one
// scale.
constexpr double unitsPerMm = kLayoutDpi / mmPerInch; // device units: the layout's own

// Fonts resolve against a device's resolution; this one has the layout's,
// so the file's texts are shaped exactly as they were measured.
class LayoutResolution final : public QPaintDevice {
public:
    // Nothing is painted on this device; it exists to be asked for its metrics.
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // The four resolutions are what fonts resolve against. The sizes of 1 and the colour depth
        // merely give the remaining queries a valid answer.
        switch (metric) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return int(kLayoutDpi);
        case PdmWidth:
        case PdmHeight:
        case PdmWidthMM:
        case PdmHeightMM:
        case PdmDevicePixelRatio: return 1;
        case PdmDepth: return 32;
        case PdmNumColors: return 0x7fffffff;
        default: return QPaintDevice::metric(metric);
        }
    }
};

QRectF toUnits(const QRectF &r)
{
    return QRectF(r.x() * unitsPerMm, r.y() * unitsPerMm, r.width() * unitsPerMm,
                  r.height() * unitsPerMm);
}

// Now in UTC as PDF dates are written (YYYYMMDDHHmmSS), digits whatever
// the locale.
QByteArray creationDate()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QByteArray out;
    // Padding keeps every field at its fixed width: month 3 is written as 03, so the digits after
    // it stay in their places.
    for (const auto &[value, width] : {std::pair{now.date().year(), 4},
                                       {now.date().month(), 2},
                                       {now.date().day(), 2},
                                       {now.time().hour(), 2},
                                       {now.time().minute(), 2},
                                       {now.time().second(), 2}})
        out += QByteArray::number(value).rightJustified(width, '0');
    return out;
}

// Image rows without Qt's padding to whole words.
QByteArray packedRows(const QImage &image, int bytesPerPixel)
{
    QByteArray out;
    // Qt aligns rows to four bytes: a 5 pixel wide RGB row has 15 bytes of pixels in a 16 byte
    // line, and only the 15 are copied. The image must already be in a format of `bytesPerPixel`.
    // Widening before the multiplication keeps it out of int range limits.
    const qsizetype row = qsizetype(image.width()) * bytesPerPixel;
    out.reserve(row * image.height());
    for (int y = 0; y < image.height(); ++y)
        out.append(reinterpret_cast<const char *>(image.constScanLine(y)), row);
    return out;
}

} // namespace

// `file` must stay declared before `fonts`, which is constructed with a reference to it; members
// are initialised in declaration order.
struct PdfWriter::State {
    explicit State(QIODevice &out) : file(out), fonts(file) {}

    pdf::File file;
    pdf::Fonts fonts;
    TextShapes shapes;
    LayoutResolution resolution;
    std::vector<int> fontSlots; // by the document's font index
    struct Image {
        QByteArray name; // "/Im1"
        int id = 0;
    };
    QHash<qint64, Image> images; // by QImage::cacheKey
    pdf::Alphas alphas;
    std::vector<int> pages;
    int pageTree = 0;
    int resources = 0;
    QByteArray mediaBox;
    double pageHeight = 0; // points
    PageSetup setup;

    QByteArray image(const QImage &picture);
    void text(pdf::Content &content, const PageItem &item, const QRectF &r);
    void addPage(pdf::Content &content);
};

PdfWriter::PdfWriter(QIODevice &out, const PageSetup &setup) : d(std::make_unique<State>(out))
{
    d->setup = setup;
    d->pageTree = d->file.reserve();
    d->resources = d->file.reserve();
    // Whole points, as printers and other writers size the standard papers.
    QSizeF paper = QPageSize(setup.paper).sizePoints();
    // Swapped before the height and the media box are taken from it: A4 is 595 by 842 points,
    // landscape 842 by 595.
    if (setup.orientation == QPageLayout::Landscape)
        paper.transpose();
    d->pageHeight = paper.height();
    d->mediaBox = "[0 0 ";
    pdf::appendNumber(d->mediaBox, paper.width());
    d->mediaBox += ' ';
    pdf::appendNumber(d->mediaBox, paper.height());
    d->mediaBox += ']';
}

// Defined here because State is incomplete in the header. It does not call finish(); the caller
// has to.
PdfWriter::~PdfWriter() = default;

QByteArray PdfWriter::State::image(const QImage &picture)
{
    // Copies of a QImage that share their pixels share the key, so a logo repeated on every page
    // is written once. Equal pictures loaded separately have different keys and are written
    // separately.
    if (auto it = images.constFind(picture.cacheKey()); it != images.constEnd())
        return it->name;
    const QByteArray size = " /Width " + QByteArray::number(picture.width()) + " /Height "
                            + QByteArray::number(picture.height()) + " /BitsPerComponent 8";
    QByteArray mask;
    // RGB888 has no alpha channel, so transparency becomes a grey image of its own, written first
    // so that the colour image can name its id as soft mask.
    if (picture.hasAlphaChannel()) {
        const int alpha = file.reserve();
        file.stream(alpha, " /Type /XObject /Subtype /Image" + size + " /ColorSpace /DeviceGray",
                    packedRows(picture.convertToFormat(QImage::Format_Alpha8), 1));
        mask = " /SMask " + QByteArray::number(alpha) + " 0 R";
    }
    const int id = file.reserve();
    file.stream(id, " /Type /XObject /Subtype /Image" + size + " /ColorSpace /DeviceRGB" + mask,
                packedRows(picture.convertToFormat(QImage::Format_RGB888), 3));
    // The hash only grows during a run, so its size plus one gives an unused name: the first
    // picture is /Im1, the second /Im2.
    return images.insert(picture.cacheKey(), {"/Im" + QByteArray::number(images.size() + 1), id})
        ->name;
}

// As the painter draws a text (page_painter.cpp): shaped in the layout's
// font at the top of its box, glyphs placed by Qt's rule, underline and
// the like drawn as bars in the text's colour.
void PdfWriter::State::text(pdf::Content &content, const PageItem &item, const QRectF &r)
{
    // page() has filled the slots for all the document's fonts before any text is drawn, so the
    // index only has to be valid in the document.
    const int slot = fontSlots[std::size_t(item.font)];
    const QRectF box(0, 0, r.width(), r.height());
    const QFont &wanted = shapes.deviceFont(slot);
    content.setFill(item.color);
    for (const TextShapes::Line &line : shapes.shape(slot, item.text).lines) {
        // The box starts at zero, making this offset relative to the item's left edge. The
        // vertical part stays 0 because the glyph positions already carry each line's height.
        const QPointF offset(TextShapes::lineLeft(box, item.align, line.advance), 0);
        for (const QGlyphRun &run : line.runs) {
            if (pdf::Fonts::Resource *font = fonts.resource(run.rawFont())) {
                fonts.mapCharacters(*font, run, item.text);
                // Bold is made up only if the wanted font is bold and the face found for it is
                // not; otherwise a bold face would be thickened twice.
                content.glyphs(fonts, *font, r.topLeft(), offset, run,
                               wanted.weight() >= QFont::Bold && !font->bold);
            } else {
                content.outlines(r.topLeft(), offset, run);
            }
        }
        // The bars take their height from the first glyph, so a line without glyphs has nothing to
        // place them by.
        if (!shapes.decorated(slot) || line.runs.isEmpty()
            || line.runs.front().positions().isEmpty())
            continue;
        const QFontMetricsF metrics(wanted);
        // With the box at y 100 and the first glyph at 12, the baseline is 112. An underline
        // position of 2 then starts the bar at 114, a strike-out position of 4 at 108, as y grows
        // downwards here.
        const double baseline = r.y() + line.runs.front().positions().front().y();
        const double left = r.x() + offset.x();
        const auto bar = [&](double y) {
            content.rect(QRectF(left, y, line.advance, metrics.lineWidth()), true, false);
        };
        if (wanted.underline())
            bar(baseline + metrics.underlinePos());
        if (wanted.strikeOut())
            bar(baseline - metrics.strikeOutPos());
        if (wanted.overline())
            bar(baseline - metrics.overlinePos());
    }
}

void PdfWriter::page(const Document &document, const Page &page)
{
    // Starts at the slots already made, so with 4 known and 6 fonts in the document only 4 and 5
    // are added. This relies on fonts keeping their index from page to page.
    for (std::size_t i = d->fontSlots.size(); i < document.fonts().size(); ++i)
        d->fontSlots.push_back(
            d->shapes.fontSlot(layoutFont(document.fonts()[i], kLayoutDpi), &d->resolution));
    pdf::Content content(d->pageHeight, d->alphas);
    for (const PageItem &item : page.items) {
        const QRectF r = toUnits(item.rect);
        // Pen widths are in points, unlike the rectangles: 1 point becomes kLayoutDpi / 72 units.
        // Negative widths count as 0.
        const double penWidth = std::max(0.0, item.penWidth * mmPerPoint * unitsPerMm);
        switch (item.kind) {
        case PageItem::Kind::Text:
            if (!item.text.isEmpty())
                d->text(content, item, r);
            break;
        case PageItem::Kind::Line:
            if (item.pen) {
                // The line is the rectangle's diagonal, so zero height gives a horizontal line and
                // zero width a vertical one.
                content.setStroke(item.color, penWidth);
                content.line(r.topLeft(), r.bottomRight());
            }
            break;
        case PageItem::Kind::Shape: {
            if (item.filled)
                content.setFill(item.fill);
            if (item.pen)
                content.setStroke(item.color, penWidth);
            if (item.shape == ShapeKind::Rectangle) {
                content.rect(r, item.filled, item.pen);
                break;
            }
            QPainterPath path;
            // Relative radii are percentages of half the sides: a 200 by 100 rectangle gets
            // corners of 10 by 5.
            if (item.shape == ShapeKind::RoundRect)
                path.addRoundedRect(r, 10, 10, Qt::RelativeSize);
            else
                path.addEllipse(r);
            content.path(path, item.filled, item.pen);
            break;
        }
        case PageItem::Kind::Image:
            if (const QImage &picture = document.image(item.image); !picture.isNull())
                content.image(d->image(picture), r);
            break;
        }
    }
    d->addPage(content);
}

// Writes the content stream and then the page object naming it. Only the page's id is kept, so
// memory does not hold the drawn pages.
void PdfWriter::State::addPage(pdf::Content &content)
{
    const int stream = file.reserve();
    file.stream(stream, QByteArray(), content.take());
    const int id = file.reserve();
    file.object(id, "<< /Type /Page /Parent " + QByteArray::number(pageTree) + " 0 R /MediaBox "
                        + mediaBox + " /Resources " + QByteArray::number(resources)
                        + " 0 R /Contents " + QByteArray::number(stream) + " 0 R >>");
    pages.push_back(id);
}

void PdfWriter::finish()
{
    if (d->pages.empty()) { // a file of no pages does not open everywhere
        pdf::Content blank(d->pageHeight, d->alphas);
        d->addPage(blank);
    }
    // Must follow the last page, since the subsets depend on every glyph drawn.
    d->fonts.finish();
    QByteArray xobjects;
    for (const State::Image &image : std::as_const(d->images))
        xobjects += image.name + ' ' + QByteArray::number(image.id) + " 0 R ";
    // One dictionary serves all pages, under the id they already name.
    d->file.object(d->resources, "<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font << "
                                     + d->fonts.resourceEntries() + ">> /XObject << " + xobjects
                                     + ">> /ExtGState << " + d->alphas.resources() + ">> >>");
    QByteArray kids;
    for (int page : d->pages)
        kids += QByteArray::number(page) + " 0 R ";
    // The tree is flat, and its kids are in the order the pages were added, which is the reading
    // order.
    d->file.object(d->pageTree, "<< /Type /Pages /Kids [" + kids + "] /Count "
                                    + QByteArray::number(qsizetype(d->pages.size())) + " >>");
    const int catalog = d->file.reserve();
    d->file.object(catalog,
                   "<< /Type /Catalog /Pages " + QByteArray::number(d->pageTree) + " 0 R >>");
    const int info = d->file.reserve();
    d->file.object(info, "<< /Title " + pdf::textString(d->setup.documentName) + " /Creator "
                             + pdf::textString(QStringLiteral("Relatório"))
                             + " /CreationDate (D:" + creationDate() + "Z) >>");
    // Comes last, once every reserved id has its object.
    d->file.finish(catalog, info);
}

} // namespace rpt
