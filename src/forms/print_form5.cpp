/*
 * Builds the common window from which reports are previewed or printed, and keeps two such runs
 * from overlapping. The constructor binds the buttons to virtual click methods, which a derived
 * window overrides or replaces with handlers of its own. FormCreate then stores those handlers and
 * puts guarded clicks in front of them, so it has to run after the derived constructor. From there
 * a click passes through runGuarded, where BotaoClicado, shared by both buttons, marks a run in
 * progress.
 */
#include "print_form5.h"

#include "platform/ui/key_preview.h"
#include "platform/ui/language_dispatcher.h"
#include "platform/ui/silent_abort.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/window_translation.h"
#include "toolbar_band.h"
#include "toolbar_glyphs.h"

#include <QApplication>
#include <QFrame>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>

// Registers resources linked in from a library, which the linker could otherwise drop. It stands
// outside the namespaces because Q_INIT_RESOURCE does not work inside one. The constructor calls
// it before the first ":/forms" path is used.
static void initFormsResources()
{
    Q_INIT_RESOURCE(forms);
}

namespace {

constexpr int kClientWidth = 481;
constexpr int kClientHeight = 199;
constexpr int kDividerWidth = 8;
} // namespace

TF_Print_Form5::TF_Print_Form5(QWidget *parent)
    : ui::Form(parent), m_printer(std::make_unique<QPrinter>())
{
    initFormsResources();
    setObjectName(QStringLiteral("F_Print_Form5"));
    setWindowTitle(QStringLiteral("Relatorio"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(windowFont());
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    face.setColor(QPalette::WindowText, Qt::black);
    setPalette(face);
    setKeyPreview(true);

    Panel_ToolBar = new ToolbarBand(this);
    B_Visualiza =
        Panel_ToolBar->addButton(QStringLiteral("B_Visualiza"), 0, QStringLiteral("&Visualiza"),
                                 QStringLiteral("Exibir o relatório em vídeo"));
    B_Imprime =
        Panel_ToolBar->addButton(QStringLiteral("B_Imprime"), 65, QStringLiteral("&Imprime"),
                                 QStringLiteral("Imprimir o relatório"));
    B_Exportar = Panel_ToolBar->addButton(QStringLiteral("B_Exportar"), 130,
                                          QStringLiteral("E&xportar"), QStringLiteral("Exportar"));
    // Created but hidden, and given no click handler here; the same holds for B_Envia.
    B_Exportar->hide();
    B_Envia = Panel_ToolBar->addButton(QStringLiteral("B_Envia"), 195, QStringLiteral("&Envia"),
                                       QStringLiteral("Enviar E-mail"));
    B_Envia->hide();
    B_Sair = Panel_ToolBar->addButton(QStringLiteral("B_Sair"), 260, QStringLiteral("&Sair"),
                                      QStringLiteral("Fechar a janela"));
    showToolbarGlyph(B_Visualiza, ToolbarGlyph::Preview);
    showToolbarGlyph(B_Imprime, ToolbarGlyph::Print);
    showToolbarGlyph(B_Exportar, ToolbarGlyph::Export);
    showToolbarGlyph(B_Envia, ToolbarGlyph::Send);
    showToolbarGlyph(B_Sair, ToolbarGlyph::Exit);
    ToolButton1 = new QFrame(Panel_ToolBar->ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setFrameShape(QFrame::VLine);
    ToolButton1->setFrameShadow(QFrame::Sunken);
    // Buttons are placed in steps of 65, hidden ones included, so the divider follows the fifth at
    // 260 + 65 = 325.
    ToolButton1->setGeometry(325, 0, kDividerWidth, ToolbarBand::ButtonHeight);

    // The virtual method is looked up at click time, so an override in a derived window is reached
    // without binding anything.
    B_Visualiza->OnClick = [this](QObject *sender) { B_VisualizaClick(sender); };
    B_Imprime->OnClick = [this](QObject *sender) { B_ImprimeClick(sender); };
    B_Sair->OnClick = [this](QObject *sender) { B_SairClick(sender); };

    PrintDialog1 = new QPrintDialog(m_printer.get(), this);
    PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));
    PrintDialog1->setOption(QAbstractPrintDialog::PrintPageRange, true);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("ContentArea"));
    m_content->lower();

    siLang_F_Print_Form5 =
        new ui::WindowTranslation(this, QStringLiteral(":/forms/print_form5.lang.json"));
    siLang_F_Print_Form5->setObjectName(QStringLiteral("siLang_F_Print_Form5"));
    siLang_F_Print_Form5->link(ui::mainLanguageDispatcher());

    // Comes after the band and the content area are created, because resizeEvent places both.
    resize(kClientWidth, kClientHeight);
    setFixedBorder(true);
}

// Members are destroyed before QObject deletes the children. Left to its parent, the dialog would
// outlive m_printer, which it was built on.
TF_Print_Form5::~TF_Print_Form5()
{
    // The dialog refers to the printer; it goes first.
    delete PrintDialog1;
}

// Meant to run once per window. A second call would store the guarded click as the window's own
// handler, and a click would then be turned away by the flag it had just set.
void TF_Print_Form5::FormCreate(QObject *)
{
    QCoreApplication::processEvents();
    // By now the derived window has bound its own handlers: keep them and
    // put the guarded clicks in their place.
    EventoVisualizaFilho = B_Visualiza->OnClick;
    EventoImprimeFilho = B_Imprime->OnClick;
    B_Visualiza->OnClick = [this](QObject *sender) { VisualizaProtegido(sender); };
    B_Imprime->OnClick = [this](QObject *sender) { ImprimeProtegido(sender); };
    BotaoClicado = false;
}

void TF_Print_Form5::FormShow(QObject *) {}

// Does nothing by itself; a derived window overrides it or binds OnClick. The same goes for
// B_ImprimeClick.
void TF_Print_Form5::B_VisualizaClick(QObject *) {}

void TF_Print_Form5::B_ImprimeClick(QObject *) {}

void TF_Print_Form5::FormKeyPress(QObject *, QChar &Key)
{
    ui::applyEnterRule(QApplication::focusWidget(), Key, [this] { focusNextControl(); });
}

void TF_Print_Form5::B_SairClick(QObject *)
{
    close();
}

void TF_Print_Form5::ToolButton6Click(QObject *)
{
    close();
}

void TF_Print_Form5::B_ConfiguraClick(QObject *)
{
    PrintDialog1->exec();
}

void TF_Print_Form5::VisualizaProtegido(QObject *Sender)
{
    runGuarded(Sender, EventoVisualizaFilho);
}

void TF_Print_Form5::ImprimeProtegido(QObject *Sender)
{
    runGuarded(Sender, EventoImprimeFilho);
}

// Common path of both buttons: finish the active control, refuse a click during a run, then call
// the stored handler with the flag set.
void TF_Print_Form5::runGuarded(QObject *Sender, const ClickHandler &handler)
{
    // The active control's exit handling (a code field's check, say) runs
    // before the report does.
    if (QWidget *active = focusWidget())
        active->clearFocus();
    // Report runs pump events: a click arriving meanwhile is turned away.
    if (BotaoClicado)
        ui::abortSilently();
    // Set after the test and before the scope guard exists, so a refused click cannot clear the
    // flag of the run still in progress.
    BotaoClicado = true;
    // The host may destroy the window while the report's wait pumps events:
    // then nothing of it is touched on the way out, the handler included.
    const QPointer<TF_Print_Form5> self(this);
    // `handler` refers to a member of this window and would die with it; the local copy keeps the
    // running function alive to its end.
    const ClickHandler run = handler;
    // Runs on a normal return and on an exception alike, so a failed report does not leave the
    // buttons blocked. The QPointer turns null if the window is gone, and the flag is then left
    // alone.
    const auto reset = qScopeGuard([this, self] {
        if (self)
            BotaoClicado = false;
    });
    // Calling an empty std::function would throw, so a button without a handler simply does
    // nothing.
    if (run)
        run(Sender);
}

void TF_Print_Form5::resizeEvent(QResizeEvent *event)
{
    ui::Form::resizeEvent(event);
    Panel_ToolBar->setGeometry(0, 0, width(), ToolbarBand::Height);
    // The content area takes what the band leaves, so a layout set on contentArea() needs no
    // allowance for the toolbar.
    m_content->setGeometry(0, ToolbarBand::Height, width(), height() - ToolbarBand::Height);
}
