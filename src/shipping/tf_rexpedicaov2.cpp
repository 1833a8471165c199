#include "tf_rexpedicaov2.h"

#include "code_checks.h"

#include "common/common_routines.h"
#include "forms/num_edit.h"
#include "platform/ui/clock.h"
#include "platform/ui/event_dispatch.h"
#include "platform/ui/lookup_combo_box.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/silent_abort.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/sql_resource.h"
#include "platform/ui/user_messages.h"

#include "db/query.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

using shipping::FilterKind;
using shipping::FilterRow;

static void initShippingResources()
{
    Q_INIT_RESOURCE(shipping);
}

namespace {

const QString kTituloAnalitico = QStringLiteral("Conferência de Expedição - Analítico");
const QString kTituloSintetico = QStringLiteral("Conferência de Expedição - Sintético");
constexpr int kAnalitico = 0;
constexpr int kSintetico = 1;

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

TF_RExpedicaoV2::TF_RExpedicaoV2(QWidget *parent)
    : TCF_RExpedicao(parent), Q_Empresa(std::make_unique<erpdb::Query>()),
      Q_Permissao(std::make_unique<erpdb::Query>()), Q_Expedicao(std::make_unique<erpdb::Query>())
{
    initShippingResources();
    setObjectName(QStringLiteral("F_RExpedicaoV2"));

    Q_Empresa->setDatabaseName("Data_Base");
    Q_Empresa->setSql(ui::sqlResourceLines(":/sql/shipping/empresas.sql"));
    Q_Permissao->setDatabaseName("Data_Base");
    Q_Permissao->setSql(ui::sqlResourceLines(":/sql/shipping/permissao_regioes.sql"));
    Q_Expedicao->setDatabaseName("Data_Base");

    bindEvents();
}

TF_RExpedicaoV2::~TF_RExpedicaoV2() = default;

void TF_RExpedicaoV2::bindEvents()
{
    // Both print buttons run the one handler, told apart by Sender.
    B_Visualiza->OnClick = [this](QObject *sender) { B_ImprimeClick(sender); };
    B_Imprime->OnClick = [this](QObject *sender) { B_ImprimeClick(sender); };

    for (const shipping::FilterRowControls &row : filterRows()) {
        QCheckBox *check = row.check;
        void (TF_RExpedicaoV2::*click)(QObject *) = &TF_RExpedicaoV2::cbRomaneioClick;
        if (row.row == FilterRow::Op)
            click = &TF_RExpedicaoV2::cbOpClick;
        else if (row.row == FilterRow::Agente)
            click = &TF_RExpedicaoV2::cbAgenteClick;
        else if (row.row == FilterRow::Regiao)
            click = &TF_RExpedicaoV2::cbRegiaoClick;
        connect(check, &QCheckBox::toggled, this,
                [this, check, click] { ui::runHandler([&] { (this->*click)(check); }); });
    }
    bindSearchEvents();
    sEdit1->installEventFilter(this);

    DBLookupComboBox1->OnCloseUp = [this](QObject *sender) { DBLookupComboBox1CloseUp(sender); };
    // A company chosen with the keys, the list closed, changes the mode too.
    DBLookupComboBox1->OnSelect = [this](QObject *sender) { DBLookupComboBox1CloseUp(sender); };
    connect(DBLookupComboBox1, &QComboBox::currentIndexChanged, this,
            [this](int index) { moveCompanyCursor(index); });

    rgTipoImpressaoNovo->OnChange = [this](QObject *sender) {
        cxRadioGroup1PropertiesChange(sender);
    };
    rgTipoImpressaoNovo->OnClick = [this](QObject *sender) { rgTipoImpressaoNovoClick(sender); };
    rdgQuebra->OnClick = [this](QObject *sender) { rgTipoImpressaoNovoClick(sender); };
}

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
    rdgQuebra->setVisible(sintetico);
    if (sintetico)
        setBottomPanelHeight(pnlBottom->height() - rdgQuebra->height());
    else
        setBottomPanelHeight(rdgQuebra->height() + pnlBottomDesignHeight);
}

void TF_RExpedicaoV2::FormClose(QObject *)
{
    if (Q_Expedicao)
        Q_Expedicao->close();
    Q_Expedicao.reset();
}

void TF_RExpedicaoV2::closeEvent(QCloseEvent *event)
{
    ui::runHandler([this] { FormClose(this); });
    TCF_RExpedicao::closeEvent(event);
}

void TF_RExpedicaoV2::B_ImprimeClick(QObject *Sender)
{
    TCF_RExpedicao::B_ImprimeClick(Sender);
    requireChosenCompany();
    // The run itself (checks, statement, report) builds on this handler.
}

void TF_RExpedicaoV2::fillCompanyList()
{
    const QSignalBlocker blocker(DBLookupComboBox1);
    DBLookupComboBox1->clear();
    for (Q_Empresa->first(); !Q_Empresa->eof(); Q_Empresa->next())
        DBLookupComboBox1->addItem(
            QString::fromStdString(Q_Empresa->fieldByName("RAZAO_SOCIAL").asString()),
            Q_Empresa->fieldByName("CODIGO_EMPRESA").asFloat());
    DBLookupComboBox1->setCurrentIndex(-1);
    Q_Empresa->first();
}

void TF_RExpedicaoV2::moveCompanyCursor(int index)
{
    // The list holds the rows of Q_Empresa in its order.
    if (!Q_Empresa->active() || index < 0)
        return;
    Q_Empresa->first();
    for (int i = 0; i < index && !Q_Empresa->eof(); ++i)
        Q_Empresa->next();
}

std::optional<double> TF_RExpedicaoV2::chosenCompany() const
{
    const QVariant key = DBLookupComboBox1->keyValue();
    if (!key.isValid())
        return std::nullopt;
    return key.toDouble();
}

void TF_RExpedicaoV2::requireChosenCompany() const
{
    if (chosenCompany())
        return;
    ui::showInformation(QStringLiteral("Selecione uma empresa."));
    ui::abortSilently();
}

void TF_RExpedicaoV2::CarregaFiltroDigitacaoPedido(double codigo_empresa)
{
    erpdb::Query query;
    query.setDatabaseName("Data_Base");
    query.setSql(ui::sqlResourceLines(":/sql/shipping/filtro_digitacao_pedido.sql"));
    query.paramByName("codigo_empresa").setAsFloat(codigo_empresa);
    query.open();
    // A company without a parameters row works by region; a NULL parameter
    // reads as the empty text, which is team mode.
    Filtro_Digitacao_Pedido =
        query.eof() ? QStringLiteral("R") : QString::fromStdString(query.fields(0).asString());
    cbRegiao->setText(shipping::orderScopeOf(Filtro_Digitacao_Pedido)
                              == shipping::OrderScope::Region
                          ? QStringLiteral("Região")
                          : QStringLiteral("Equipe"));
}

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

void TF_RExpedicaoV2::cxRadioGroup1PropertiesChange(QObject *)
{
    const bool sintetico = rgTipoImpressaoNovo->itemIndex() == kSintetico;
    rdgQuebra->setVisible(sintetico);
    // The bottom panel grows over the grouping box's place while it is
    // hidden, so the title stays right under the type box.
    setBottomPanelHeight(pnlBottom->height()
                         + (sintetico ? -rdgQuebra->height() : rdgQuebra->height()));
    EdtNomeRelatorio->setText(rgTipoImpressaoNovo->itemIndex() == kAnalitico ? kTituloAnalitico
                                                                             : kTituloSintetico);
}

void TF_RExpedicaoV2::rgTipoImpressaoNovoClick(QObject *)
{
    // The run chooses its base text and report here.
}

void TF_RExpedicaoV2::describeCode(FilterRow row)
{
    const shipping::FilterRowControls &controls = filterRows()[row];
    const auto check = shipping::codeCheckOf(row, shipping::orderScopeOf(Filtro_Digitacao_Pedido),
                                             nEdit6->value());
    if (!check || !controls.code)
        return;
    const double code = controls.code->value();
    if (code == 0) {
        controls.description->setText(check->zeroText);
        return;
    }
    const erpdb::Variant found =
        BuscaCampo(check->table, check->field, check->key, check->condition, erpdb::Variant(code));
    controls.description->setText(QString::fromStdString(found.toString()));
}

void TF_RExpedicaoV2::clickSearch(FilterRow row)
{
    if (ui::SpeedButton *search = filterRows()[row].search)
        search->click();
}

bool TF_RExpedicaoV2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == sEdit1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        int code = key->key();
        ui::runHandler([&] { sEdit1KeyDown(sEdit1, code, key->modifiers()); });
    }
    return TCF_RExpedicao::eventFilter(watched, event);
}

shipping::FilterState TF_RExpedicaoV2::filterState() const
{
    shipping::FilterState state;
    if (const auto company = chosenCompany()) {
        state.empresa = *company;
        state.empresaRazaoSocial = DBLookupComboBox1->currentText();
    }
    state.filtroDigitacaoPedido = Filtro_Digitacao_Pedido;
    for (const shipping::FilterRowControls &row : filterRows()) {
        const bool ticked = row.check->isChecked();
        switch (row.kind) {
        case FilterKind::Code: {
            shipping::CodeFilter &filter = *state.code(row.row);
            filter.ticked = ticked;
            filter.value = row.code->value();
            filter.description = row.description->text();
            break;
        }
        case FilterKind::Text: {
            shipping::TextFilter &filter = *state.text(row.row);
            filter.ticked = ticked;
            filter.text = row.text->text();
            break;
        }
        case FilterKind::Dates: {
            shipping::DateRangeFilter &filter = *state.dates(row.row);
            filter.ticked = ticked;
            const bool withTime = row.from->displayedSections() & QDateTimeEdit::TimeSections_Mask;
            filter.from = withTime ? row.from->dateTime() : midnightOf(row.from->date());
            filter.to = withTime ? row.to->dateTime() : midnightOf(row.to->date());
            break;
        }
        }
    }
    state.imprimirObservacao = CheckBox1->isChecked();
    state.codRastreabilidade = cbCodRastreabilidade->isChecked();
    state.tipo = rgTipoImpressaoNovo->itemIndex() == kSintetico ? shipping::ReportType::Sintetico
                                                                : shipping::ReportType::Analitico;
    state.quebra = rdgQuebra->itemIndex() == 1 ? shipping::Quebra::Pedido : shipping::Quebra::Linha;
    state.nomeRelatorio = EdtNomeRelatorio->text();
    return state;
}
