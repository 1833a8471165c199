#include "platform/ui/language_dispatcher.h"
#include "platform/ui/testing/next_modal.h"
#include "platform/ui/user_messages.h"

#include <QAbstractButton>
#include <QMessageBox>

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
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        okText = box->button(QMessageBox::Ok)->text();
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->text(), "Data inválida!!!");
        box->button(QMessageBox::Ok)->click();
    });
    ui::mainLanguageDispatcher().setActiveLanguage(ui::English);
    ui::showWarning("Data inválida!!!");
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
    EXPECT_FALSE(ui::askYesNo("Deseja visualizar a planilha?", ".:: Processo Concluído ::."));
    EXPECT_EQ(caption, ".:: Processo Concluído ::.");
    EXPECT_EQ(buttons, (QStringList{"&Sim", "&Não"}));
}

} // namespace
