/*
 * Shows the recorded accounting inconsistencies in a grid with a count below, and prints them as a
 * report. One query feeds both: a table model wraps it for the grid and a data source wraps it for
 * the report. Opening the query refreshes the model, and a reset of the grid's model recounts the
 * footer. The constructor opens the query itself; FormCreate prepares the company and period
 * texts, which must be set before printing because the report picks them up just before it prints.
 */
#include "tf_processarcontabilizacaoinconsistencia.h"

#include "common/common_routines.h"

#include "forms/query_data_source.h"
#include "forms/query_table_model.h"
#include "forms/toolbar_band.h"

#include "platform/core/date_format.h"
#include "platform/core/sql_resource.h"
#include "platform/report/report.h"
#include "platform/ui/grid_columns.h"
#include "platform/ui/grid_footer.h"
#include "platform/ui/speed_button.h"

#include "db/display_format.h"
#include "db/query.h"

#include <QFrame>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int kClientWidth = 885;
constexpr int kClientHeight = 560;
constexpr int kDividerLeft = 66;
constexpr int kDividerWidth = 8;
constexpr int kRowPadding = 6; // pixels around a grid row's one line of text

const char *const kCountField = "CODIGO_EMPRESA";

// The columns cxGrid1DBTableView1CODIGO_EMPRESA ... cxGrid1DBTableView1DESCRICAO.
std::vector<ui::GridColumn> gridColumns()
{
    return {
        {"CODIGO_EMPRESA", "Empresa", 76},
        {"DATA", "Data", 74},
        {"CHAVE", "Chave", 69},
        {"ESPECIE", "Espécie", 126},
        {"DOCUMENTO", "Documento", 146},
        {"DESCRICAO", "Descrição", 0},
    };
}

// The server's date as the short date format writes it.
QString serverDateText()
{
    // The day count carries the time as its fraction; date() drops it.
    return ui::dateToText(ui::dayCountToDateTime(GetDataServidor()).date());
}

} // namespace

// The wiring goes from query to model to grid to footer, and the query is opened last, so the
// callbacks are in place for the first rows.
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget *parent)
    : TF_Single_Form5(parent), Q_Inconsistencia(std::make_unique<erpdb::Query>())
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setClientSize(kClientWidth, kClientHeight);

    ToolButton1 = new QFrame(Panel_ToolBar->ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setFrameShape(QFrame::VLine);
    ToolButton1->setFrameShadow(QFrame::Sunken);
    ToolButton1->setGeometry(kDividerLeft, 0, kDividerWidth, ToolbarBand::ButtonHeight);

    // Starts at 66 + 8 = 74, right where the divider ends.
    B_Imprime = Panel_ToolBar->addButton(QStringLiteral("B_Imprime"), kDividerLeft + kDividerWidth,
                                         QStringLiteral("&Imprime"),
                                         QStringLiteral("Imprimir o relatório"));
    B_Imprime->OnClick = [this](QObject *sender) { B_ImprimeClick(sender); };

    Q_Inconsistencia->setDatabaseName("Data_Base");
    Q_Inconsistencia->setSql(ui::sqlResourceLines(":/sql/errors/inconsistencias.sql"));
    DS_Inconsistencia = new QueryTableModel(*Q_Inconsistencia, this);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));
    // The grid follows its query however it is opened, the error handler's
    // reopening included.
    Q_Inconsistencia->setAfterOpen([this](erpdb::Query &) { DS_Inconsistencia->refresh(); });

    cxGrid1 = new QTableView(contentArea());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->setWordWrap(false);
    cxGrid1->verticalHeader()->hide();
    // A font 13 pixels high gives rows of 19.
    cxGrid1->verticalHeader()->setDefaultSectionSize(cxGrid1->fontMetrics().height() + kRowPadding);
    cxGrid1DBTableView1 = ui::showColumns(cxGrid1, DS_Inconsistencia, gridColumns());
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1Footer = new ui::GridFooter(cxGrid1, contentArea());
    connect(cxGrid1DBTableView1, &QAbstractItemModel::modelReset, this,
            &TF_ProcessarContabilizacaoInconsistencia::updateFooter);

    auto *layout = new QVBoxLayout(contentArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(cxGrid1);
    layout->addWidget(cxGrid1DBTableView1Footer);

    // The report receives a plain pointer to this source, which itself is built on the query, so
    // both must outlive any printing.
    Q_Relatorio = std::make_unique<QueryDataSource>(*Q_Inconsistencia);
    Relatorio = rpt::Report::fromFile(QStringLiteral(":/layouts/errors/relatorio.json"));
    Relatorio->setDataSource(Q_Relatorio.get());
    // The captions are filled at print time because their texts are set only later, in FormCreate.
    Relatorio->setBeforePrint([this] { RelatorioBeforePrint(); });

    // The error dialog closes and reopens this query before showing the form, so whatever hangs on
    // it must bear repeated opens.
    Q_Inconsistencia->open();
}

// Defined here because destroying the unique_ptr members needs their complete types.
TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject *Sender)
{
    TF_Single_Form5::FormCreate(Sender);
    sEmpresaContabil = GetNomeEmpresa(GetEmpresa().toDouble());
    // Both ends use the server's date, not the workstation's, so the period names the current day.
    sPeriodoContabil = serverDateText() + QStringLiteral(" a ") + serverDateText();
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(QObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject *)
{
    // Set on each print, so the output goes to the printer whatever device was chosen before.
    Relatorio->setDeviceType(rpt::DevicePrinter);
    Relatorio->print();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    Relatorio->setCaption(QStringLiteral("pplbEmpresa"), sEmpresaContabil);
    Relatorio->setCaption(QStringLiteral("pplbPeriodo"), sPeriodoContabil);
}

void TF_ProcessarContabilizacaoInconsistencia::updateFooter()
{
    // Looked up by field name, so the count stays under its column if gridColumns() is reordered.
    const int column = cxGrid1DBTableView1->columnOfField(QString::fromLatin1(kCountField));
    int count = 0;
    // Counts the rows whose company is not null: of 5 rows with one null company, 4 are counted.
    for (int row = 0; row < cxGrid1DBTableView1->rowCount(); ++row)
        if (!cxGrid1DBTableView1->index(row, column).data(Qt::EditRole).isNull())
            ++count;
    cxGrid1DBTableView1Footer->setText(
        column, QString::fromStdString(erpdb::formatFloat(count, "Total:,0")));
}
