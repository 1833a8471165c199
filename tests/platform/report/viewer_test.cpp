#include "report_fixtures.h"

#include "platform/report/viewer.h"

#include <QApplication>
#include <functional>
#include <optional>

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace rpt;
using namespace rpt::test;

namespace {

struct ViewerFixture : testing::Test {
    std::unique_ptr<Report> report = loadTestReport("groups");
    GeneratedSource rows{2000, 500, 50};
    Viewer viewer;

    void SetUp() override
    {
        report->setDataSource(&rows);
        viewer.resize(800, 600);
        viewer.show();
        viewer.setReport(report.get());
    }

    // The run is made between events: waits for what a user waits for.
    bool waitFor(const std::function<bool()> &done) { return QTest::qWaitFor(done, 10000); }
    bool settled()
    {
        return waitFor([&] { return !viewer.running(); });
    }
};

TEST_F(ViewerFixture, NavigatesAndReportsPagesThroughItsSignals)
{
    QSignalSpy pages(&viewer, &Viewer::pageChange);
    QSignalSpy status(&viewer, &Viewer::statusChange);
    report->print(); // device "Screen": the attached viewer runs it
    ASSERT_TRUE(waitFor([&] { return viewer.absolutePageNo() == 1; }));
    EXPECT_EQ(pages.count(), 1);
    EXPECT_GE(status.count(), 1);

    viewer.nextPage();
    ASSERT_TRUE(waitFor([&] { return viewer.absolutePageNo() == 2; }));
    viewer.priorPage();
    viewer.priorPage(); // nothing before page 1
    EXPECT_EQ(viewer.absolutePageNo(), 1);

    viewer.lastPage();
    ASSERT_TRUE(settled());
    const int last = viewer.pageCount();
    EXPECT_TRUE(viewer.complete());
    EXPECT_EQ(viewer.absolutePageNo(), last);
    EXPECT_EQ(viewer.status(), QStringLiteral("Página %1 de %1").arg(last));

    const struct {
        int requested;
        int shown;
    } pagesAsked[] = {{3, 3}, {0, 1}, {-5, 1}, {last + 10, last}};
    for (const auto &c : pagesAsked) {
        viewer.gotoPage(c.requested);
        EXPECT_EQ(viewer.absolutePageNo(), c.shown) << c.requested;
    }
}

// While the run goes on, the status counts the pages made ("de 40+"), the
// count only grows, and it settles at the real total, the number of pages
// a run without a window makes.
TEST_F(ViewerFixture, PageCountGrowsWhileTheRestIsMadeAndSettlesAtTheTotal)
{
    GeneratedSource alone{20000, 500, 50};
    report->setDataSource(&alone);
    int total = 0;
    {
        Generation whole(*report);
        whole.generateAll();
        total = whole.pageCount();
    }
    GeneratedSource rows{20000, 500, 50};
    report->setDataSource(&rows);

    // What the window says at the moment page 1 is shown, taken there and not
    // after a wait, since a loaded machine may finish the run within one wait.
    struct Seen {
        bool running;
        int pages;
        QString status;
    };
    std::optional<Seen> atFirstPage;
    std::vector<int> counts;
    QObject::connect(&viewer, &Viewer::progressChange, [&] {
        counts.push_back(viewer.pageCount());
        if (!atFirstPage && viewer.absolutePageNo() == 1)
            atFirstPage = Seen{viewer.running(), viewer.pageCount(), viewer.status()};
    });
    report->print();
    ASSERT_TRUE(settled());
    ASSERT_TRUE(atFirstPage.has_value());
    EXPECT_TRUE(atFirstPage->running) << "the first page shows before the run ends";
    EXPECT_LT(atFirstPage->pages, total);
    EXPECT_TRUE(atFirstPage->status.startsWith(QStringLiteral("Página 1 de ")));
    EXPECT_TRUE(atFirstPage->status.contains(u'+')) << atFirstPage->status.toStdString();

    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    EXPECT_GT(counts.size(), 2u) << "made in several slices";
    EXPECT_EQ(viewer.pageCount(), total);
    EXPECT_EQ(viewer.status(), QStringLiteral("Página 1 de %1").arg(total));
    EXPECT_EQ(viewer.progress().rowsRead, 20000);
}

// A page asked for before it is made shows once it is; cancelling keeps the
// pages made readable, stops reading, and refuses to print them as a whole.
TEST_F(ViewerFixture, PageNotMadeYetIsAwaitedAndCancelKeepsThePagesMade)
{
    GeneratedSource many{200000, 500, 50};
    report->setDataSource(&many);
    report->print();
    ASSERT_TRUE(waitFor([&] { return viewer.absolutePageNo() == 1; }));
    const int wanted = viewer.pageCount() + 40;
    viewer.gotoPage(wanted);
    EXPECT_EQ(viewer.absolutePageNo(), 1) << "the page shown stays until the other is made";
    EXPECT_EQ(viewer.wantedPage(), wanted);
    EXPECT_TRUE(viewer.status().contains(QStringLiteral("aguardando a página %1").arg(wanted)));
    ASSERT_TRUE(waitFor([&] { return viewer.absolutePageNo() == wanted; }));
    EXPECT_EQ(viewer.wantedPage(), 0);

    viewer.lastPage();
    EXPECT_TRUE(viewer.status().contains(QStringLiteral("aguardando a última página")));
    viewer.cancelRun();
    const long long readAtCancel = many.reads();
    const int made = viewer.pageCount();
    EXPECT_EQ(viewer.runState(), RunState::Cancelled);
    EXPECT_EQ(viewer.wantedPage(), 0);
    EXPECT_EQ(viewer.absolutePageNo(), wanted);
    EXPECT_TRUE(viewer.status().contains(QStringLiteral("incompleto")))
        << viewer.status().toStdString();
    QTest::qWait(50);
    EXPECT_EQ(many.reads(), readAtCancel) << "nothing is read after the cancel";

    viewer.lastPage();
    EXPECT_EQ(viewer.absolutePageNo(), made);
    viewer.gotoPage(made + 100);
    EXPECT_EQ(viewer.absolutePageNo(), made);
    viewer.firstPage();
    EXPECT_EQ(viewer.absolutePageNo(), 1);
    EXPECT_THROW(viewer.print(), RunCancelled);
    EXPECT_THROW(viewer.generation()->ensurePage(made), RunCancelled);
}

// Find: a text on a late page is found once that page is made; F3 goes to
// the next match, and after the last one round to the first.
TEST_F(ViewerFixture, FindsATextOnAPageMadeLateAndGoesOnToTheNext)
{
    GeneratedSource many{20000, 500, 50};
    report->setDataSource(&many);
    // Each detail line prints "Item N".
    report->setField("value", "ITEM");
    report->item("value").format.clear();
    report->print();
    ASSERT_TRUE(waitFor([&] { return viewer.absolutePageNo() == 1; }));
    ASSERT_TRUE(viewer.running());
    viewer.find(QStringLiteral("iTEM 19990")); // letter case aside
    ASSERT_TRUE(waitFor([&] { return viewer.findState() == Viewer::FindState::Found; }));
    const int found = viewer.matchPage();
    EXPECT_EQ(viewer.absolutePageNo(), found);
    EXPECT_GT(found, 100);
    const PageItem &item =
        viewer.generation()->document().page(found - 1)->items[std::size_t(viewer.matchItem())];
    EXPECT_EQ(item.text, "Item 19990");

    ASSERT_TRUE(settled());
    viewer.firstPage();
    viewer.find(QStringLiteral("Item 1999")); // 1999 and 19990..19999
    ASSERT_TRUE(waitFor([&] { return viewer.findState() == Viewer::FindState::Found; }));
    std::vector<QString> hits;
    for (int i = 0; i < 12; ++i) {
        const auto page = viewer.generation()->document().page(viewer.matchPage() - 1);
        hits.push_back(page->items[std::size_t(viewer.matchItem())].text);
        viewer.findNext();
        ASSERT_TRUE(waitFor([&] { return viewer.findState() != Viewer::FindState::Searching; }));
    }
    EXPECT_EQ(hits.front(), hits[11]) << "round after the last match";
    EXPECT_EQ(hits[1], "Item 19990");
    EXPECT_EQ(hits[10], "Item 19999");

    viewer.find(QStringLiteral("não existe"));
    ASSERT_TRUE(waitFor([&] { return viewer.findState() != Viewer::FindState::Searching; }));
    EXPECT_EQ(viewer.findState(), Viewer::FindState::NotFound);
}

// The wheel reads on past the bottom of a page into the next one and back
// above its top; with Ctrl it zooms.
TEST_F(ViewerFixture, WheelScrollsIntoTheNextPageAndCtrlWheelZooms)
{
    report->print();
    ASSERT_TRUE(settled());
    viewer.setZoomPercentage(100);
    QScrollBar *vertical = viewer.scrollBox()->verticalScrollBar();
    QWidget *area = viewer.scrollBox()->viewport();
    const auto roll = [&](int delta, Qt::KeyboardModifiers modifiers = {}) {
        const QPointF at(area->width() / 2, area->height() / 2);
        QWheelEvent event(at, area->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &event);
    };
    viewer.gotoPage(2);
    vertical->setValue(vertical->maximum());
    roll(-120);
    EXPECT_EQ(viewer.absolutePageNo(), 3);
    EXPECT_EQ(vertical->value(), 0);
    roll(120);
    EXPECT_EQ(viewer.absolutePageNo(), 2);
    EXPECT_EQ(vertical->value(), vertical->maximum());

    roll(120, Qt::ControlModifier);
    EXPECT_EQ(viewer.zoomSetting(), Viewer::ZoomSetting::Percentage);
    EXPECT_DOUBLE_EQ(viewer.zoomPercentage(), 110);
    roll(-120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(viewer.zoomPercentage(), 100);
    EXPECT_EQ(viewer.absolutePageNo(), 2);
}

TEST_F(ViewerFixture, ZoomSettingsFitThePageToTheScrollArea)
{
    report->print();
    ASSERT_TRUE(waitFor([&] { return viewer.absolutePageNo() == 1; }));
    QScrollArea *box = viewer.scrollBox();
    QWidget *page = box->widget();

    viewer.setZoomSetting(Viewer::ZoomSetting::PageWidth);
    EXPECT_NEAR(page->width(), box->viewport()->width(), 2);

    viewer.setZoomSetting(Viewer::ZoomSetting::WholePage);
    EXPECT_LE(page->height(), box->viewport()->height() + 2);
    EXPECT_LE(page->width(), box->viewport()->width() + 2);

    viewer.setZoomPercentage(100);
    const double pxPerMm = viewer.logicalDpiX() / 25.4;
    EXPECT_NEAR(page->width(), 210 * pxPerMm + 2 * Viewer::pageMargin, 2);
    EXPECT_DOUBLE_EQ(viewer.zoomPercentage(), 100);
    viewer.setZoomPercentage(50);
    EXPECT_NEAR(page->width(), 105 * pxPerMm + 2 * Viewer::pageMargin, 2);
    EXPECT_GT(box->verticalScrollBar()->maximum(), 0);
}

TEST(ViewerDevice, ScreenWithoutAViewerIsAnError)
{
    auto report = loadTestReport("groups");
    report->setDeviceType(DeviceScreen);
    EXPECT_THROW(report->print(), std::logic_error);
}

} // namespace
