#include "errors/tf_erro.h"

#include "errors/messages/readable_message.h"

#include "support/modal_driver.h"

#include <QClipboard>
#include <QFile>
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

// The connection is gone, so the database cannot give the message of the
// error that says so: the dialog shows the same text the database would.
TEST(TF_Erro, ALostConnectionShowsItsMessageWithoutTheDatabase)
{
    TF_Erro dialog;
    dialog.setMessageTranslator([](const QString &) -> std::optional<QString> {
        throw std::runtime_error("ORA-03113: end-of-file on communication channel");
    });
    EXPECT_EQ(showAndCloseWithEnter(dialog, "ORA-03113: end-of-file on communication channel"),
              "A conexão com o banco de dados foi perdida. Entre novamente no sistema.");
}

// The messages known without the database are the rows of the ERP's table
// for the same codes, word for word.
TEST(ConnectionErrorMessage, AreTheRowsOfTheErpMessageTable)
{
    QFile file(QStringLiteral(ERROR_MESSAGES_SQL));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString table = QString::fromUtf8(file.readAll());
    for (const int code : {3113, 3114, 12154, 12541}) {
        SCOPED_TRACE(code);
        const QString raw = QStringLiteral("ORA-%1: lost").arg(code, 5, 10, QLatin1Char('0'));
        const auto message = errors::connectionErrorMessage(raw);
        ASSERT_TRUE(message);
        EXPECT_TRUE(table.contains(QStringLiteral("(%1, '%2')").arg(code).arg(*message)));
    }
    EXPECT_FALSE(errors::connectionErrorMessage("ORA-00942: table or view does not exist"));
}
