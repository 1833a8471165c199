/*
 * Drives the shipping report window: keeps the filter rows in step with their check boxes, then
 * assembles, opens and prints or previews a run. Printing goes from filterState() through
 * assembleRun() into m_plan, which openRun() executes on a worker thread while the window waits.
 * Events can arrive during that wait, so m_opening marks the connection as busy, and the code
 * after the wait checks that the window still exists. FormClose() frees the run before its query,
 * and run() builds both again when needed.
 */
#include "tf_rexpedicaov2.h"

#include "code_checks.h"
#include "company_settings.h"
#include "opening_worker.h"
#include "shipping_layouts.h"
#include "shipping_run.h"

#include "common/common_routines.h"
#include "forms/num_edit.h"
#include "forms/preview/u_preview.h"
#include "forms/query_data_source.h"
#include "platform/core/sql_resource.h"
#include "platform/ui/background_wait.h"
#include "platform/ui/clock.h"
#include "platform/ui/event_dispatch.h"
#include "platform/ui/lookup_combo_box.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/silent_abort.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/user_messages.h"
#include "platform/ui/wait_cursor.h"

#include "db/database.h"
#include "db/query.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalBlocker>

using shipping::FilterKind;
using shipping::FilterRow;

static void initShippingResources()
{
    Q_INIT_RESOURCE(shipping);
}

namespace {

const QString kTituloAnalitico = shipping::defaultReportTitle(shipping::ReportType::Analitico);
const QString kTituloSintetico = shipping::defaultReportTitle(shipping::ReportType::Sintetico);
// Item indexes of rgTipoImpressaoNovo, in the order the base class lists its captions.
constexpr int kAnalitico = 0;
constexpr int kSintetico = 1;

using CheckClick = void (TF_RExpedicaoV2::*)(QObject *);

// The check boxes with a click handler of their own; every other row's box
// runs cbRomaneioClick.
const std::pair<FilterRow, CheckClick> kOwnCheckClicks[] = {
    {FilterRow::Op, &TF_RExpedicaoV2::cbOpClick},
    {FilterRow::Agente, &TF_RExpedicaoV2::cbAgenteClick},
    {FilterRow::Regiao, &TF_RExpedicaoV2::cbRegiaoClick},
};

CheckClick checkClickOf(FilterRow row)
{
    for (const auto &[own, click] : kOwnCheckClicks)
        if (own == row)
            return click;
    return &TF_RExpedicaoV2::cbRomaneioClick;
}

// The background of an enabled filter value (the window colour) and of a
// disabled one (the menu colour), in every state of the control.
void paintBackground(QWidget *widget, bool enabled)
{
    const QColor colour =
        enabled ? QApplication::palette().color(QPalette::Active, QPalette::Base)
                : QApplication::palette("QMenu").color(QPalette::Active, QPalette::Window);
    QPalette palette = widget->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, colour);
    widget->setPalette(palette);
}

QDateTime midnightOf(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

} // namespace

// The layouts get a callback instead of a copy, so they see the controls as they are at the moment
// of asking. Q_Expedicao and Q_ResumoAbate get no SQL here; their statements come with each run.
TF_RExpedicaoV2::TF_RExpedicaoV2(QWidget *parent)
    : TCF_RExpedicao(parent), Q_Empresa(std::make_unique<erpdb::Query>()),
      Q_Permissao(std::make_unique<erpdb::Query>()), Q_Expedicao(std::make_unique<erpdb::Query>()),
      Q_ResumoAbate(std::make_unique<erpdb::Query>()),
      m_layouts(std::make_unique<shipping::ShippingLayouts>([this] { return filterState(); }))
{
    initShippingResources();
    setObjectName(QStringLiteral("F_RExpedicaoV2"));

    Q_Empresa->setDatabaseName("Data_Base");
    Q_Empresa->setSql(ui::sqlResourceLines(":/sql/shipping/empresas.sql"));
    Q_Permissao->setDatabaseName("Data_Base");
    Q_Permissao->setSql(ui::sqlResourceLines(":/sql/shipping/permissao_regioes.sql"));
    Q_Expedicao->setDatabaseName("Data_Base");
    Q_ResumoAbate->setDatabaseName("Data_Base");

    bindEvents();
}

QString TF_RExpedicaoV2::waitText()
{
    return ui::dialogText("QueryingDatabase");
}

TF_RExpedicaoV2::~TF_RExpedicaoV2()
{
    // Destroyed during the opening (the host unloading the plug-in): the
    // worker reads the run's queries, which go with the window.
    stopOpening();
}

// Runs from the constructor after the base class has set its defaults, so those fire no handler.
void TF_RExpedicaoV2::bindEvents()
{
    // Both print buttons run the one handler, told apart by Sender.
    B_Visualiza->OnClick = [this](QObject *sender) { B_ImprimeClick(sender); };
    B_Imprime->OnClick = [this](QObject *sender) { B_ImprimeClick(sender); };

    for (const shipping::FilterRowControls &row : filterRows()) {
        QCheckBox *check = row.check;
        const CheckClick click = checkClickOf(row.row);
        // toggled also fires when code changes the box, so unticking cbCaixa in
        // rgTipoImpressaoNovoClick() passes through here too. check and click are captured by
        // value because the loop's variables are gone by then.
        connect(check, &QCheckBox::toggled, this,
                [this, check, click] { ui::runHandler([&] { (this->*click)(check); }); });
    }
    bindSearchEvents();
    sEdit1->installEventFilter(this);

    DBLookupComboBox1->OnCloseUp = [this](QObject *sender) { DBLookupComboBox1CloseUp(sender); };
    // A company chosen with the keys, the list closed, changes the mode too.
    DBLookupComboBox1->OnSelect = [this](QObject *sender) { DBLookupComboBox1CloseUp(sender); };
    // Keeps Q_Empresa on the row of the company shown in the list.
    connect(DBLookupComboBox1, &QComboBox::currentIndexChanged, this,
            [this](int index) { moveCompanyCursor(index); });

    // A change of type adjusts the layout and title; a click loads the base statement and report.
    rgTipoImpressaoNovo->OnChange = [this](QObject *sender) {
        cxRadioGroup1PropertiesChange(sender);
    };
    rgTipoImpressaoNovo->OnClick = [this](QObject *sender) { rgTipoImpressaoNovoClick(sender); };
    rdgQuebra->OnClick = [this](QObject *sender) { rgTipoImpressaoNovoClick(sender); };

    // Esc closes the window, as in every window of the system.
    auto *sair = new QAction(this);
    sair->setObjectName(QStringLiteral("Sair1"));
    sair->setShortcut(QKeySequence(Qt::Key_Escape));
    sair->setShortcutContext(Qt::WindowShortcut);
    addAction(sair);
    connect(sair, &QAction::triggered, this,
            [this] { ui::runHandler([this] { B_SairClick(B_Sair); }); });
}

// The list is filled from the freshly opened query before its key is set, since the key has to
// find its company there. Each show sets the date ranges back to today, while the ticks stay as
// they were.
void TF_RExpedicaoV2::FormShow(QObject *Sender)
{
    TF_Print_Form5::FormShow(Sender);
    Q_Empresa->close();
    Q_Empresa->open();
    Q_Permissao->close();
    Q_Permissao->open();
    CarregaFiltroDigitacaoPedido(GetEmpresa().toDouble());
    fillCompanyList();
    DBLookupComboBox1->setKeyValue(GetEmpresa().toDouble());

    const QDateTime today = midnightOf(ui::clock().now().date());
    for (const shipping::FilterRowControls &row : filterRows()) {
        if (row.kind == FilterKind::Dates) {
            row.from->setDateTime(today);
            row.to->setDateTime(today);
        }
    }
    HabilitaFiltros();

    const bool sintetico = rgTipoImpressaoNovo->itemIndex() == kSintetico;
    EdtNomeRelatorio->setText(rgTipoImpressaoNovo->itemIndex() == kAnalitico ? kTituloAnalitico
                                                                             : kTituloSintetico);
    // For an analytical report the box is hidden and the panel becomes 48 + 50 = 98 pixels high,
    // reaching up over its place.
    rdgQuebra->setVisible(sintetico);
    if (sintetico)
        setBottomPanelHeight(pnlBottom->height() - rdgQuebra->height());
    else
        setBottomPanelHeight(rdgQuebra->height() + pnlBottomDesignHeight);
}

// The run and the detail query are destroyed, while Q_ResumoAbate is only closed; run() creates
// the first two again on the next print.
void TF_RExpedicaoV2::FormClose(QObject *)
{
    // Closed during the opening: its statement is cancelled, and the worker
    // gone, before the queries it reads are released.
    stopOpening();
    // The run reads the detail: it goes first.
    m_run.reset();
    // Already null when the window is closed again without a print in between.
    if (Q_Expedicao)
        Q_Expedicao->close();
    Q_Expedicao.reset();
    Q_ResumoAbate->close();
}

void TF_RExpedicaoV2::closeEvent(QCloseEvent *event)
{
    ui::runHandler([this] { FormClose(this); });
    TCF_RExpedicao::closeEvent(event);
}

void TF_RExpedicaoV2::B_ImprimeClick(QObject *Sender)
{
    // Events still arrive during an opening, so a second click on a print button ends here.
    requireConnectionFree();
    TCF_RExpedicao::B_ImprimeClick(Sender);
    requireChosenCompany();
    // Taken before rgTipoImpressaoNovoClick() changes any control. For a synthetic report with
    // cbCaixa ticked, that call unticks the box, so a failure found with the box filter dropped is
    // shown after it and any other failure before it.
    const shipping::RunAssembly assembly = shipping::assembleRun(filterState());
    // A failure after the box filter was dropped comes after the choice
    // that drops it.
    if (assembly.failure && !assembly.boxFilterDropped)
        return stopRun(*assembly.failure);
    rgTipoImpressaoNovoClick(Sender);
    if (assembly.failure)
        return stopRun(*assembly.failure);

    // Kept in a member because openRun() and AbreResumoAbate() read it.
    m_plan = assembly.plan;
    const QPointer<TF_RExpedicaoV2> self(this);
    // Closing the window during the opening releases the run itself.
    const auto release = qScopeGuard([this, self] {
        if (self && m_run)
            m_run->releaseDetailRows();
    });
    run().applySwitches(m_plan.layout, CheckBox1->isChecked());
    Opening opened = Opening::Stopped;
    {
        // The database's wait for the first rows; the preview keeps the
        // hourglass until its first page shows.
        const ui::WaitCursor hourglass;
        opened = openRun();
    }
    // A user's cancel is no error; a window closed or destroyed meanwhile
    // has nothing more to do.
    if (opened == Opening::Stopped)
        return;
    if (opened == Opening::NoRows) {
        ui::showInformation(shipping::nothingToPrintMessage);
        return;
    }

    shipping::RunOutput output;
    // Any sender other than B_Imprime gets the preview.
    if (Sender == B_Imprime)
        output.device = shipping::RunOutput::Device::Printer;
    else
        output.preview = [this](rpt::Report &report) { showPreview(report); };
    run().send(m_plan.report, output);
}

// Opens the detail and then the summary on a worker, and returns once the worker has ended. After
// Stopped the caller must not touch the window, since it may have been destroyed during the wait.
TF_RExpedicaoV2::Opening TF_RExpedicaoV2::openRun()
{
    shipping::ShippingRun &detail = run();
    detail.setDetailStatement(m_plan.detail);
    // Set before the worker starts, because the worker reads the summary.
    AbreResumoAbate();
    // The connection is resolved here, on this thread: a connection of the
    // plug-in's own that the server ended is opened again here, never on
    // the worker.
    erpdb::Database *database = erpdb::Database::find("Data_Base");
    if (!database) {
        // The query's own error ("Unknown database").
        detail.readDetail();
        return Opening::Stopped;
    }
    // This shared pointer keeps the connection alive until the worker is done.
    const std::shared_ptr<erpdb::Connection> connection = database->connection();

    // Written by the worker and read here only after worker.wait(), so it needs no lock.
    bool hasRows = false;
    const QPointer<TF_RExpedicaoV2> self(this);
    // Declared before the worker, which wakes it as the last thing it does:
    // the worker's thread is gone before the wait is.
    ui::BackgroundWait wait(this, waitText(), [this] {
        if (m_opening)
            m_opening->cancel();
    });
    shipping::OpeningWorker worker(connection);
    // From here on requireConnectionFree() refuses a new run, and both the wait's cancel and
    // stopOpening() can reach the worker.
    m_opening = &worker;
    // Covers an exception; the normal path clears m_opening itself further down.
    const auto forget = qScopeGuard([this, self] {
        if (self)
            m_opening = nullptr;
    });
    worker.start(
        [&detail, &hasRows, &worker] {
            // Without rows, or after a cancel, there is nothing to summarise, so the second
            // statement is not run.
            hasRows = detail.readDetail();
            if (hasRows && !worker.cancelRequested())
                detail.readSummary();
        },
        [&wait] { wait.finish(); });
    const bool cancelled = wait.exec();
    // The wait can end while the thread is still finishing, and the locals captured by the worker
    // have to outlive it.
    worker.wait();
    // Comes before any member is touched, as the window may have been destroyed while waiting.
    if (!self)
        return Opening::Stopped;
    m_opening = nullptr;
    // A cancel that came as the statements ended still ends the run.
    if (cancelled || worker.cancelRequested())
        return Opening::Stopped;
    // Reached only without a cancel, so detail still refers to a live run: FormClose() cancels the
    // worker before it frees the run. An error raised on the worker surfaces here, on the window's
    // own thread.
    worker.rethrow();
    detail.detailOpened();
    return hasRows ? Opening::Rows : Opening::NoRows;
}

void TF_RExpedicaoV2::requireConnectionFree() const
{
    if (m_opening)
        ui::abortSilently();
}

// Cancels first, since waiting alone could last as long as the statement. m_opening is null
// afterwards, so a second call, such as the destructor's after FormClose(), does nothing. The
// worker object itself belongs to openRun() and is not deleted here.
void TF_RExpedicaoV2::stopOpening()
{
    if (!m_opening)
        return;
    m_opening->cancel();
    m_opening->wait();
    m_opening = nullptr;
}

// failure.focus is the object name of a control; when no child matches, only the message is shown.
void TF_RExpedicaoV2::stopRun(const shipping::CheckFailure &failure)
{
    ui::showInformation(failure.message);
    if (auto *focus = findChild<QWidget *>(failure.focus))
        focus->setFocus(Qt::OtherFocusReason);
}

void TF_RExpedicaoV2::showPreview(rpt::Report &report)
{
    // Owned by this window and released however Execute ends, which also
    // clears F_Preview.
    const std::unique_ptr<TF_Preview> window(new TF_Preview(this));
    F_Preview = window.get();
    window->Execute(&report);
}

// Built on demand, because FormClose() releases both the run and its query. The query has to exist
// first, as the run is constructed over it, and each new run gets the after-open hook again.
shipping::ShippingRun &TF_RExpedicaoV2::run()
{
    if (!Q_Expedicao) {
        Q_Expedicao = std::make_unique<erpdb::Query>();
        Q_Expedicao->setDatabaseName("Data_Base");
    }
    if (!m_run) {
        m_run = std::make_unique<shipping::ShippingRun>(*m_layouts, *Q_Expedicao, *Q_ResumoAbate);
        m_run->setDetailAfterOpen([this](CursorDataSource &rows) { Q_ExpedicaoAfterOpen(rows); });
    }
    return *m_run;
}

void TF_RExpedicaoV2::Q_ExpedicaoAfterOpen(CursorDataSource &DataSet)
{
    shipping::formatWeightField(DataSet);
}

void TF_RExpedicaoV2::AbreResumoAbate()
{
    run().setSummaryStatement(m_plan.summary);
}

void TF_RExpedicaoV2::fillCompanyList()
{
    // Adding the first item makes a QComboBox select it; unblocked, that signal would have
    // moveCompanyCursor() move the query this loop is walking.
    const QSignalBlocker blocker(DBLookupComboBox1);
    DBLookupComboBox1->clear();
    for (Q_Empresa->first(); !Q_Empresa->eof(); Q_Empresa->next())
        DBLookupComboBox1->addItem(
            QString::fromStdString(Q_Empresa->fieldByName("RAZAO_SOCIAL").asString()),
            Q_Empresa->fieldByName("CODIGO_EMPRESA").asFloat());
    // Undoes the automatic selection of the first item, so no company counts as chosen until a key
    // is set.
    DBLookupComboBox1->setCurrentIndex(-1);
    Q_Empresa->first();
}

void TF_RExpedicaoV2::moveCompanyCursor(int index)
{
    // The list holds the rows of Q_Empresa in its order.
    if (!Q_Empresa->active() || index < 0)
        return;
    Q_Empresa->first();
    // Index 2 takes two steps from the first row and ends on the third.
    for (int i = 0; i < index && !Q_Empresa->eof(); ++i)
        Q_Empresa->next();
}

// An invalid key means no choice, which stays distinct from a company code of 0.
std::optional<double> TF_RExpedicaoV2::chosenCompany() const
{
    const QVariant key = DBLookupComboBox1->keyValue();
    if (!key.isValid())
        return std::nullopt;
    return key.toDouble();
}

// Shows the message and ends the handler, so callers go on only with a company.
void TF_RExpedicaoV2::requireChosenCompany() const
{
    if (chosenCompany())
        return;
    ui::showInformation(QStringLiteral("Selecione uma empresa."));
    ui::abortSilently();
}

// Loads the company's Filtro_Digitacao_Pedido and names the region check box to match: Região for
// the region scope, Equipe otherwise. While an opening runs, both stay as they are.
void TF_RExpedicaoV2::CarregaFiltroDigitacaoPedido(double codigo_empresa)
{
    if (opening())
        return;
    Filtro_Digitacao_Pedido = shipping::filtroDigitacaoPedido(codigo_empresa);
    cbRegiao->setText(shipping::orderScopeOf(Filtro_Digitacao_Pedido)
                              == shipping::OrderScope::Region
                          ? QStringLiteral("Região")
                          : QStringLiteral("Equipe"));
}

// Brings the rows in line with their check boxes; the check handlers, FormShow() and the type
// click all pass through here. An unticked row is disabled and its code, description or text
// cleared, so ticking it again starts empty.
void TF_RExpedicaoV2::HabilitaFiltros()
{
    for (const shipping::FilterRowControls &row : filterRows()) {
        const bool ticked = row.check->isChecked();
        for (QWidget *value : row.values()) {
            value->setEnabled(ticked);
            paintBackground(value, ticked);
        }
        if (row.search)
            row.search->setEnabled(ticked);
        if (ticked)
            continue;
        // Clearing is no exit: the code check does not run.
        switch (row.kind) {
        case FilterKind::Code:
            row.code->setValue(0);
            row.description->clear();
            break;
        case FilterKind::Text: row.text->clear(); break;
        // Dates are kept, so a range survives unticking and ticking its row.
        case FilterKind::Dates: break;
        }
    }
}

void TF_RExpedicaoV2::cbRomaneioClick(QObject *)
{
    HabilitaFiltros();
}

void TF_RExpedicaoV2::cbAgenteClick(QObject *)
{
    HabilitaFiltros();
}

void TF_RExpedicaoV2::cbRegiaoClick(QObject *)
{
    HabilitaFiltros();
}

// Ticking forces the analytical type and locks the choice. Unticking only unlocks it; the type
// stays analytical.
void TF_RExpedicaoV2::cbOpClick(QObject *)
{
    HabilitaFiltros();
    if (cbOp->isChecked()) {
        rgTipoImpressaoNovo->setItemIndex(kAnalitico);
        rgTipoImpressaoNovo->setEnabled(false);
    } else {
        rgTipoImpressaoNovo->setEnabled(true);
    }
}

void TF_RExpedicaoV2::DBLookupComboBox1CloseUp(QObject *)
{
    // Reloaded even when the choice did not change.
    if (const auto company = chosenCompany())
        CarregaFiltroDigitacaoPedido(*company);
}

// Changes the panel relative to its present height: 98 - 48 = 50 for synthetic, 50 + 48 = 98 on
// the way back. That works only if it runs once per actual change, starting from 98 with the
// analytical type.
void TF_RExpedicaoV2::cxRadioGroup1PropertiesChange(QObject *)
{
    const bool sintetico = rgTipoImpressaoNovo->itemIndex() == kSintetico;
    rdgQuebra->setVisible(sintetico);
    // The bottom panel grows over the grouping box's place while it is
    // hidden, so the title stays right under the type box.
    setBottomPanelHeight(pnlBottom->height()
                         + (sintetico ? -rdgQuebra->height() : rdgQuebra->height()));
    // Replaces a title the user may have typed.
    EdtNomeRelatorio->setText(rgTipoImpressaoNovo->itemIndex() == kAnalitico ? kTituloAnalitico
                                                                             : kTituloSintetico);
}

// Chooses the base statement and report for the current type, order scope and traceability option.
// B_ImprimeClick() calls it again, so a cbCodRastreabilidade ticked since the last click still
// counts.
void TF_RExpedicaoV2::rgTipoImpressaoNovoClick(QObject *)
{
    const int type = rgTipoImpressaoNovo->itemIndex();
    if (type == kSintetico && cbCaixa->isChecked()) {
        // The box number exists only in analytical runs.
        cbCaixa->setChecked(false);
        sEdit4->clear();
    }
    // With no item selected, TextoSQL and Report keep their previous values.
    if (type == kAnalitico || type == kSintetico) {
        const shipping::ReportType report =
            type == kSintetico ? shipping::ReportType::Sintetico : shipping::ReportType::Analitico;
        const shipping::BaseText &base =
            shipping::chooseBaseText(report, shipping::orderScopeOf(Filtro_Digitacao_Pedido),
                                     cbCodRastreabilidade->isChecked());
        QStringList lines;
        for (const std::string &line :
             ui::sqlResourceLines(QStringLiteral(":/sql/shipping/") + base.resource))
            lines << QString::fromStdString(line);
        TextoSQL = lines.join(u'\n');
        Report = &m_layouts->report(base.report);
    }
    HabilitaFiltros();
}

// Looks up the text for a row's code and shows it; when the lookup returns none, the old text
// stays. The code in nEdit6 goes along whichever row is asked for.
void TF_RExpedicaoV2::describeCode(FilterRow row)
{
    if (opening())
        return;
    const shipping::FilterRowControls &controls = filterRows()[row];
    if (!controls.code)
        return;
    if (const auto text =
            shipping::codeDescription(row, shipping::orderScopeOf(Filtro_Digitacao_Pedido),
                                      nEdit6->value(), controls.code->value()))
        controls.description->setText(*text);
}

// A disabled button ignores click(), so an unticked row opens no search. Rows without a button are
// skipped.
void TF_RExpedicaoV2::clickSearch(FilterRow row)
{
    if (ui::SpeedButton *search = filterRows()[row].search)
        search->click();
}

bool TF_RExpedicaoV2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == sEdit1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The handler gets a copy of the key code, and the event goes on to the base class either
        // way.
        int code = key->key();
        ui::runHandler([&] { sEdit1KeyDown(sEdit1, code, key->modifiers()); });
    }
    return TCF_RExpedicao::eventFilter(watched, event);
}

// Takes a snapshot of the controls, for a print and for the layouts' callback. Unticked rows are
// copied too, with ticked set to false, so a reader has to test that flag before using a value
// such as a kept date.
shipping::FilterState TF_RExpedicaoV2::filterState() const
{
    shipping::FilterState state;
    // Without a company, empresa and its name keep the defaults of FilterState.
    if (const auto company = chosenCompany()) {
        state.empresa = *company;
        state.empresaRazaoSocial = DBLookupComboBox1->currentText();
    }
    state.filtroDigitacaoPedido = Filtro_Digitacao_Pedido;
    for (const shipping::FilterRowControls &row : filterRows()) {
        const bool ticked = row.check->isChecked();
        switch (row.kind) {
        case FilterKind::Code: {
            shipping::CodeFilter &filter = state.code(row.row);
            filter.ticked = ticked;
            filter.value = row.code->value();
            filter.description = row.description->text();
            break;
        }
        case FilterKind::Text: {
            shipping::TextFilter &filter = state.text(row.row);
            filter.ticked = ticked;
            filter.text = row.text->text();
            break;
        }
        case FilterKind::Dates: {
            shipping::DateRangeFilter &filter = state.dates(row.row);
            filter.ticked = ticked;
            // Tested on the first edit only, as both are created alike. A days-only row turns
            // 14:30 into 00:00, while a row showing the time keeps it.
            const bool withTime = row.from->displayedSections() & QDateTimeEdit::TimeSections_Mask;
            filter.from = withTime ? row.from->dateTime() : midnightOf(row.from->date());
            filter.to = withTime ? row.to->dateTime() : midnightOf(row.to->date());
            break;
        }
        }
    }
    state.imprimirObservacao = CheckBox1->isChecked();
    state.codRastreabilidade = cbCodRastreabilidade->isChecked();
    // Anything but the synthetic index counts as analytical, including no selection.
    state.tipo = rgTipoImpressaoNovo->itemIndex() == kSintetico ? shipping::ReportType::Sintetico
                                                                : shipping::ReportType::Analitico;
    // Filled in even while the box is hidden for an analytical report.
    state.quebra = rdgQuebra->itemIndex() == 1 ? shipping::Quebra::Pedido : shipping::Quebra::Linha;
    state.nomeRelatorio = EdtNomeRelatorio->text();
    return state;
}
