// Report definitions: bands, groups and items as loaded from a layout file.
// Run-time code changes them by name through Report (captions, visibility,
// field bindings, positions, band heights); all lengths are millimetres.
#pragma once

#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace rpt {

struct ReportDef;

struct FontStyle {
    QString family = QStringLiteral("Arial");
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const FontStyle &) const = default;
};

enum class ItemType {
    Label,
    DBText,
    DBMemo,
    Memo,
    Sum,
    Line,
    Shape,
    Image,
    SystemField,
    Region,
    SubReport
};
enum class SystemKind { PrintDateTime, PageNumber, PageDescription };
enum class LinePosition { Top, Bottom, Left, Right };
enum class ShapeKind { Rectangle, RoundRect, Ellipse };

struct ItemDef {
    ItemType type = ItemType::Label;
    QString name;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0; // 0: one text line of the item's font
    bool visible = true;
    int tag = 0;

    // Text items
    FontStyle font;
    QRgb color = 0xff000000;
    Qt::Alignment align = Qt::AlignLeft;
    bool autoSize = false; // width follows the text (label, data text, system field)
    bool wordWrap = false; // memos always wrap
    bool stretch = false;  // height follows the wrapped text (memos by default)
    QString caption;       // label text, memo lines joined by '\n'
    QString field;         // data text, data memo, sum
    QString format;        // display format: number or date-time
    QString resetGroup;    // sum: group whose break restarts it; empty: whole report
    bool count = false;    // sum: counts rows instead of adding the field
    SystemKind system = SystemKind::PageNumber;
    QString pageWord = QStringLiteral("Página");

    // Lines and shapes
    double lineWeight = 0.75; // points
    LinePosition linePosition = LinePosition::Top;
    ShapeKind shape = ShapeKind::Rectangle;
    bool pen = true;
    QRgb penColor = 0xff000000;
    bool filled = false;
    QRgb fillColor = 0xffffffff;

    // Images
    QImage picture;
    bool stretchImage = true;
    bool keepAspect = false;

    // Placement: moves down as far as the named item (a region or memo) grows
    QString shiftRelativeTo;

    // Regions: children in band coordinates as designed; moving a region at
    // run time (its top away from designTop) moves its children with it.
    std::vector<std::unique_ptr<ItemDef>> children;
    double designTop = 0;
    bool border = false;

    // Subreports
    std::unique_ptr<ReportDef> subreport;

    double bottom() const { return top + height; }
};

struct BandDef {
    QString name;
    double height = 0;
    bool grows = true;
    bool visible = true;
    std::vector<std::unique_ptr<ItemDef>> items;
    std::function<void()> beforePrint;
};

struct GroupDef {
    QString name;
    QString field;
    std::unique_ptr<BandDef> header;
    std::unique_ptr<BandDef> footer;
};

struct PageSetup {
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{6.35, 6.35, 6.35, 6.35}; // left, top, right, bottom
    QString documentName = QStringLiteral("Report");

    QSizeF paperSize() const; // millimetres, oriented
    double printableWidth() const { return paperSize().width() - margins.left() - margins.right(); }
};

struct ReportDef {
    QString name;
    QString dataset; // name of the data source the bands read
    PageSetup page;
    std::unique_ptr<BandDef> title;
    std::unique_ptr<BandDef> pageHeader;
    std::unique_ptr<BandDef> detail;
    std::unique_ptr<BandDef> summary;
    std::unique_ptr<BandDef> pageFooter;
    std::vector<GroupDef> groups; // outermost first
    std::function<void()> beforePrint;
};

// Every band of a definition (not descending into subreports).
std::vector<BandDef *> allBands(ReportDef &def);

} // namespace rpt
