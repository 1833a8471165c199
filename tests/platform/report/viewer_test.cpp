#include "report_fixtures.h"

#include "platform/report/viewer.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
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
};

TEST_F(ViewerFixture, NavigatesAndReportsPagesThroughItsSignals)
{
    QSignalSpy pages(&viewer, &Viewer::pageChange);
    QSignalSpy status(&viewer, &Viewer::statusChange);
    report->print(); // device "Screen": the attached viewer runs it
    EXPECT_EQ(viewer.absolutePageNo(), 1);
    EXPECT_FALSE(viewer.complete());
    EXPECT_EQ(viewer.status(), "Página 1 (páginas geradas: 1)");
    EXPECT_EQ(pages.count(), 1);
    EXPECT_GE(status.count(), 1);

    viewer.nextPage();
    EXPECT_EQ(viewer.absolutePageNo(), 2);
    viewer.priorPage();
    viewer.priorPage(); // nothing before page 1
    EXPECT_EQ(viewer.absolutePageNo(), 1);

    viewer.lastPage();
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

TEST_F(ViewerFixture, ZoomSettingsFitThePageToTheScrollArea)
{
    report->print();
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
