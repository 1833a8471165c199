// Lays out one band for one printing: texts filled from the current row,
// sums and system values; memos wrapped and grown; items below a growing
// item (or placed relative to it) pushed down; the band grown to fit.
#pragma once

#include "layout.h"
#include "page_model.h"

#include <QDateTime>
#include <QHash>
#include <vector>

namespace rpt {

class RowReader;

struct BandContext {
    const RowReader *reader = nullptr; // current row; none before the first
    const QHash<const ItemDef *, double> *sums = nullptr;
    int pageNumber = 0;
    QDateTime printTime;
    Document *document = nullptr;
};

struct BandResult {
    std::vector<PageItem> items; // band coordinates: mm from the band's top-left
    double height = 0;
    // A subreport in the band: items above it print first, then the child
    // report, then the items below it.
    const ItemDef *subreport = nullptr;
    double subreportTop = 0;
    double subreportBottom = 0;
    std::size_t itemsAbove = 0; // items[0, itemsAbove) lie above the subreport
};

BandResult layoutBand(const BandDef &band, const BandContext &context);

// The text a text item shows for the current row (labels, data, sums,
// system fields).
QString itemText(const ItemDef &item, const BandContext &context);

} // namespace rpt
