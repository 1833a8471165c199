/*
 * Opens a report preview from a print form and checks what the modal window shows and what remains
 * after it closes. Preview does not return while the window is open, so a NextModal prepared
 * beforehand runs the test's checks inside it and then clicks its exit button. The window is
 * followed through the global F_Preview and a QPointer, and both must be null afterwards, also
 * when the report run fails.
 */
#include "forms/preview/u_preview.h"
#include "forms/print_form5.h"
#include "platform/report/data_source.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"
#include "platform/ui/form.h"
#include "platform/ui/testing/next_modal.h"
#include "platform/ui/testing/recorders.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

class PreviewFromPrintForm : public testing::Test {
protected:
    PreviewFromPrintForm()
    {
        report->setDataSource(&rows);
        // Preview leaves the device to its caller.
        report->setDeviceType(rpt::DevicePrinter);
    }

    // Runs Preview; `inWindow` sees the open window before it is closed.
    void preview(const std::function<void(TF_Preview *)> &inWindow)
    {
        ui::testing::NextModal closer([&](QWidget *modal) {
            window = qobject_cast<TF_Preview *>(modal);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(F_Preview, window.data());
            // The report runs after the window has opened. Waiting here processes events until the
            // run has ended, so inWindow sees its final state.
            EXPECT_TRUE(QTest::qWaitFor([&] { return window->Executed; }));
            inWindow(window);
            QTest::mouseClick(window->B_Sair, Qt::LeftButton);
        });
        form->Preview(report.get());
        // Without this check a Preview that opened no window would pass, since the expectations
        // inside the callback would not have run.
        EXPECT_TRUE(closer.acted());
    }

    ui::testing::ExceptionRecorder errors;
    std::unique_ptr<rpt::Report> report =
        rpt::Report::fromFile(":/forms-tests/layouts/romaneios.json");
    rpt::MemoryDataSource rows{{"SEQUENCIAL_ROMANEIO", "DATA", "NUMERO_CONTAINER"}};
    std::unique_ptr<TF_Print_Form5> form{ui::createForm<TF_Print_Form5>()};
    // Turns null by itself when the window is deleted, so a test can check the release without
    // touching a dead object.
    QPointer<TF_Preview> window;
};

TEST_F(PreviewFromPrintForm, ShowsTheReportModallyAndReleasesTheWindow)
{
    rows.append({48001.0, QDateTime(QDate(2026, 11, 30), QTime(6, 48)), QVariant()});
    preview([](TF_Preview *w) {
        EXPECT_EQ(w->ppViewer1->absolutePageNo(), 1);
        EXPECT_TRUE(w->L_Status->text().startsWith("Página 1"))
            << w->L_Status->text().toStdString();
    });
    EXPECT_TRUE(errors.messages().isEmpty());
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(F_Preview, nullptr);
    EXPECT_EQ(report->deviceType(), rpt::DevicePrinter);
}

TEST_F(PreviewFromPrintForm, AFailingRunIsReportedAndTheWindowStillReleased)
{
    // The dataset lacks a field the layout prints: the run fails in the
    // open window, which reports it and stays usable.
    rows = rpt::MemoryDataSource({"SEQUENCIAL_ROMANEIO"}, {{48001.0}});
    preview([&](TF_Preview *) {
        ASSERT_EQ(errors.messages().size(), 1);
        EXPECT_TRUE(errors.messages()[0].contains("DATA")) << errors.messages()[0].toStdString();
    });
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(F_Preview, nullptr);
}

} // namespace
