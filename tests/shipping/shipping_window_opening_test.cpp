// The run's first statements on a worker thread, through the shipping window
// on the database file: the window keeps its event loop under the hourglass,
// a modal wait window offers "Cancelar" (and Esc) when the opening takes a
// while, a cancel ends the run quietly with the queries released, closing or
// destroying the window meanwhile stops the worker, and the next run works.
// The detail's statement is held by the connection's fault switch until it
// is cancelled: a slow opening without depending on the machine's speed.
#include "shipping_window_fixture.h"

#include "platform/report/viewer.h"
#include "platform/ui/background_wait.h"
#include "platform/ui/event_dispatch.h"

#include "db/connection.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <set>

namespace {

using erpdb::StatementFaults;
using shipping_test::ShippingWindowRun;

class ShippingWindowOpening : public ShippingWindowRun {
protected:
    void SetUp() override
    {
        ShippingWindowRun::SetUp();
        chooseLoad();
    }

    // A load with rows; no statement of the window's thread comes before the
    // detail's then.
    void chooseLoad()
    {
        enterCode(form->cbRomaneio, form->nEdit1, firstLoad().toDouble());
        form->CheckBox1->setChecked(false);
    }

    StatementFaults &faults() { return m_database.connection()->faults(); }

    // Clicks "Visualiza" and runs `inWait` once the wait window shows (the
    // detail's statement held on the worker). False when it never showed.
    bool clickAndWait(const std::function<void(QDialog *)> &inWait)
    {
        bool shown = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!ui::BackgroundWait::isWaitWindow(modal) || !faults().holding())
                return;
            poll.stop();
            shown = true;
            inWait(static_cast<QDialog *>(modal));
        });
        poll.start();
        // Any other modal window (an error, a preview) is closed.
        ui::testing::NextModal closer([](QWidget *modal) { modal->close(); });
        QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
        return shown;
    }

    ui::testing::CursorRecorder cursors;
};

TEST_F(ShippingWindowOpening, CancelInTheWaitWindowEndsTheRunQuietlyAndTheNextRunWorks)
{
    const std::set<QWidget *> windows = topLevels();
    const int openQueries = m_database.openDataSets();
    using Cancel = std::function<void(QDialog *)>;
    const std::pair<const char *, Cancel> cancels[] = {
        {"Cancelar",
         [](QDialog *wait) {
             QTest::mouseClick(wait->findChild<QPushButton *>("B_Cancelar"), Qt::LeftButton);
         }},
        {"Esc", [](QDialog *wait) { QTest::keyClick(wait, Qt::Key_Escape); }},
    };
    for (const auto &[name, cancel] : cancels) {
        SCOPED_TRACE(name);
        faults().holdStatement(1);
        ASSERT_TRUE(clickAndWait([&](QDialog *wait) {
            EXPECT_EQ(wait->parent(), form.get());
            EXPECT_TRUE(wait->isModal());
            EXPECT_EQ(wait->findChild<QLabel *>()->text(), TF_RExpedicaoV2::waitText());
            EXPECT_GT(cursors.depth(), 0) << "the hourglass from the click";
            EXPECT_TRUE(form->opening());
            // Nothing else of the window runs on the connection meanwhile:
            // a second run or a code check (from code: the user's input goes
            // to the wait window) ends at once.
            const quint64 statements = faults().statementCount();
            ui::runHandler([&] { form->B_ImprimeClick(form->B_Visualiza); });
            ui::runHandler([&] { form->describeCode(shipping::FilterRow::Romaneio); });
            EXPECT_EQ(faults().statementCount(), statements);
            cancel(wait);
        })) << errors.messages().join('|').toStdString();
        EXPECT_FALSE(form->opening());
        EXPECT_FALSE(faults().holding());
        EXPECT_EQ(faults().openCursors(), 0);
        EXPECT_LE(m_database.openDataSets(), openQueries);
        EXPECT_EQ(cursors.depth(), 0);
        EXPECT_EQ(topLevels(), windows) << "the wait window is gone";
        EXPECT_FALSE(form->BotaoClicado);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
        EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('|').toStdString();
    }

    // The next run opens and shows its pages.
    EXPECT_TRUE(preview([](TF_Preview *window) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->ppViewer1->pageCount() > 0; }));
    }));
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('|').toStdString();
}

// Closing the window (as its owner does) or destroying it (the host
// unloading the plug-in) while the worker waits for the database cancels the
// statement and waits for the worker: nothing of the run is left.
TEST_F(ShippingWindowOpening, ClosingOrDestroyingTheWindowMidOpeningStopsTheWorker)
{
    const std::set<QWidget *> windows = topLevels();
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "closed");
        openWindow();
        chooseLoad();
        StatementFaults &held = faults();
        held.holdStatement(1);
        const QPointer<TF_RExpedicaoV2> window = form.get();
        ASSERT_TRUE(clickAndWait([&](QDialog *) {
            if (destroy)
                form.reset();
            else
                form->close();
        }));
        EXPECT_EQ(window.isNull(), destroy);
        EXPECT_FALSE(held.holding());
        EXPECT_EQ(held.openCursors(), 0);
        EXPECT_EQ(cursors.depth(), 0);
        EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('|').toStdString();
        if (window) {
            EXPECT_FALSE(window->opening());
            EXPECT_FALSE(window->isVisible());
        }
        form.reset();
        std::set<QWidget *> after = topLevels();
        EXPECT_TRUE(std::includes(windows.begin(), windows.end(), after.begin(), after.end()))
            << "no wait window left";
    }
    // The connection serves the next window's run.
    openWindow();
    chooseLoad();
    EXPECT_TRUE(preview([](TF_Preview *) {}));
    EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('|').toStdString();
}

} // namespace
