/*
 * Drives a sample report window with clicks, keys, a print dialog and language changes to check
 * the behaviour it gets from its base form. A click reaches the derived B_ImprimeClick, which
 * calls the base handler, logs the button in events and then runs whileRunning, where a test can
 * pump events or throw. BotaoClicado is true during that time and false again once the click is
 * over, even after an exception. The language dispatcher is shared by the windows, so the language
 * test has to restore it.
 */
#include "forms/num_edit.h"
#include "forms/print_form5.h"
#include "forms/toolbar_band.h"
#include "platform/ui/language_dispatcher.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/testing/next_modal.h"
#include "platform/ui/testing/recorders.h"
#include "qt_printers.h"
#include "widget_fixture.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// A report window as the shipping window builds one: its own handler bound
// to both buttons, told apart by Sender, and a code field.
class SampleReport : public TF_Print_Form5 {
public:
    SampleReport()
    {
        auto *layout = new QVBoxLayout(contentArea());
        // Qt's default tab order follows creation order, so sEdit1 comes right after nEdit1, as
        // EnterMovesToTheNextControl expects.
        nEdit1 = new TNumEdit(contentArea());
        sEdit1 = new QLineEdit(contentArea());
        layout->addWidget(nEdit1);
        layout->addWidget(sEdit1);
        // Just the preview button is bound here; the print button's click arrives at the same
        // override without a binding in this class.
        B_Visualiza->OnClick = [this](QObject *sender) { B_ImprimeClick(sender); };
    }

    void B_ImprimeClick(QObject *Sender) override
    {
        TF_Print_Form5::B_ImprimeClick(Sender);
        // Logged before whileRunning is called, so a click whose callback throws still leaves its
        // entry.
        events << (Sender == B_Visualiza ? "preview" : "print");
        if (whileRunning)
            whileRunning();
    }

    TNumEdit *nEdit1;
    QLineEdit *sEdit1;
    QStringList events;
    std::function<void()> whileRunning;
};

class PrintFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.reset(ui::createForm<SampleReport>());
        // A widget has the keyboard focus only in an active window, so the focus tests depend on
        // this.
        ASSERT_TRUE(showActive(form.get()));
    }

    ui::testing::ExceptionRecorder errors;
    ui::testing::MessageRecorder messages;
    std::unique_ptr<SampleReport> form;
};

TEST_F(PrintFormTest, CreationRewiresTheDerivedHandlers)
{
    form->B_Visualiza->click();
    form->B_Imprime->click();
    EXPECT_EQ(form->events, (QStringList{"preview", "print"}));
    EXPECT_TRUE(form->EventoVisualizaFilho);
    EXPECT_TRUE(form->EventoImprimeFilho);
    EXPECT_FALSE(form->BotaoClicado);
}

TEST_F(PrintFormTest, SecondClickWhileTheFirstPumpsEventsDoesNothing)
{
    form->whileRunning = [this] {
        EXPECT_TRUE(form->BotaoClicado);
        if (form->events.size() > 1)
            return; // let a broken guard show as a failure, not a recursion
        // The user clicks again while the report is being built.
        QMetaObject::invokeMethod(form->B_Visualiza, "click", Qt::QueuedConnection);
        QMetaObject::invokeMethod(form->B_Imprime, "click", Qt::QueuedConnection);
        // Delivers both queued clicks while the first handler is still on the stack. They meet
        // BotaoClicado set and are dropped, so events keeps its single "preview".
        QCoreApplication::processEvents();
    };
    form->B_Visualiza->click();
    EXPECT_EQ(form->events, QStringList{"preview"});
    EXPECT_TRUE(errors.messages().isEmpty());
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_FALSE(form->BotaoClicado);
}

TEST_F(PrintFormTest, AfterAFailingHandlerTheNextClickWorks)
{
    form->whileRunning = [] { throw std::runtime_error("ORA-01843: not a valid month"); };
    form->B_Imprime->click();
    // The exception does not leave click(); it is caught on the way and ends in the recorder.
    EXPECT_EQ(errors.messages(), QStringList{"ORA-01843: not a valid month"});
    EXPECT_FALSE(form->BotaoClicado);
    // An empty function is skipped by the handler, so the second click runs to its end.
    form->whileRunning = nullptr;
    form->B_Imprime->click();
    EXPECT_EQ(form->events, (QStringList{"print", "print"}));
}

TEST_F(PrintFormTest, ClickTakesTheFocusAwayFirst)
{
    // click() does not move the focus as a real mouse press can, so the exit logged here comes
    // from the form's own handling. It must precede "print", so that the field's exit code has run
    // before the report starts.
    form->nEdit1->OnExit = [this](QObject *) { form->events << "exit"; };
    form->nEdit1->setFocus();
    form->B_Imprime->click();
    EXPECT_EQ(form->events, (QStringList{"exit", "print"}));
    EXPECT_FALSE(form->nEdit1->hasFocus());
}

TEST_F(PrintFormTest, EnterMovesToTheNextControl)
{
    form->nEdit1->setFocus();
    QTest::keyClick(form->nEdit1, Qt::Key_Return);
    EXPECT_TRUE(form->sEdit1->hasFocus());
}

TEST_F(PrintFormTest, PrinterSetupShowsThePrintDialog)
{
    // Copied out of the callback, because the dialog is not available after the call; it stays
    // false if no print dialog appears.
    bool pageRange = false;
    ui::testing::NextModal cancel([&](QWidget *modal) {
        auto *dialog = qobject_cast<QPrintDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        pageRange = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
        // B_ConfiguraClick returns only when the modal dialog has been closed.
        dialog->reject();
    });
    form->B_ConfiguraClick(form.get());
    EXPECT_TRUE(cancel.acted());
    EXPECT_TRUE(pageRange);
}

// Puts the main dispatcher back to Portuguese whatever a test does.
class LanguageReset {
public:
    ~LanguageReset() { ui::mainLanguageDispatcher().setActiveLanguage(ui::Portuguese); }
};

TEST(PrintFormLanguage, FollowsTheDispatcher)
{
    // Declared before the windows and therefore destroyed after them, so the reset to Portuguese
    // reaches neither.
    LanguageReset reset;
    SampleReport form;
    struct Case {
        int language;
        QString title, visualiza, imprime, sair, sairHint;
    };
    // The order matters: the row for 7 expects the Spanish texts left by the row before it, and
    // Portuguese comes last to check the way back from another language.
    const Case cases[] = {
        {ui::English, "Report", "&View", "&Print", "E&xit", "Close the window"},
        {ui::Spanish, "Reporte", "&Ver", "&Imprime", "&Salir", "Cierre la ventana"},
        // A number without a language keeps the texts.
        {7, "Reporte", "&Ver", "&Imprime", "&Salir", "Cierre la ventana"},
        {ui::Portuguese, "Relatorio", "&Visualiza", "&Imprime", "&Sair", "Fechar a janela"},
    };
    for (const Case &c : cases) {
        ui::mainLanguageDispatcher().setActiveLanguage(c.language);
        EXPECT_EQ(form.windowTitle(), c.title) << c.language;
        EXPECT_EQ(form.B_Visualiza->text(), c.visualiza) << c.language;
        EXPECT_EQ(form.B_Imprime->text(), c.imprime) << c.language;
        EXPECT_EQ(form.B_Sair->text(), c.sair) << c.language;
        EXPECT_EQ(form.B_Sair->toolTip(), c.sairHint) << c.language;
    }
    // A window created while English is active starts in English.
    ui::mainLanguageDispatcher().setActiveLanguage(ui::English);
    SampleReport later;
    EXPECT_EQ(later.B_Visualiza->text(), "&View");
    EXPECT_EQ(later.B_Envia->toolTip(), "Send E-mail");
}

TEST(PrintFormLook, ToolbarAndHiddenButtons)
{
    SampleReport form;
    // Before the window is shown isVisible() is false for every child, so the hidden buttons could
    // not be told from the others.
    form.show();
    EXPECT_EQ(form.size(), QSize(481, 199));
    EXPECT_EQ(form.Panel_ToolBar->geometry(), QRect(0, 0, 481, 37));
    EXPECT_EQ(form.B_Visualiza->geometry(), QRect(0, 0, 65, 26));
    // 260 is 4 times 65, which puts this button in the fifth slot of equal width.
    EXPECT_EQ(form.B_Sair->geometry(), QRect(260, 0, 65, 26));
    EXPECT_FALSE(form.B_Exportar->isVisible());
    EXPECT_FALSE(form.B_Envia->isVisible());
    EXPECT_TRUE(form.B_Imprime->isVisible());
    EXPECT_EQ(form.B_Visualiza->toolTip(), "Exibir o relatório em vídeo");
}

} // namespace
