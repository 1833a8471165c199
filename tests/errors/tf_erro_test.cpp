#include "errors/tf_erro.h"

#include "support/modal_driver.h"

#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Shows an error through Translate and returns what the memo held while the
// dialog was open; closes the dialog with Enter typed into the memo.
QString showAndCloseWithEnter(TF_Erro &dialog, const char *raw)
{
    QString shown;
    bool closed = false;
    onNextModal([&](QWidget *modal) {
        EXPECT_EQ(modal, &dialog);
        shown = dialog.Memo1->toPlainText();
        // The shortcut answers only once the window is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.Memo1->setFocus();
        QTest::keyClick(dialog.Memo1, Qt::Key_Return);
        closed = !dialog.isVisible();
    });
    dialog.Translate(nullptr, std::runtime_error(raw));
    EXPECT_TRUE(closed) << "Enter in the memo must close the dialog";
    return shown;
}

} // namespace

TEST(TF_Erro, ShowsTheReadableMessageAndCopiesBothTexts)
{
    TF_Erro dialog;
    dialog.setMessageTranslator([](const QString &raw) -> std::optional<QString> {
        EXPECT_EQ(raw, "ORA-00001: unique constraint violated");
        return QStringLiteral("Registro já cadastrado.\nVerifique o código.");
    });
    EXPECT_EQ(showAndCloseWithEnter(dialog, "ORA-00001: unique constraint violated"),
              "Registro já cadastrado.\nVerifique o código.");

    dialog.Copiarinformaestcnicas1Click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "****** Mensagem Exibida ******\r\n"
              "Registro já cadastrado.\r\nVerifique o código.\r\n"
              "\r\n\r\n"
              "****** Mensagem Técnica ******\r\n"
              "ORA-00001: unique constraint violated\r\n");
}

TEST(TF_Erro, SecondErrorReplacesTheFirstAndNullShowsNothing)
{
    TF_Erro dialog;
    int calls = 0;
    dialog.setMessageTranslator([&](const QString &) -> std::optional<QString> {
        return ++calls == 1 ? std::optional<QString>("primeira") : std::nullopt;
    });
    showAndCloseWithEnter(dialog, "first raw");
    EXPECT_EQ(showAndCloseWithEnter(dialog, "second raw"), "");
    EXPECT_EQ(dialog.sMensagemTecnica(), "second raw");
    EXPECT_EQ(errorClipboardText(dialog.Memo1->toPlainText(), dialog.sMensagemTecnica()),
              "****** Mensagem Exibida ******\r\n\r\n\r\n****** Mensagem Técnica ******\r\n"
              "second raw\r\n");
}

TEST(TF_Erro, ShowsTheRawTextWhenTheDatabaseCannotTranslate)
{
    TF_Erro dialog;
    dialog.setMessageTranslator([](const QString &) -> std::optional<QString> {
        throw std::runtime_error("ORA-03114: not connected to ORACLE");
    });
    EXPECT_EQ(showAndCloseWithEnter(dialog, "ORA-00942: table or view does not exist"),
              "ORA-00942: table or view does not exist");
}
