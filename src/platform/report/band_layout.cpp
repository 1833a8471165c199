/*
 * Lays out one report band as page items in two passes. The first measures the visible items: it
 * fixes their text, font and size and how far they grow past the design. Then arrange turns that
 * growth into downward shifts; a region does both for its children first, since its own growth
 * depends on them. The last pass adds the shifts to the designed positions and writes the page
 * items. layoutBand drives this and splits the output around a subreport.
 */
#include "band_layout.h"

#include "display_format.h"
#include "row_reader.h"
#include "text_fit.h"
#include "text_metrics.h"

#include <QRegularExpression>
#include <algorithm>

namespace rpt {

namespace {

// Tolerance when comparing designed positions: layouts are given to 0.1 mm.
constexpr double epsilon = 0.01;

// One item between measuring and output. growth is the height gained over height, shift the move
// down from the designed top; def points into the band's definition, which must outlive it.
struct Measured {
    const ItemDef *def = nullptr;
    QStringList lines; // text items
    FontStyle font;    // text items: the designed font or a smaller size of it
    double width = 0;
    double height = 0;
    double growth = 0;
    double shift = 0;
    std::vector<Measured> children; // regions
};

bool isText(ItemType t)
{
    switch (t) {
    case ItemType::Label:
    case ItemType::DBText:
    case ItemType::DBMemo:
    case ItemType::Memo:
    case ItemType::Sum:
    case ItemType::SystemField: return true;
    default: return false;
    }
}

bool isMemo(ItemType t)
{
    return t == ItemType::Memo || t == ItemType::DBMemo;
}

void measureAll(const std::vector<std::unique_ptr<ItemDef>> &items, const BandContext &ctx,
                std::vector<Measured> &out);

// Numbers, dates, system values and one-word texts (product codes, box
// numbers, plates) are printed whole: a cut one could read as another valid
// value. Texts of several words may end in "…".
TextFit textFit(const ItemDef &item, const QString &text, const BandContext &ctx)
{
    switch (item.type) {
    case ItemType::Sum:
    case ItemType::SystemField: return TextFit::KeepWhole;
    case ItemType::DBText: {
        // Without a row or a field there is no value type to go by, so the text itself decides
        // below.
        if (!ctx.reader || !ctx.reader->hasLastRow() || item.field.isEmpty())
            break;
        // The type of the value counts, not the look of its text: a number formatted with spaces
        // is still kept whole.
        const QVariant &value = ctx.reader->value(ctx.reader->index(item.field));
        switch (value.metaType().id()) {
        case QMetaType::QString: break;
        case QMetaType::UnknownType: return TextFit::Elide;
        default: return TextFit::KeepWhole; // numbers, dates
        }
        break;
    }
    default: break;
    }
    static const QRegularExpression space(QStringLiteral("\\s"));
    return text.contains(space) ? TextFit::Elide : TextFit::KeepWhole;
}

void arrange(std::vector<Measured> &items, double baseShift);

// Fixes the text and size of an item and, for a region, of its children. The shift stays 0 here,
// as it depends on the neighbours; arrange sets it once they are all measured.
Measured measure(const ItemDef &item, const BandContext &ctx)
{
    Measured m;
    m.def = &item;
    m.width = item.width;
    m.height = item.height;
    if (isText(item.type)) {
        const QString text = itemText(item, ctx);
        const double line = TextMetrics::lineHeight(item.font);
        m.font = item.font;
        // Growth is counted from this height, so a text designed without one starts at a single
        // line.
        if (m.height <= 0)
            m.height = line;
        if (isMemo(item.type) || item.wordWrap) {
            m.lines = TextMetrics::wrap(item.font, text, item.width);
            // Three lines of 4 in a box 5 high grow by 7. A wrapped text that is neither memo nor
            // stretch keeps its lines but pushes nothing down.
            if (isMemo(item.type) || item.stretch)
                m.growth = std::max(0.0, m.lines.size() * line - m.height);
        } else if (item.autoSize) {
            m.lines = QStringList{text};
            m.width = TextMetrics::width(item.font, text);
        } else {
            FittedText fitted = fitText(item.font, text, item.width, textFit(item, text, ctx));
            m.lines = QStringList{fitted.text};
            m.font = fitted.font;
            // A value kept whole may need more than its box; emitOne sees the different width and
            // realigns the text.
            m.width = std::max(item.width, fitted.width);
        }
    } else if (item.type == ItemType::Region) {
        measureAll(item.children, ctx, m.children);
        // Base 0 keeps the children's shifts relative to the region; its own move is not known yet
        // and is added in emitOne.
        arrange(m.children, 0);
        // The children's tops are compared with designTop, not top. A region designed at 10 with
        // height 20 ends at 30; a child at 24, 5 high and grown by 4, reaches 33, so the region
        // grows by 3.
        const double designBottom = item.designTop + item.height;
        double bottom = designBottom;
        for (const Measured &c : m.children)
            bottom = std::max(bottom, c.def->top + c.shift + c.height + c.growth);
        m.growth = bottom - designBottom;
    }
    return m;
}

void measureAll(const std::vector<std::unique_ptr<ItemDef>> &items, const BandContext &ctx,
                std::vector<Measured> &out)
{
    out.reserve(items.size());
    for (const auto &item : items)
        if (item->visible)
            out.push_back(measure(*item, ctx));
}

// Items wholly below a growing item move down by its growth; an item placed
// relative to a named item moves with it whatever its position.
void arrange(std::vector<Measured> &items, double baseShift)
{
    // With nothing to move, the items keep their given order; otherwise they come out sorted by
    // top.
    const bool anyGrowth =
        std::any_of(items.begin(), items.end(), [](const Measured &m) { return m.growth > 0; });
    bool anyRelative = false;
    for (const Measured &m : items)
        anyRelative = anyRelative || !m.def->shiftRelativeTo.isEmpty();
    if (!anyGrowth && !anyRelative) {
        for (Measured &m : items)
            m.shift = baseShift;
        return;
    }
    // The loop below looks back at earlier items and uses their finished shifts, so the order by
    // top is needed. Items with equal tops keep their given order.
    std::stable_sort(items.begin(), items.end(),
                     [](const Measured &a, const Measured &b) { return a.def->top < b.def->top; });
    for (std::size_t i = 0; i < items.size(); ++i) {
        Measured &m = items[i];
        double shift = 0;
        for (std::size_t j = 0; j < i; ++j) {
            const Measured &above = items[j];
            // The tolerance lets an item that touches the one above, or overlaps it by a rounding
            // error, count as below it.
            const bool below = above.def->bottom() <= m.def->top + epsilon;
            const bool relative =
                !m.def->shiftRelativeTo.isEmpty() && m.def->shiftRelativeTo == above.def->name;
            if ((below && above.growth > 0) || relative)
                shift = std::max(shift, above.shift - baseShift + above.growth);
        }
        m.shift = baseShift + shift;
    }
}

Qt::Alignment horizontal(const ItemDef &item)
{
    return item.align & Qt::AlignHorizontal_Mask;
}

void emitItems(const std::vector<Measured> &items, const BandContext &ctx,
               std::vector<PageItem> &out, double extraShift);

void emitOne(const Measured &m, const BandContext &ctx, std::vector<PageItem> &out,
             double extraShift)
{
    const ItemDef &d = *m.def;
    const double top = d.top + m.shift + extraShift;
    PageItem p;
    p.name = d.name;
    switch (d.type) {
    case ItemType::Region: {
        if (d.border) {
            p.kind = PageItem::Kind::Shape;
            p.pen = true;
            p.penWidth = float(d.lineWeight);
            p.color = d.penColor;
            p.rect = QRectF(d.left, top, d.width, d.height + m.growth);
            out.push_back(p);
        }
        // Children hold positions that match designTop, so they also take the region's own
        // displacement: designed at 10, now at top 12 with shift 3, it moves them 5 further down.
        emitItems(m.children, ctx, out, m.shift + extraShift + d.top - d.designTop);
        return;
    }
    // Draws nothing here; layoutBand reports its place to the caller instead.
    case ItemType::SubReport: return;
    case ItemType::Line: {
        p.kind = PageItem::Kind::Line;
        p.pen = true;
        p.penWidth = float(d.lineWeight);
        p.color = d.penColor;
        // A line is one edge of its box, picked by linePosition, so one of the rectangle's sides
        // is zero.
        const double right = d.left + d.width;
        const double bottom = top + d.height;
        switch (d.linePosition) {
        case LinePosition::Top: p.rect = QRectF(QPointF(d.left, top), QPointF(right, top)); break;
        case LinePosition::Bottom:
            p.rect = QRectF(QPointF(d.left, bottom), QPointF(right, bottom));
            break;
        case LinePosition::Left:
            p.rect = QRectF(QPointF(d.left, top), QPointF(d.left, bottom));
            break;
        case LinePosition::Right:
            p.rect = QRectF(QPointF(right, top), QPointF(right, bottom));
            break;
        }
        out.push_back(p);
        return;
    }
    case ItemType::Shape:
        p.kind = PageItem::Kind::Shape;
        p.shape = d.shape;
        p.pen = d.pen;
        p.penWidth = float(d.lineWeight);
        p.color = d.penColor;
        p.filled = d.filled;
        p.fill = d.fillColor;
        p.rect = QRectF(d.left, top, d.width, d.height);
        out.push_back(p);
        return;
    case ItemType::Image:
        if (d.picture.isNull())
            return; // an empty picture prints nothing
        p.kind = PageItem::Kind::Image;
        p.image = ctx.document->imageIndex(d.picture);
        p.rect = QRectF(d.left, top, d.width, d.height);
        // An unstretched picture that fits keeps its own size; otherwise it is scaled into the box
        // with its proportions, from the top left corner: 200 by 100 in a box of 50 by 50 becomes
        // 50 by 25.
        if (!d.stretchImage || d.keepAspect) {
            QSizeF size = d.picture.size();
            if (d.stretchImage || size.width() > d.width || size.height() > d.height)
                size.scale(d.width, d.height, Qt::KeepAspectRatio);
            p.rect.setSize(size);
        }
        out.push_back(p);
        return;
    default: break;
    }
    p.kind = PageItem::Kind::Text;
    p.font = ctx.document->fontIndex(m.font);
    p.color = d.color;
    p.align = int(horizontal(d));
    p.text = m.lines.join(u'\n');
    double left = d.left;
    if (m.width != d.width) { // auto-sized, or a whole value wider than its box
        // The right edge stays put: a value 14 wide in a box at 20, 10 wide, starts at 16 and
        // still ends at 30. Left-aligned text extends to the right.
        if (horizontal(d) & Qt::AlignRight)
            left = d.left + d.width - m.width;
        else if (horizontal(d) & Qt::AlignHCenter)
            left = d.left + (d.width - m.width) / 2;
    }
    // A smaller size keeps the designed baseline, in line with its neighbours.
    const double drop =
        m.font == d.font ? 0.0 : TextMetrics::ascent(d.font) - TextMetrics::ascent(m.font);
    // The top moves down by the drop and the height loses as much, so the bottom edge stays where
    // it was.
    p.rect = QRectF(left, top + drop, m.width, m.height + m.growth - drop);
    out.push_back(std::move(p));
}

void emitItems(const std::vector<Measured> &items, const BandContext &ctx,
               std::vector<PageItem> &out, double extraShift)
{
    for (const Measured &m : items)
        emitOne(m, ctx, out, extraShift);
}

} // namespace

QString itemText(const ItemDef &item, const BandContext &ctx)
{
    switch (item.type) {
    case ItemType::Label:
    case ItemType::Memo: return item.caption;
    case ItemType::DBText:
    case ItemType::DBMemo: {
        // With no row read yet the text is empty, not an error, and the item keeps its designed
        // place.
        if (item.field.isEmpty() || !ctx.reader || !ctx.reader->hasLastRow())
            return {};
        const int field = ctx.reader->index(item.field);
        if (item.format.isEmpty())
            return ctx.reader->displayText(field);
        return formatValue(ctx.reader->value(field), item.format);
    }
    case ItemType::Sum: {
        // Sums are keyed by the item's address, so they must be gathered with this same ItemDef
        // object; an item without an entry prints as zero.
        const double value = ctx.sums ? ctx.sums->value(&item, 0.0) : 0.0;
        return formatNumber(item.format, value);
    }
    case ItemType::SystemField:
        switch (item.system) {
        case SystemKind::PrintDateTime:
            return formatDateTime(item.format.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn")
                                                        : item.format,
                                  ctx.printTime);
        case SystemKind::PageNumber: return QString::number(ctx.pageNumber);
        case SystemKind::PageDescription:
            return item.pageWord + u' ' + QString::number(ctx.pageNumber);
        }
        return {};
    default: return {};
    }
}

BandResult layoutBand(const BandDef &band, const BandContext &ctx)
{
    BandResult result;
    std::vector<Measured> measured;
    measureAll(band.items, ctx, measured);
    arrange(measured, 0);

    // The designed height is the minimum: growth can raise it, but short contents do not shrink
    // the band. A band that does not grow keeps it even when its items reach further down.
    double bottom = band.height;
    if (band.grows)
        for (const Measured &m : measured)
            bottom = std::max(bottom, m.def->top + m.shift + m.height + m.growth);
    result.height = bottom;

    // Points into measured, which must not change from here on. Regions are not searched, and of
    // several subreports the last one is used.
    const Measured *sub = nullptr;
    for (const Measured &m : measured)
        if (m.def->type == ItemType::SubReport)
            sub = &m;
    if (!sub) {
        emitItems(measured, ctx, result.items, 0);
        return result;
    }
    result.subreport = sub->def;
    result.subreportTop = sub->def->top + sub->shift;
    // Uses the designed height; what the subreport really needs is not measured here.
    result.subreportBottom = result.subreportTop + sub->def->height;
    std::vector<PageItem> below;
    for (const Measured &m : measured) {
        if (&m == sub)
            continue;
        // The shifted top decides: an item that starts above the subreport but reaches beside it
        // counts as above, and one starting level with it goes below.
        if (m.def->top + m.shift < result.subreportTop - epsilon)
            emitOne(m, ctx, result.items, 0);
        else
            emitOne(m, ctx, below, 0);
    }
    // Marks the split in the joined list: items before this index belong above the subreport, the
    // rest from its top down.
    result.itemsAbove = result.items.size();
    result.items.insert(result.items.end(), below.begin(), below.end());
    return result;
}

} // namespace rpt
