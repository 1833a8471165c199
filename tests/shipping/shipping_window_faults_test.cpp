// A database failure at every step of a report run on the shipping window:
// a clean run's statements are counted, then each of them fails in turn
// (when prepared, at its first row, at its second). Every failure reaches
// the error handler once, releases the guarded click, leaves no window and
// no query behind, and the next run works.
#include "shipping_window_fixture.h"

#include "platform/report/viewer.h"

#include "db/connection.h"

#include <QApplication>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <set>

namespace {

using erpdb::StatementFaults;
using shipping_test::ShippingWindowRun;

struct FaultCase {
    const char *name;
    int type; // 0 analytical, 1 synthetic
    bool print;
    StatementFaults::Point point;
    int rowsBefore;
};

void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.name;
}

class ShippingWindowFaults : public ShippingWindowRun,
                             public testing::WithParamInterface<FaultCase> {
protected:
    void SetUp() override
    {
        ShippingWindowRun::SetUp();
        const FaultCase &c = GetParam();
        chooseType(c.type);
        enterCode(form->cbRomaneio, form->nEdit1, firstLoad().toDouble());
        // The load's observations are read too.
        form->CheckBox1->setChecked(true);
        rpt::setPrinterSetup([this](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed());
        });
    }

    QString printed() const { return m_dir.filePath("impresso.pdf"); }

    // One click on the button of the case; true when the preview showed the
    // whole report, or when the printer got a document. The preview goes to
    // the last page twice, as a user does after an error.
    bool runOnce()
    {
        if (!GetParam().print) {
            bool complete = false;
            const bool shown = preview([&complete](TF_Preview *window) {
                QTest::mouseClick(window->SpeedButton6, Qt::LeftButton);
                // The rest is made between events: until it ends or fails.
                EXPECT_TRUE(QTest::qWaitFor([window] { return !window->ppViewer1->running(); }));
                QTest::mouseClick(window->SpeedButton6, Qt::LeftButton);
                complete = window->ppViewer1->complete();
            });
            return shown && complete;
        }
        QFile::remove(printed());
        ui::testing::NextModal accept([](QWidget *modal) {
            if (qobject_cast<QPrintDialog *>(modal))
                static_cast<QDialog *>(modal)->accept();
            else
                modal->close();
        });
        QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
        QFile file(printed());
        return accept.acted() && file.open(QIODevice::ReadOnly) && file.size() > 0;
    }

    QTemporaryDir m_dir;
};

TEST_P(ShippingWindowFaults, EveryStatementFailingInTurnIsReportedAndLeavesNothingBehind)
{
    const FaultCase &c = GetParam();
    StatementFaults &faults = m_database.connection()->faults();

    // The first run reads what the window keeps afterwards; the second one
    // is the run every later one repeats.
    ASSERT_TRUE(runOnce());
    const auto start = faults.statementCount();
    ASSERT_TRUE(runOnce());
    ASSERT_TRUE(errors.messages().isEmpty()) << errors.messages().join('|').toStdString();
    const int statements = static_cast<int>(faults.statementCount() - start);
    ASSERT_GT(statements, 2);
    const int openQueries = m_database.openDataSets();
    const std::set<QWidget *> windows = topLevels();

    int struck = 0;
    for (int n = 1; n <= statements; ++n) {
        SCOPED_TRACE("statement " + std::to_string(n) + " of " + std::to_string(statements));
        const qsizetype errorsBefore = errors.messages().size();
        const int injectedBefore = faults.injected();
        faults.failStatement(n, c.point, c.rowsBefore);
        const bool sent = runOnce();
        EXPECT_FALSE(faults.armed()) << "the run did not reach the statement";
        faults.failStatement(0);

        if (faults.injected() > injectedBefore) {
            ++struck;
            // A preview fails inside its window, and each later page asked
            // for fails again rather than show a report cut short; a print
            // must not come out.
            EXPECT_FALSE(sent) << "a failed run must not look like a report";
            const QStringList raised = errors.messages().mid(errorsBefore);
            EXPECT_GE(raised.size(), 1);
            if (c.print) {
                EXPECT_EQ(raised.size(), 1) << raised.join('|').toStdString();
            }
            for (const QString &error : raised)
                EXPECT_TRUE(error.startsWith("ORA-03113")) << error.toStdString();
        } else {
            // A Fetch fault on a row nobody asks for never strikes.
            EXPECT_NE(c.point, StatementFaults::Point::Prepare);
            EXPECT_TRUE(sent);
            EXPECT_EQ(errors.messages().size(), errorsBefore);
        }
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
        EXPECT_FALSE(form->BotaoClicado);
        EXPECT_EQ(F_Preview, nullptr);
        EXPECT_EQ(faults.openCursors(), 0);
        EXPECT_LE(m_database.openDataSets(), openQueries);
        EXPECT_EQ(topLevels(), windows);

        const qsizetype errorsAfter = errors.messages().size();
        EXPECT_TRUE(runOnce()) << "the next run";
        EXPECT_EQ(errors.messages().size(), errorsAfter)
            << errors.messages().join('|').toStdString();
    }
    EXPECT_GT(struck, 0) << "no statement read as far as the fault";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ShippingWindowFaults,
    testing::Values(
        FaultCase{"AnalyticalPreviewPrepare", 0, false, StatementFaults::Point::Prepare, 0},
        FaultCase{"AnalyticalPreviewFirstRow", 0, false, StatementFaults::Point::Fetch, 0},
        FaultCase{"AnalyticalPreviewSecondRow", 0, false, StatementFaults::Point::Fetch, 1},
        // The load's detail fails on a page after the first.
        FaultCase{"AnalyticalPreviewLaterRow", 0, false, StatementFaults::Point::Fetch, 80},
        FaultCase{"AnalyticalPrintPrepare", 0, true, StatementFaults::Point::Prepare, 0},
        FaultCase{"AnalyticalPrintFirstRow", 0, true, StatementFaults::Point::Fetch, 0},
        FaultCase{"AnalyticalPrintSecondRow", 0, true, StatementFaults::Point::Fetch, 1},
        FaultCase{"AnalyticalPrintLaterRow", 0, true, StatementFaults::Point::Fetch, 80},
        FaultCase{"SyntheticPreviewPrepare", 1, false, StatementFaults::Point::Prepare, 0},
        FaultCase{"SyntheticPreviewFirstRow", 1, false, StatementFaults::Point::Fetch, 0},
        FaultCase{"SyntheticPreviewSecondRow", 1, false, StatementFaults::Point::Fetch, 1},
        FaultCase{"SyntheticPrintPrepare", 1, true, StatementFaults::Point::Prepare, 0},
        FaultCase{"SyntheticPrintFirstRow", 1, true, StatementFaults::Point::Fetch, 0},
        FaultCase{"SyntheticPrintSecondRow", 1, true, StatementFaults::Point::Fetch, 1}),
    [](const testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

} // namespace
