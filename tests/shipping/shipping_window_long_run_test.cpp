// A report long enough to be made in many slices, through the shipping
// window: the first page shows while the rest is made, cancelling gives the
// rows back at once and keeps the pages made, printing them is refused, and
// the next run is whole.
#include "shipping_window_fixture.h"

#include "platform/report/viewer.h"

#include "db/connection.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QToolButton>

#include <set>

namespace {

using erpdb::StatementFaults;
using shipping_test::ShippingWindowRun;

class ShippingWindowLongRun : public ShippingWindowRun {
protected:
    // Enough boxes for a few hundred pages.
    static void SetUpTestSuite() { createDemo(20000); }

    void SetUp() override
    {
        ShippingWindowRun::SetUp();
        // Every billing date of the company: a run still making pages when
        // the first one shows (one load, even the biggest, is made before
        // the window shows its first page). The load's row is ticked when
        // the window opens.
        form->cbRomaneio->setChecked(false);
        form->cbFaturamento->setChecked(true);
        form->TamrikDateTimeEdit5->setDateTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    }

    static bool madeAll(TF_Preview *window)
    {
        return QTest::qWaitFor([window] { return !window->ppViewer1->running(); }, 120000);
    }

    ui::testing::CursorRecorder cursors;
};

TEST_F(ShippingWindowLongRun, CancelMidRunReleasesTheRowsKeepsThePagesAndTheNextRunIsWhole)
{
    StatementFaults &faults = m_database.connection()->faults();
    int total = 0;
    ASSERT_TRUE(preview([&](TF_Preview *window) {
        ASSERT_TRUE(madeAll(window));
        total = window->ppViewer1->pageCount();
        EXPECT_EQ(window->L_Status->text(), QStringLiteral("Página 1 de %1").arg(total));
    })) << messages.texts().join('|').toStdString();
    ASSERT_GT(total, 20);
    const int openQueries = m_database.openDataSets();
    const std::set<QWidget *> windows = topLevels();

    int made = 0;
    ASSERT_TRUE(preview([&](TF_Preview *window) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->ppViewer1->absolutePageNo() == 1; }));
        ASSERT_TRUE(window->ppViewer1->running()) << "the first page shows before the last";
        EXPECT_EQ(cursors.depth(), 0) << "the hourglass goes with the first page";
        EXPECT_GT(faults.openCursors(), 0);

        QTest::mouseClick(window->B_Cancelar, Qt::LeftButton);
        EXPECT_EQ(faults.openCursors(), 0) << "given back at the cancel, not at closing";
        EXPECT_TRUE(window->isVisible());
        made = window->ppViewer1->pageCount();
        QTest::mouseClick(window->SpeedButton6, Qt::LeftButton);
        EXPECT_EQ(window->ppViewer1->absolutePageNo(), made);
        EXPECT_TRUE(window->L_Status->text().contains("incompleto"));

        QTest::mouseClick(window->B_Imprime, Qt::LeftButton);
    }));
    EXPECT_LT(made, total);
    EXPECT_EQ(messages.texts(), QStringList{TF_Preview::incompleteReportMessage});
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('|').toStdString();
    EXPECT_FALSE(form->BotaoClicado);
    EXPECT_EQ(F_Preview, nullptr);
    EXPECT_EQ(faults.openCursors(), 0);
    EXPECT_LE(m_database.openDataSets(), openQueries);
    EXPECT_EQ(topLevels(), windows);
    EXPECT_EQ(cursors.depth(), 0);

    ASSERT_TRUE(preview([&](TF_Preview *window) {
        ASSERT_TRUE(madeAll(window));
        EXPECT_TRUE(window->ppViewer1->complete());
        EXPECT_EQ(window->ppViewer1->pageCount(), total);
    }));
    EXPECT_EQ(faults.openCursors(), 0);
}

// Closing the preview while pages are still being made stops the run.
TEST_F(ShippingWindowLongRun, ClosingWhileRunningStopsTheRun)
{
    StatementFaults &faults = m_database.connection()->faults();
    ASSERT_TRUE(preview([&](TF_Preview *window) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->ppViewer1->absolutePageNo() == 1; }));
        ASSERT_TRUE(window->ppViewer1->running());
        // The fixture closes the window with "Sair".
    }));
    EXPECT_EQ(faults.openCursors(), 0);
    EXPECT_EQ(F_Preview, nullptr);
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('|').toStdString();
}

} // namespace
