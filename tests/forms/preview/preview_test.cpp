/*
 * Runs the preview window on a test report with generated rows and works it as a user would: keys,
 * clicks, the zoom list, the page field and the find field. Pages are made between events, so the
 * tests wait for the viewer's state before they check it, and those that need the last page wait
 * for the whole run. The report's before-print handler counts the runs, which shows that zooming,
 * moving the focus and printing reuse the pages already made. The tests at the end set up their
 * own window, for a run long enough to be cancelled and for the modal call.
 */
#include "forms/num_edit.h"
#include "forms/preview/u_preview.h"
#include "platform/report/devices.h"
#include "platform/report/report_fixtures.h"
#include "platform/report/viewer.h"
#include "platform/ui/testing/recorders.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace rpt;
using namespace rpt::test;

namespace {

// The window is declared last and so is destroyed first, while the report and the rows its viewer
// works on still exist.
struct PreviewWindow : testing::Test {
    BrazilianLocale locale;
    std::unique_ptr<Report> report = loadTestReport("groups");
    GeneratedSource rows{3000, 500, 50};
    int runs = 0;
    TF_Preview window;

    void SetUp() override
    {
        report->setDataSource(&rows);
        // The count goes up once for each run of the report; tests compare it with 1 to show that
        // nothing made the report run again.
        report->setBeforePrint([this] { ++runs; });
        window.ppViewer1->setReport(report.get());
        window.resize(1000, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The first page comes only after events have been handled, so showing the window is not
        // enough to start from.
        ASSERT_TRUE(QTest::qWaitFor([this] { return page() == 1; }));
    }

    // Pages are made between events; waits until the run has made them all.
    void madeAll()
    {
        // Allows ten seconds, twice Qt's default wait, since the whole report has to be laid out.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window.ppViewer1->running(); }, 10000));
    }

    QScrollBar *vertical() const { return window.ppViewer1->scrollBox()->verticalScrollBar(); }
    QScrollBar *horizontal() const { return window.ppViewer1->scrollBox()->horizontalScrollBar(); }
    int page() const { return window.ppViewer1->absolutePageNo(); }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sends the key to whichever control has the focus, so a test also fails when the focus is
        // not where a user would find it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
    // Picks an item of the zoom list as a user does: in its open list.
    void chooseZoom(const char *item)
    {
        QComboBox *combo = window.TamrikComboBox1;
        combo->setFocus();
        combo->showPopup();
        QAbstractItemView *list = combo->view();
        // Looks the item up by its text, so the tests do not depend on its position. The Return
        // goes to the list and not to the combo box, as it would with the list open on screen.
        list->setCurrentIndex(combo->model()->index(combo->findText(QString::fromUtf8(item)), 0));
        QTest::keyClick(list, Qt::Key_Return);
    }
};

TEST_F(PreviewWindow, OpensOnPageOneAtPageWidthRunningTheReportOnce)
{
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(window.Executed);
    EXPECT_TRUE(window.NumEdit1->hasFocus());
    EXPECT_EQ(window.TamrikComboBox1->currentText(), "Largura da Página");
    // One for each row of the case table in the zoom test below.
    EXPECT_EQ(window.TamrikComboBox1->count(), 9);
    EXPECT_EQ(window.ppViewer1->zoomSetting(), Viewer::ZoomSetting::PageWidth);
    EXPECT_EQ(window.NumEdit1->value(), 1);
    EXPECT_EQ(page(), 1);
    EXPECT_TRUE(window.L_Status->text().startsWith("Página 1 de "))
        << window.L_Status->text().toStdString();

    // Leaving the field and coming back does not run the report again.
    window.TamrikComboBox1->setFocus();
    // The page field acts on being left and entered, so going away and back is where a second run
    // could slip in.
    window.NumEdit1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST_F(PreviewWindow, ZoomListSetsTheViewerAndReturnsToThePageField)
{
    const struct {
        const char *item;
        Viewer::ZoomSetting setting;
        // With 0 the percentage is not compared, as it then depends on the size of the window.
        double percent; // 0: fitted to the window
    } cases[] = {
        {"Página Inteira", Viewer::ZoomSetting::WholePage, 0},
        {"Tamanho Normal", Viewer::ZoomSetting::Percentage, 100},
        {"10%", Viewer::ZoomSetting::Percentage, 10},
        {"25%", Viewer::ZoomSetting::Percentage, 25},
        {"50%", Viewer::ZoomSetting::Percentage, 50},
        {"75%", Viewer::ZoomSetting::Percentage, 75},
        {"100%", Viewer::ZoomSetting::Percentage, 100},
        {"150%", Viewer::ZoomSetting::Percentage, 150},
        {"Largura da Página", Viewer::ZoomSetting::PageWidth, 0},
    };
    // The order of the table matters for the keyboard part below: its last row leaves "Largura da
    // Página" chosen, and Down goes on from there to "Página Inteira".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        chooseZoom(c.item);
        EXPECT_EQ(window.ppViewer1->zoomSetting(), c.setting);
        if (c.percent > 0) {
            EXPECT_DOUBLE_EQ(window.ppViewer1->zoomPercentage(), c.percent);
        }
        // The focus returns to the page field after each choice, so the page keys work again at
        // once.
        EXPECT_TRUE(window.NumEdit1->hasFocus());
    }
    // By keyboard: Ctrl+Z into the list, Down picks the next item.
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Down);
    EXPECT_EQ(window.TamrikComboBox1->currentText(), "Página Inteira");
    EXPECT_EQ(window.ppViewer1->zoomSetting(), Viewer::ZoomSetting::WholePage);
    EXPECT_TRUE(window.NumEdit1->hasFocus());
    // The item already shown, chosen again, still returns to the page field.
    chooseZoom("Página Inteira");
    EXPECT_TRUE(window.NumEdit1->hasFocus());
    // Zooming redraws the pages that are there and does not run the report again.
    EXPECT_EQ(runs, 1);
}

TEST_F(PreviewWindow, WindowAndStatusFonts)
{
    // QFont::family() gives the name asked for, not the font found, so this holds on a machine
    // without that font.
    EXPECT_EQ(window.font().family(), "MS Sans Serif");
    EXPECT_EQ(window.font().pointSize(), 8);
    EXPECT_EQ(window.L_Status->font().family(), "MS Sans Serif");
    EXPECT_TRUE(window.L_Status->font().bold());
    EXPECT_EQ(window.L_Status->palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST_F(PreviewWindow, PageFieldKeysMoveBetweenPagesAndScroll)
{
    // The last page is known only when the run is over; before that, lastPage() has to wait for
    // it.
    madeAll();
    window.ppViewer1->lastPage();
    const int last = page();
    // The cases use pages 1 to 3 and the last one, which has to be a different page for them to
    // tell anything.
    ASSERT_GT(last, 3);
    const int max = vertical()->maximum();
    const int step = vertical()->singleStep();
    // On a shorter page a ten-line scroll would be cut off at the bottom and look the same as a
    // jump to the end.
    ASSERT_GT(max, 10 * step) << "the page must be taller than the window";
    // Scroll positions start at 0, so -1 is free to mean the bottom. It is turned into a number
    // only when a case runs.
    enum : int { Bottom = -1 };
    const struct {
        const char *name;
        int fromPage, fromScroll;
        int key;
        Qt::KeyboardModifiers modifiers;
        int toPage, toScroll;
    } cases[] = {
        {"page down scrolls ten lines", 1, 0, Qt::Key_PageDown, {}, 1, 10 * step},
        {"page down at the bottom: next page, top", 1, Bottom, Qt::Key_PageDown, {}, 2, 0},
        {"page up at the top: prior page, bottom", 2, 0, Qt::Key_PageUp, {}, 1, Bottom},
        {"page up below the top scrolls ten lines",
         2,
         Bottom,
         Qt::Key_PageUp,
         {},
         2,
         max - 10 * step},
        {"page down at the end of the last page: back to the top",
         last,
         Bottom,
         Qt::Key_PageDown,
         {},
         last,
         0},
        {"ctrl+end: last page", 1, 0, Qt::Key_End, Qt::ControlModifier, last, 0},
        {"ctrl+home: first page", 3, 0, Qt::Key_Home, Qt::ControlModifier, 1, 0},
        {"ctrl+shift+home only scrolls to the top", 3, Bottom, Qt::Key_Home,
         Qt::ControlModifier | Qt::ShiftModifier, 3, 0},
        {"home scrolls to the top", 2, Bottom, Qt::Key_Home, {}, 2, 0},
        {"end scrolls to the bottom", 2, 0, Qt::Key_End, {}, 2, Bottom},
        {"ctrl+alt+end only scrolls to the bottom", 2, 0, Qt::Key_End,
         Qt::ControlModifier | Qt::AltModifier, 2, Bottom},
        {"down scrolls one line", 2, 0, Qt::Key_Down, {}, 2, step},
        {"up scrolls one line", 2, 3 * step, Qt::Key_Up, {}, 2, 2 * step},
        {"other keys do nothing", 2, 3 * step, Qt::Key_F5, {}, 2, 3 * step},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets its own page and scroll position, so the order of the cases does not
        // matter.
        window.ppViewer1->gotoPage(c.fromPage);
        vertical()->setValue(c.fromScroll == Bottom ? max : c.fromScroll);
        key(c.key, c.modifiers);
        EXPECT_EQ(page(), c.toPage);
        EXPECT_EQ(window.NumEdit1->value(), c.toPage);
        // The bottom is read again here, because the key may have changed the page.
        EXPECT_EQ(vertical()->value(), c.toScroll == Bottom ? vertical()->maximum() : c.toScroll);
        EXPECT_TRUE(window.NumEdit1->hasFocus());
    }

    // At page width there is nothing to scroll sideways. At 150% the page is wider than the
    // window, which the next line makes sure of.
    chooseZoom("150%");
    ASSERT_GT(horizontal()->maximum(), 0);
    horizontal()->setValue(0);
    key(Qt::Key_Right);
    EXPECT_EQ(horizontal()->value(), horizontal()->singleStep());
    key(Qt::Key_Left);
    EXPECT_EQ(horizontal()->value(), 0);
}

TEST_F(PreviewWindow, TypedPageNumberAndEnterGoesToTheNearestPage)
{
    madeAll();
    window.ppViewer1->lastPage();
    const int last = page();
    window.ppViewer1->firstPage();
    const struct {
        const char *typed;
        int page;
    } cases[] = {{"3", 3}, {"99999", last}, {"0", 1}, {"2", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Typing has to replace the number there; otherwise a 3 could be added to it and ask for
        // another page.
        window.NumEdit1->selectAll();
        QTest::keyClicks(window.NumEdit1, c.typed);
        key(Qt::Key_Return);
        EXPECT_EQ(page(), c.page);
        EXPECT_EQ(window.NumEdit1->value(), c.page);
        EXPECT_TRUE(window.NumEdit1->hasFocus());
    }
    // Leaving the field goes to the typed page too.
    window.NumEdit1->selectAll();
    QTest::keyClicks(window.NumEdit1, "4");
    // Moving the focus away, without Enter, is what sends the viewer to page 4 here.
    window.TamrikComboBox1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(page(), 4);
}

TEST_F(PreviewWindow, ShortcutsWorkFromAnyControl)
{
    madeAll();
    window.NumEdit1->setFocus();
    key(Qt::Key_Z, Qt::ControlModifier); // not the edit's undo
    EXPECT_TRUE(window.TamrikComboBox1->hasFocus());
    key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(window.NumEdit1->hasFocus());

    QTemporaryDir dir;
    const QString file = dir.filePath("printed.pdf");
    // Sends the output to a PDF file in a temporary folder, so the test needs no printer and can
    // look for the file.
    setPrinterSetup([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    });
    // Both dialogs are turned off because no one is there to answer them.
    report->setShowPrintDialog(false);
    report->setShowCancelDialog(false);
    key(Qt::Key_P, Qt::ControlModifier);
    // The handler holds a reference to the local file name, so it must be gone before this test
    // ends.
    setPrinterSetup({});
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(runs, 1) << "printing uses the pages of the run on screen";

    // The run is over, so Escape closes the window at once. During a run it would only stop the
    // run, as the long-run test shows.
    key(Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(PreviewWindow, FindFieldFindsWithEnterAndF3AndMarksANotFoundText)
{
    madeAll();
    // Each detail line prints "Item N"; the run is made again with it.
    report->setField("value", "ITEM");
    report->item("value").format.clear();
    // The pages already made still hold the old field, so only a new run can show the changed one.
    window.ppViewer1->runReport();
    madeAll();

    key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(window.E_Localizar->hasFocus());
    // Typed in lower case although the report prints "Item", so the search has to ignore case.
    QTest::keyClicks(window.E_Localizar, "item 2999");
    key(Qt::Key_Return);
    // The search goes on between events, so the test waits for its result instead of reading it
    // straight after Enter.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window.ppViewer1->findState() == Viewer::FindState::Found; }));
    const int first = page();
    // The match lies beyond page 1, so the viewer has to move to show it.
    EXPECT_GT(first, 1);
    EXPECT_EQ(window.NumEdit1->value(), first);
    key(Qt::Key_F3); // the only match: found again
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window.ppViewer1->findState() == Viewer::FindState::Found; }));
    EXPECT_EQ(page(), first);

    window.E_Localizar->selectAll();
    QTest::keyClicks(window.E_Localizar, "nada disso");
    key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.ppViewer1->findState() == Viewer::FindState::NotFound; }));
    // Compared with the page field and not with a fixed colour, so the check does not depend on
    // the system's palette.
    EXPECT_NE(window.E_Localizar->palette().color(QPalette::Base),
              window.NumEdit1->palette().color(QPalette::Base));
    // A search without a match leaves the viewer on the page it was showing.
    EXPECT_EQ(page(), first);
}

// A long run: the first page shows at once with the progress and the
// "Cancelar" button; Esc stops the run (the window stays, with the pages
// made), printing is refused with a message, the next Esc closes.
TEST(PreviewLongRun, EscCancelsTheRunThenPrintingIsRefusedAndEscCloses)
{
    BrazilianLocale locale;
    ui::testing::MessageRecorder messages;
    ui::testing::CursorRecorder cursors;
    auto report = loadTestReport("groups");
    // So many rows that the run is still going when the first page is up. The rest of the test
    // depends on that, and the check of running() below confirms it.
    GeneratedSource rows{400000, 500, 50};
    report->setDataSource(&rows);
    TF_Preview window;
    window.ppViewer1->setReport(report.get());
    window.resize(1000, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.ppViewer1->absolutePageNo() == 1; }));
    // One push and a depth of 0 together mean that the hourglass was set once and taken back,
    // though the run goes on.
    EXPECT_EQ(cursors.pushes(), 1);
    EXPECT_EQ(cursors.depth(), 0) << "the hourglass goes once the first page shows";
    ASSERT_TRUE(window.ppViewer1->running());
    EXPECT_TRUE(window.B_Cancelar->isEnabled());
    EXPECT_TRUE(window.PB_Progresso->isVisible());
    EXPECT_TRUE(window.L_Progresso->text().contains("linhas lidas"));
    // The number of pages is not final yet, and the status has to show it with a plus sign.
    EXPECT_TRUE(window.L_Status->text().contains(u'+')) << window.L_Status->text().toStdString();

    // "Última página" answers at once and waits for the page.
    QTest::mouseClick(window.SpeedButton6, Qt::LeftButton);
    EXPECT_EQ(window.ppViewer1->absolutePageNo(), 1);
    EXPECT_TRUE(window.L_Status->text().contains("aguardando"))
        << window.L_Status->text().toStdString();

    // The first Escape belongs to the run and not to the window, which therefore stays visible.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.ppViewer1->runState(), RunState::Cancelled);
    EXPECT_FALSE(window.B_Cancelar->isEnabled());
    EXPECT_FALSE(window.PB_Progresso->isVisible());
    EXPECT_TRUE(window.L_Status->text().contains("incompleto"))
        << window.L_Status->text().toStdString();
    const int made = window.ppViewer1->pageCount();
    // With more than one page made, the click on the last-page button below has to move the viewer
    // away from page 1.
    ASSERT_GT(made, 1);
    QTest::mouseClick(window.SpeedButton6, Qt::LeftButton);
    EXPECT_EQ(window.ppViewer1->absolutePageNo(), made) << "the pages made stay readable";

    QTemporaryDir dir;
    const QString file = dir.filePath("printed.pdf");
    // Set up although printing should be refused: if it did go ahead, the file would appear, so
    // its absence proves something.
    setPrinterSetup([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    });
    report->setShowPrintDialog(false);
    report->setShowCancelDialog(false);
    QTest::mouseClick(window.B_Imprime, Qt::LeftButton);
    setPrinterSetup({});
    EXPECT_FALSE(QFileInfo::exists(file));
    // The refusal is told once, and no other message has come up since the start.
    EXPECT_EQ(messages.texts(), QStringList{TF_Preview::incompleteReportMessage});

    // With nothing left to stop, the same key now closes the window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST(PreviewExecute, ShowsModallyUntilClosed)
{
    auto report = loadTestReport("groups");
    GeneratedSource rows{100, 50, 10};
    report->setDataSource(&rows);
    F_Preview = new TF_Preview;
    bool shown = false;
    // Queued before Execute(), which does not return while the window is open, so it runs inside
    // that call's event loop. Its click on B_Sair is what lets the call return.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(F_Preview));
        shown = F_Preview->isVisible() && F_Preview->isModal() && F_Preview->Executed;
        F_Preview->B_Sair->click();
    });
    F_Preview->Execute(report.get());
    // Also fails if the queued function never ran, since shown starts as false.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(F_Preview->isMaximized());
    delete F_Preview;
    // Deleting the window must also clear the global pointer, so that code testing it for null
    // does not use a dead window.
    EXPECT_EQ(F_Preview, nullptr);
}

} // namespace
