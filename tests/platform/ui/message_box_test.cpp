/*
 * Opens real message boxes and a wait window and compares their texts with the active language.
 * Each one blocks its caller, so the code that reads and closes it is set up beforehand: a
 * NextModal callback for the boxes, a timer for the wait window. The active language lives in one
 * shared dispatcher, which a guard object sets back to Portuguese when a test ends.
 */
#include "platform/ui/background_wait.h"
#include "platform/ui/language_dispatcher.h"
#include "platform/ui/testing/next_modal.h"
#include "platform/ui/user_messages.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class LanguageReset {
public:
    ~LanguageReset() { ui::mainLanguageDispatcher().setActiveLanguage(ui::Portuguese); }
};

TEST(MessageBox, StandardCaptionsAndButtonsFollowTheLanguage)
{
    LanguageReset reset;
    QString caption, okText;
    ui::testing::NextModal readWarning([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        // A failed ASSERT returns from this callback only, not from the test body.
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        okText = box->button(QMessageBox::Ok)->text();
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->text(), "Data inválida!!!");
        box->button(QMessageBox::Ok)->click();
    });
    ui::mainLanguageDispatcher().setActiveLanguage(ui::English);
    ui::showWarning("Data inválida!!!");
    // Needed because the expectations inside the callback check nothing if no box ever appears.
    EXPECT_TRUE(readWarning.acted());
    EXPECT_EQ(caption, "Warning");
    EXPECT_EQ(okText, "OK");

    ui::mainLanguageDispatcher().setActiveLanguage(ui::Portuguese);
    QStringList buttons;
    ui::testing::NextModal answerNo([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        buttons << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
        box->button(QMessageBox::No)->click();
    });
    // The caption passed here replaces the standard one, while the button texts still come from
    // the active language.
    EXPECT_FALSE(ui::askYesNo("Deseja visualizar a planilha?", ".:: Processo Concluído ::."));
    EXPECT_EQ(caption, ".:: Processo Concluído ::.");
    EXPECT_EQ(buttons, (QStringList{"&Sim", "&Não"}));
}

// The wait window of work on another thread speaks the session's language
// too, also once cancelled.
TEST(WaitWindow, TextsFollowTheLanguage)
{
    LanguageReset reset;
    ui::mainLanguageDispatcher().setActiveLanguage(ui::English);
    QWidget parent;
    ui::BackgroundWait wait(&parent, ui::dialogText("QueryingDatabase"), [] {});
    QStringList shown;
    // Fires inside the event loop that exec runs below, by which time the window must exist.
    QTimer::singleShot(20, [&] {
        QDialog *window = wait.window();
        ASSERT_NE(window, nullptr);
        auto *button = window->findChild<QPushButton *>();
        shown << window->windowTitle() << window->findChild<QLabel *>()->text() << button->text();
        button->click();
        // Read between the click and finish: cancelling changes the label at once but leaves the
        // window in place.
        shown << window->findChild<QLabel *>()->text();
        wait.finish();
    });
    // The result is true here even though Cancel was clicked before finish.
    EXPECT_TRUE(wait.exec(std::chrono::milliseconds(0)));
    EXPECT_EQ(shown,
              (QStringList{"Please wait", "Querying the database…", "&Cancel", "Cancelling…"}));
}

} // namespace
