// The preview's viewer as the shipping benchmarks show it: resized, shown
// and exposed, its paints counted from each page's showing, so "first page"
// means page 1 painted, not only made.
#pragma once

#include "platform/report/report.h"
#include "platform/report/viewer.h"

#include "support/first_paint.h"

#include <QScrollArea>

#include <cstdio>
#include <cstdlib>
#include <memory>

struct PreviewViewer {
    rpt::Viewer viewer;
    std::unique_ptr<bench::PaintWatch> paints;

    PreviewViewer()
    {
        viewer.resize(1000, 800);
        bench::showExposed(viewer);
        paints = std::make_unique<bench::PaintWatch>(viewer.scrollBox()->widget());
        // Paints before the page shows (the empty view) do not count.
        QObject::connect(&viewer, &rpt::Viewer::pageChange, [this] { paints->reset(); });
    }

    // Runs `report` in the viewer until its first page is painted: the page
    // is made between events, its paint follows its showing.
    void showFirstPage(rpt::Report &report)
    {
        viewer.setReport(&report);
        paints->reset();
        report.print();
        bench::processEventsUntil([&] { return viewer.currentPage() != nullptr; },
                                  "the first page");
        paints->waitForPaint();
        if (!viewer.currentPage()) {
            std::fprintf(stderr, "the viewer shows no page\n");
            std::exit(1);
        }
    }
};
