/*
 * Runs a report into a page viewer inside a modal dialog, and lets the user move, zoom, search,
 * print and cancel meanwhile. Execute binds the report and enters the dialog's loop; showing the
 * window sends the focus to the page field, and the first entry into that field starts the run.
 * From then on the viewer drives the window through its signals, which refresh the page number,
 * the status line, the search colour and the progress. Executed keeps a showing to one run, and
 * m_waitCursor spans the time from its start to the first page. Closing goes through done(), which
 * cancels whatever is still running.
 */
#include "u_preview.h"

#include "forms/num_edit.h"
#include "forms/preview/preview_icons.h"
#include "forms/preview/preview_keys.h"
#include "forms/toolbar_band.h"
#include "platform/report/viewer.h"
#include "platform/ui/event_dispatch.h"
#include "platform/ui/user_messages.h"
#include "platform/ui/wait_cursor.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

// The constructor does not assign this: the code that creates the window does, and the destructor
// sets it back to null.
TF_Preview *F_Preview = nullptr;

const QString TF_Preview::incompleteReportMessage =
    QStringLiteral("O relatório está incompleto: a geração das páginas foi cancelada. "
                   "Visualize-o novamente para imprimi-lo.");

namespace {

const QColor navy(0, 0, 128);

// Returns the pointer it was given, so a widget can be created, named and stored in one
// expression.
template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The button takes no focus, so a click on it does not pull the focus out of the page field and
// set off that field's exit handling.
QToolButton *toolButton(QWidget *parent, const char *name, const QString &caption,
                        const QString &hint, const QIcon &icon)
{
    auto *b = named(new QToolButton(parent), name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setIcon(icon);
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    // The height fits the band built in createToolBar: row margins of 2 and 3 plus 50 make its
    // fixed 55.
    b->setFixedSize(65, 50);
    b->setFocusPolicy(Qt::NoFocus);
    QFont font = b->font();
    font.setBold(true);
    b->setFont(font);
    QPalette palette = b->palette();
    palette.setColor(QPalette::ButtonText, navy);
    b->setPalette(palette);
    return b;
}

// For the small buttons placed by hand inside a group panel. The top of 20 clears the group's
// caption, which ends at 3 + 15 = 18; the caller gives just the left edge.
QToolButton *speedButton(QWidget *parent, const char *name, int x, const QString &hint,
                         const QIcon &icon)
{
    auto *b = named(new QToolButton(parent), name);
    b->setToolTip(hint);
    b->setIcon(icon);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setGeometry(x, 20, 25, 25);
    return b;
}

QFrame *panel(QWidget *parent, const char *name, QFrame::Shadow shadow)
{
    auto *p = named(new QFrame(parent), name);
    // Plain stands for no frame at all; any other shadow gets a Panel frame to draw it on. A
    // caller that wants another shape sets it afterwards, as createToolBar does for ToolBar1.
    p->setFrameShape(shadow == QFrame::Plain ? QFrame::NoFrame : QFrame::Panel);
    p->setFrameShadow(shadow);
    return p;
}

QLabel *caption(QWidget *parent, const char *name, const QString &text, int width)
{
    auto *l = named(new QLabel(text, parent), name);
    l->setAlignment(Qt::AlignHCenter);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, navy);
    l->setPalette(palette);
    // `width` is the width of the enclosing panel: for 155 the label spans 2 to 153, leaving 2
    // pixels on both sides for the frame.
    l->setGeometry(2, 3, width - 4, 15);
    return l;
}

} // namespace

// The order of the steps matters: createToolBar makes the fields on which createMenu installs the
// event filter, createProgress needs Panel1 as parent, and the connections at the end need all the
// widgets and actions to exist. No report is touched here; that waits for Execute.
TF_Preview::TF_Preview(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    resize(979, 692);
    setSizeGripEnabled(true);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setFont(windowFont());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    createToolBar();
    layout->addWidget(ToolBar1);

    ppViewer1 = named(new rpt::Viewer(this), "ppViewer1");
    // The viewer never holds the focus: the keys stay with the page field, and NumEdit1KeyDown
    // turns them into scrolling and page moves.
    ppViewer1->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(ppViewer1, 1);

    Panel1 = panel(this, "Panel1", QFrame::Plain);
    Panel1->setFixedHeight(15);
    auto *statusLayout = new QHBoxLayout(Panel1);
    statusLayout->setContentsMargins(4, 0, 4, 0);
    L_Status = named(new QLabel(QStringLiteral("..."), Panel1), "L_Status");
    QFont bold = windowFont();
    bold.setBold(true);
    L_Status->setFont(bold);
    QPalette black = L_Status->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    L_Status->setPalette(black);
    // The status takes the room the progress leaves: a longer text never
    // waits for the next layout pass to show whole.
    statusLayout->addWidget(L_Status, 1);
    createProgress();
    statusLayout->addWidget(L_Progresso);
    statusLayout->addWidget(PB_Progresso);
    layout->addWidget(Panel1);

    createMenu();

    // Errors of the report engine reach the application's error handler
    // and the window stays open; none may leave an event handler.
    const auto guarded = [](std::function<void()> handler) {
        // The inner lambda keeps its own copy of the handler, because the connection lives on long
        // after this constructor has returned.
        return [handler] { ui::runHandler(handler); };
    };
    connect(B_Sair, &QToolButton::clicked, this, guarded([this] { B_SairClick(B_Sair); }));
    connect(B_Imprime, &QToolButton::clicked, this, guarded([this] { B_ImprimeClick(B_Imprime); }));
    connect(SpeedButton3, &QToolButton::clicked, this,
            guarded([this] { SpeedButton3Click(SpeedButton3); }));
    connect(SpeedButton4, &QToolButton::clicked, this,
            guarded([this] { SpeedButton4Click(SpeedButton4); }));
    connect(SpeedButton5, &QToolButton::clicked, this,
            guarded([this] { SpeedButton5Click(SpeedButton5); }));
    connect(SpeedButton6, &QToolButton::clicked, this,
            guarded([this] { SpeedButton6Click(SpeedButton6); }));
    // These are plain callbacks with arguments, not signals, so `guarded` does not fit and they
    // are wrapped by hand. The inner lambdas may capture by reference because runHandler's work
    // ends within the same call; `key` must stay a reference to the caller's variable.
    NumEdit1->OnEnter = [this](QObject *sender) { ui::runHandler([&] { NumEdit1Enter(sender); }); };
    NumEdit1->OnExit = [this](QObject *sender) { ui::runHandler([&] { NumEdit1Exit(sender); }); };
    NumEdit1->OnKeyDown = [this](QObject *sender, int &key, Qt::KeyboardModifiers shift) {
        ui::runHandler([&] { NumEdit1KeyDown(sender, key, shift); });
    };
    connect(ppViewer1, &rpt::Viewer::pageChange, this,
            guarded([this] { ppViewer1PageChange(ppViewer1); }));
    connect(ppViewer1, &rpt::Viewer::statusChange, this,
            guarded([this] { ppViewer1StatusChange(ppViewer1); }));
    // A user's choice, also of the item already shown; setting the index
    // from code runs nothing.
    connect(TamrikComboBox1, &QComboBox::activated, this,
            guarded([this] { TamrikComboBox1Change(TamrikComboBox1); }));
    connect(Imprime1, &QAction::triggered, this, guarded([this] { Imprime1Click(Imprime1); }));
    connect(Irparapgina1, &QAction::triggered, this,
            guarded([this] { Irparapgina1Click(Irparapgina1); }));
    connect(Zoom1, &QAction::triggered, this, guarded([this] { Zoom1Click(Zoom1); }));
    connect(Sair1, &QAction::triggered, this, guarded([this] { Sair1Click(Sair1); }));
    connect(B_Cancelar, &QToolButton::clicked, this,
            guarded([this] { B_CancelarClick(B_Cancelar); }));
    connect(Localizar1, &QAction::triggered, this,
            guarded([this] { Localizar1Click(Localizar1); }));
    connect(Localizarproxima1, &QAction::triggered, this,
            guarded([this] { Localizarproxima1Click(Localizarproxima1); }));
    connect(E_Localizar, &QLineEdit::returnPressed, this,
            guarded([this] { E_LocalizarReturn(E_Localizar); }));
    connect(ppViewer1, &rpt::Viewer::progressChange, this,
            guarded([this] { ppViewer1ProgressChange(ppViewer1); }));
    connect(ppViewer1, &rpt::Viewer::findChange, this,
            guarded([this] { ppViewer1FindChange(ppViewer1); }));
    // An error of a slice of the run reaches the application's handler; the
    // window stays open with the pages made.
    ppViewer1->setRunErrorHandler([](std::exception_ptr error) { ui::reportException(error); });

    // The page field comes first in tab order: it gets the focus on opening.
    setTabOrder(NumEdit1, TamrikComboBox1);
}

// Clears the global pointer if it still refers to this window; when another preview has taken its
// place, that one stays reachable.
TF_Preview::~TF_Preview()
{
    if (F_Preview == this)
        F_Preview = nullptr;
}

void TF_Preview::createToolBar()
{
    ToolBar1 = panel(this, "ToolBar1", QFrame::Plain);
    ToolBar1->setFixedHeight(55);
    ToolBar1->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(ToolBar1);
    row->setContentsMargins(0, 2, 0, 3);
    row->setSpacing(0);

    B_Sair = toolButton(ToolBar1, "B_Sair", QStringLiteral("&Sair"),
                        QStringLiteral("Fechar a janela"), previewIcon(PreviewIcon::Close));
    B_Imprime = toolButton(ToolBar1, "B_Imprime", QStringLiteral("&Imprime"),
                           QStringLiteral("Imprimir o relatório"), previewIcon(PreviewIcon::Print));
    ToolButton7 = named(new QFrame(ToolBar1), "ToolButton7");
    ToolButton7->setFrameShape(QFrame::VLine);
    ToolButton7->setFrameShadow(QFrame::Sunken);
    ToolButton7->setFixedWidth(8);

    Panel4 = panel(ToolBar1, "Panel4", QFrame::Plain);
    // The groups inside stand at fixed places with gaps of 3: paging from 0 to 155, zoom from 158
    // to 296, search from 299 to 469. Widening one means moving those to its right.
    Panel4->setFixedSize(543, 50);
    Panel2 = panel(Panel4, "Panel2", QFrame::Sunken);
    Panel2->setGeometry(0, 0, 155, 49);
    Label2 = caption(Panel2, "Label2", QStringLiteral("Paginação"), 155);
    SpeedButton3 = speedButton(Panel2, "SpeedButton3", 7, QStringLiteral("Primeira página"),
                               previewIcon(PreviewIcon::First));
    SpeedButton4 = speedButton(Panel2, "SpeedButton4", 34, QStringLiteral("Página anterior"),
                               previewIcon(PreviewIcon::Prior));
    NumEdit1 = named(new TNumEdit(Panel2), "NumEdit1");
    NumEdit1->setGeometry(61, 20, 34, 24);
    QFont editFont = NumEdit1->font();
    editFont.setPointSize(10);
    editFont.setBold(true);
    NumEdit1->setFont(editFont);
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    NumEdit1->setAlignment(Qt::AlignHCenter);
    NumEdit1->setValue(1);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    SpeedButton5 = speedButton(Panel2, "SpeedButton5", 98, QStringLiteral("Próxima página"),
                               previewIcon(PreviewIcon::Next));
    SpeedButton6 = speedButton(Panel2, "SpeedButton6", 125, QStringLiteral("Última página"),
                               previewIcon(PreviewIcon::Last));

    Panel3 = panel(Panel4, "Panel3", QFrame::Sunken);
    Panel3->setGeometry(158, 0, 138, 49);
    Label3 = caption(Panel3, "Label3", QStringLiteral("Zoom"), 138);
    TamrikComboBox1 = named(new QComboBox(Panel3), "TamrikComboBox1");
    TamrikComboBox1->setGeometry(7, 20, 124, 24);
    TamrikComboBox1->setToolTip(QStringLiteral("Zoom"));
    // TamrikComboBox1Change finds the zoom by these very texts, so a text changed here must be
    // changed in its table too. Page width has to stay first, since FormShow selects index 0 to
    // match the viewer's opening state.
    TamrikComboBox1->addItems({QStringLiteral("Largura da Página"),
                               QStringLiteral("Página Inteira"), QStringLiteral("Tamanho Normal"),
                               "10%", "25%", "50%", "75%", "100%", "150%"});

    Panel5 = panel(Panel4, "Panel5", QFrame::Sunken);
    Panel5->setGeometry(299, 0, 170, 49);
    Label5 = caption(Panel5, "Label5", QStringLiteral("Localizar"), 170);
    E_Localizar = named(new QLineEdit(Panel5), "E_Localizar");
    E_Localizar->setGeometry(7, 20, 156, 24);
    E_Localizar->setToolTip(
        QStringLiteral("Localizar um texto nas páginas (Ctrl+F; Enter ou F3: próxima)"));
    E_Localizar->setClearButtonEnabled(true);

    B_Cancelar = toolButton(ToolBar1, "B_Cancelar", QStringLiteral("&Cancelar"),
                            QStringLiteral("Parar a geração do relatório"),
                            style()->standardIcon(QStyle::SP_BrowserStop));
    // Stays disabled until ppViewer1ProgressChange finds a run in progress.
    B_Cancelar->setEnabled(false);

    row->addWidget(B_Sair);
    row->addWidget(B_Imprime);
    row->addWidget(ToolButton7);
    row->addWidget(Panel4);
    row->addWidget(B_Cancelar);
    row->addStretch(1);
}

void TF_Preview::createProgress()
{
    L_Progresso = named(new QLabel(Panel1), "L_Progresso");
    PB_Progresso = named(new QProgressBar(Panel1), "PB_Progresso");
    PB_Progresso->setFixedSize(160, 13);
    PB_Progresso->setTextVisible(false);
    // An empty range makes Qt show a busy bar without a percentage, which suits a run whose page
    // count is not known yet.
    PB_Progresso->setRange(0, 0);
    L_Progresso->hide();
    PB_Progresso->hide();
}

void TF_Preview::createMenu()
{
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    // Makes an action that belongs both to the popup menu and to the window itself. With the menu
    // alone the shortcut would depend on the menu being open.
    auto add = [this](const char *name, const QString &text, const QKeySequence &key) {
        QAction *a = PopupMenu1->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a); // shortcuts work anywhere in the window
        return a;
    };
    Imprime1 = add("Imprime1", QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Irparapgina1 = add("Irparapgina1", QStringLiteral("Ir para página ..."),
                       QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = add("Zoom1", QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    Localizar1 =
        add("Localizar1", QStringLiteral("Localizar ..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    Localizarproxima1 =
        add("Localizarproxima1", QStringLiteral("Localizar próxima"), QKeySequence(Qt::Key_F3));
    N3 = PopupMenu1->addSeparator();
    N3->setObjectName(QStringLiteral("N3"));
    // As a window shortcut, Esc reaches Sair1Click. Left to QDialog, the key would reject the
    // dialog at once, even in the middle of a run.
    Sair1 = add("Sair1", QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
    // The page field would take Ctrl+Z as undo; the window's shortcut wins.
    NumEdit1->installEventFilter(this);
    TamrikComboBox1->installEventFilter(this);
    E_Localizar->installEventFilter(this);
}

// Qt sends ShortcutOverride to the focused widget before it tries shortcuts, and a widget that
// accepts it receives the key as ordinary input. For the keys of the menu the event is left
// ignored and withheld from the field, so Ctrl+Z in the page field goes to Zoom1 instead of
// undoing the typing. Other keys pass through unchanged.
bool TF_Preview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(key->keyCombination());
        // An action added to the menu must be listed here as well if its key is one that an edit
        // field would claim for itself.
        for (QAction *a : {Imprime1, Irparapgina1, Zoom1, Sair1, Localizar1, Localizarproxima1})
            if (a->shortcut() == pressed) {
                event->ignore();
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

void TF_Preview::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->exec(event->globalPos());
}

// QDialog's close, accept and reject all end here, so the title bar's button, Sair and Esc share
// this cleanup. The base call comes last because it hides the window and lets exec() in Execute
// return.
void TF_Preview::done(int result)
{
    // Closing stops a run still making pages and gives its data back.
    ppViewer1->cancelRun();
    // Needed when the window closes before the first page has shown; otherwise the cursor has
    // already been released.
    m_waitCursor.reset();
    QDialog::done(result);
}

// setReport must come before exec(), because showing the window is what starts the run. The call
// returns when the window closes, so the report has to stay alive until then.
void TF_Preview::Execute(rpt::Report *Report)
{
    ppViewer1->setReport(Report);
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

void TF_Preview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. They must not reset Executed, or the next entry into the page field would run the
    // report again.
    if (!event->spontaneous())
        FormShow(this);
}

void TF_Preview::FormShow(QObject *)
{
    // Must be cleared before the focus moves below: entering the page field starts the run just
    // when this is false.
    Executed = false;
    // The viewer opens at page width already: select without the handler.
    const QSignalBlocker blocker(TamrikComboBox1);
    TamrikComboBox1->setCurrentIndex(0);
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::B_SairClick(QObject *)
{
    // Leads through QDialog's close handling to done(), where a run in progress is cancelled.
    close();
}

void TF_Preview::B_ImprimeClick(QObject *)
{
    // A cancelled run leaves an incomplete set of pages, so printing is refused with a message.
    // Any other state goes on to the viewer's print().
    if (ppViewer1->runState() == rpt::RunState::Cancelled) {
        ui::showWarning(incompleteReportMessage);
        return;
    }
    ppViewer1->print();
}

void TF_Preview::SpeedButton3Click(QObject *)
{
    ppViewer1->firstPage();
}

void TF_Preview::SpeedButton4Click(QObject *)
{
    ppViewer1->priorPage();
}

void TF_Preview::SpeedButton5Click(QObject *)
{
    ppViewer1->nextPage();
}

void TF_Preview::SpeedButton6Click(QObject *)
{
    ppViewer1->lastPage();
}

// The run starts from the first focus of the page field after the window is shown. Later entries,
// by Tab, Ctrl+G or after a zoom choice, find Executed set and do nothing.
void TF_Preview::NumEdit1Enter(QObject *)
{
    if (Executed)
        return;
    // Set before the run begins, so that coming back to the field while the report works, or after
    // it failed, does not start a second run.
    Executed = true;
    // Held in a member because it has to outlast this call: ppViewer1ProgressChange releases it at
    // the first page or when nothing runs any more, and done() on closing.
    m_waitCursor = std::make_unique<ui::WaitCursor>();
    // Runs the report into the device attached to it, the viewer.
    ppViewer1->runReport();
}

// Called when the field loses the focus and, through NumEdit1KeyDown, for a typed page.
// std::lround rounds halves away from zero, so 2.4 goes to page 2 and 2.5 to page 3. The number is
// handed to the viewer without a range check here.
void TF_Preview::NumEdit1Exit(QObject *)
{
    // The field shows no decimals: a fractional entry goes to the nearest page.
    ppViewer1->gotoPage(int(std::lround(NumEdit1->value())));
}

// Maps the key with previewKeyAction and applies it to the viewer's scroll bars or pages; Key
// itself is left as it came. Steps past an end need no check, since QScrollBar clamps its value:
// with a maximum of 500 and a single step of 20, Page Down at 480 asks for 680 and lands on 500,
// and the next press turns the page. When the page fits the window the maximum is 0, so both Page
// Up and Page Down turn pages at once.
void TF_Preview::NumEdit1KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift)
{
    const PreviewKeyAction action = previewKeyAction(Key, Shift);
    QScrollBar *vertical = ppViewer1->scrollBox()->verticalScrollBar();
    QScrollBar *horizontal = ppViewer1->scrollBox()->horizontalScrollBar();
    const int bottom = vertical->maximum();
    switch (action) {
    case PreviewKeyAction::GoToTypedPage: NumEdit1Exit(Sender); break;
    case PreviewKeyAction::PageUp:
        if (vertical->value() == 0) {
            ppViewer1->priorPage();
            // The maximum is read again because `bottom` was taken from the page just left. Going
            // back lands at the foot of the prior page, so reading continues upwards.
            vertical->setValue(vertical->maximum());
        } else {
            vertical->setValue(vertical->value() - 10 * vertical->singleStep());
        }
        break;
    case PreviewKeyAction::PageDown:
        if (vertical->value() >= bottom) {
            ppViewer1->nextPage();
            // The new page starts at its top, the counterpart of Page Up landing at the bottom.
            vertical->setValue(0);
        } else {
            vertical->setValue(vertical->value() + 10 * vertical->singleStep());
        }
        break;
    case PreviewKeyAction::FirstPage: ppViewer1->firstPage(); break;
    case PreviewKeyAction::LastPage: ppViewer1->lastPage(); break;
    case PreviewKeyAction::ScrollTop: vertical->setValue(0); break;
    case PreviewKeyAction::ScrollBottom: vertical->setValue(vertical->maximum()); break;
    case PreviewKeyAction::LineUp:
        vertical->setValue(vertical->value() - vertical->singleStep());
        break;
    case PreviewKeyAction::LineDown:
        vertical->setValue(vertical->value() + vertical->singleStep());
        break;
    case PreviewKeyAction::LineLeft:
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
        break;
    case PreviewKeyAction::LineRight:
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
        break;
    case PreviewKeyAction::None: break;
    }
}

void TF_Preview::ppViewer1PageChange(QObject *)
{
    // Keeps the field in step with the viewer however the page was changed: by button, key, typed
    // number or search.
    NumEdit1->setValue(ppViewer1->absolutePageNo());
}

void TF_Preview::ppViewer1StatusChange(QObject *)
{
    L_Status->setText(ppViewer1->status());
}

// Looks the chosen text up in a table and applies its zoom; a text without an entry would leave
// the zoom as it is. "Tamanho Normal" and "100%" both set 100 percent.
void TF_Preview::TamrikComboBox1Change(QObject *)
{
    static const struct {
        const char *text;
        rpt::Viewer::ZoomSetting setting;
        // Read for Percentage entries alone; the 0 of the two fitting modes is a filler.
        int percent;
    } zooms[] = {
        {"Largura da Página", rpt::Viewer::ZoomSetting::PageWidth, 0},
        {"Página Inteira", rpt::Viewer::ZoomSetting::WholePage, 0},
        {"Tamanho Normal", rpt::Viewer::ZoomSetting::Percentage, 100},
        {"10%", rpt::Viewer::ZoomSetting::Percentage, 10},
        {"25%", rpt::Viewer::ZoomSetting::Percentage, 25},
        {"50%", rpt::Viewer::ZoomSetting::Percentage, 50},
        {"75%", rpt::Viewer::ZoomSetting::Percentage, 75},
        {"100%", rpt::Viewer::ZoomSetting::Percentage, 100},
        {"150%", rpt::Viewer::ZoomSetting::Percentage, 150},
    };
    const QString chosen = TamrikComboBox1->currentText();
    for (const auto &zoom : zooms) {
        if (chosen != QString::fromUtf8(zoom.text))
            continue;
        if (zoom.setting == rpt::Viewer::ZoomSetting::Percentage)
            ppViewer1->setZoomPercentage(zoom.percent);
        else
            ppViewer1->setZoomSetting(zoom.setting);
    }
    // Gives the keys back to the page field, so that the arrows scroll the page again instead of
    // changing the zoom.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::Imprime1Click(QObject *)
{
    // Going through the button keeps one path for menu and toolbar, including the refusal of a
    // cancelled report and the error handling of its connection.
    B_Imprime->click();
}

void TF_Preview::Irparapgina1Click(QObject *)
{
    NumEdit1->setFocus(Qt::ShortcutFocusReason);
}

void TF_Preview::Zoom1Click(QObject *)
{
    TamrikComboBox1->setFocus(Qt::ShortcutFocusReason);
}

void TF_Preview::Sair1Click(QObject *)
{
    // Esc stops a run in progress first; the next one closes.
    if (ppViewer1->running())
        B_Cancelar->click();
    else
        B_Sair->click();
}

void TF_Preview::B_CancelarClick(QObject *)
{
    // Pages already made stay on view, but once the run counts as cancelled B_ImprimeClick refuses
    // to print them.
    ppViewer1->cancelRun();
}

void TF_Preview::Localizar1Click(QObject *)
{
    E_Localizar->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, typing replaces it, while Enter searches for it again.
    E_Localizar->selectAll();
}

void TF_Preview::Localizarproxima1Click(QObject *Sender)
{
    // F3 follows the same rule as Enter: a text edited since the last search starts a new one
    // instead of continuing the old.
    E_LocalizarReturn(Sender);
}

// Decides between a new search and the next match. Entering "total" calls find, Enter again calls
// findNext, and changing the text to "totals" calls find once more. An Idle search state also
// forces find, since there is no search to continue.
void TF_Preview::E_LocalizarReturn(QObject *)
{
    const QString text = E_Localizar->text();
    // Trimming serves this test alone: blanks by themselves are not searched for, but blanks
    // around a word remain part of the text passed on.
    if (text.trimmed().isEmpty())
        return;
    if (text != m_searched || ppViewer1->findState() == rpt::Viewer::FindState::Idle) {
        m_searched = text;
        ppViewer1->find(text);
    } else {
        ppViewer1->findNext();
    }
}

void TF_Preview::ppViewer1FindChange(QObject *)
{
    // Not found: the field turns reddish, as in document readers.
    QPalette palette = E_Localizar->style()->standardPalette();
    if (ppViewer1->findState() == rpt::Viewer::FindState::NotFound)
        palette.setColor(QPalette::Base, QColor(255, 200, 200));
    E_Localizar->setPalette(palette);
}

// Refreshes everything that depends on the run: the cancel button, the counters, the bar and the
// wait cursor. Texts and ranges are set before the widgets are shown, and both widgets disappear
// when the run ends.
void TF_Preview::ppViewer1ProgressChange(QObject *)
{
    const bool running = ppViewer1->running();
    // Esc cancels through click(), which does nothing on a disabled button, so this line also
    // decides whether Esc can stop the run.
    B_Cancelar->setEnabled(running);
    const rpt::RunProgress progress = ppViewer1->progress();
    const QLocale locale;
    L_Progresso->setText(QStringLiteral("%1 linhas lidas, %2 páginas geradas")
                             .arg(locale.toString(progress.rowsRead))
                             .arg(locale.toString(progress.pagesMade)));
    // Towards a page asked for, the bar fills; otherwise it only shows work.
    const int wanted = ppViewer1->wantedPage();
    // A wanted page of 0 or less, or the marker for the last page, gives no number to measure
    // against, hence the busy bar in the other branch.
    if (wanted > 0 && wanted != rpt::Viewer::lastPageWanted) {
        PB_Progresso->setRange(0, wanted);
        // More pages than wanted may exist, and QProgressBar ignores a value beyond its range.
        // With 40 wanted, 12 pages show as 12 of 40 and 45 pages as a full bar.
        PB_Progresso->setValue(std::min(progress.pagesMade, wanted));
    } else {
        PB_Progresso->setRange(0, 0);
    }
    L_Progresso->setVisible(running);
    PB_Progresso->setVisible(running);
    // The second condition covers a run that ends or is cancelled without a single page; without
    // it the wait cursor would stay until the window closes.
    if (m_waitCursor && (ppViewer1->absolutePageNo() > 0 || !running))
        m_waitCursor.reset();
}
