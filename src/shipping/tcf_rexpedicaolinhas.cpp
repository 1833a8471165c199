/*
 * Builds the product line picker: a tool bar with two taller buttons and a read-only grid filled
 * by Q_Linhas. Rows pass from the query through DS_Linhas and DBGrid1Columns to DBGrid1, and each
 * opening of the query refreshes DS_Linhas. The query is only prepared here; the derived window
 * opens it when shown. The models depend on the query, which decides the order of destruction.
 */
#include "tcf_rexpedicaolinhas.h"

#include "forms/query_table_model.h"
#include "forms/toolbar_band.h"
#include "forms/toolbar_glyphs.h"
#include "platform/core/sql_resource.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/grid_columns.h"
#include "platform/ui/speed_button.h"

#include "db/query.h"

#include <QFrame>
#include <QHeaderView>
#include <QVBoxLayout>

// Q_INIT_RESOURCE has to be used outside any namespace, hence this global function. It registers
// the embedded SQL files, which may not happen by itself when they are linked from a static
// library.
static void initShippingResources()
{
    Q_INIT_RESOURCE(shipping);
}

namespace {

constexpr int kClientWidth = 323;
constexpr int kClientHeight = 324;
constexpr int kSelectAllWidth = 120;
constexpr int kOkWidth = 70;
constexpr int kButtonHeight = 50; // glyph above the caption, as in the preview's tool bar
constexpr int kRowPadding = 4;    // pixels around a grid row's one line of text

} // namespace

TCF_RExpedicaoLinhas::TCF_RExpedicaoLinhas(QWidget *parent)
    : TF_Single_Form5(parent), Q_Linhas(std::make_unique<erpdb::Query>())
{
    // Has to come before linhas.sql is read below.
    initShippingResources();
    setObjectName(QStringLiteral("F_RExpedicaoLinhas"));
    setWindowTitle(QStringLiteral("Linhas de Produtos"));
    setClientSize(kClientWidth, kClientHeight);

    // Leaves the width of one standard button and a pixel free at the left.
    const int left = 1 + ToolbarBand::ButtonWidth;
    // The bar grows by as much as these buttons exceed the standard ones, which keeps the space
    // around them.
    Panel_ToolBar->setToolBarHeight(kButtonHeight + ToolbarBand::ToolBarHeight
                                    - ToolbarBand::ButtonHeight);
    SpeedButton1 = Panel_ToolBar->addButton(QStringLiteral("SpeedButton1"), left,
                                            QStringLiteral("Selecionar &Tudo"), {}, kSelectAllWidth,
                                            kButtonHeight);
    SpeedButton2 = Panel_ToolBar->addButton(QStringLiteral("SpeedButton2"), left + kSelectAllWidth,
                                            QStringLiteral("&Ok"), {}, kOkWidth, kButtonHeight);
    showToolbarGlyph(SpeedButton1, ToolbarGlyph::SelectAll);
    showToolbarGlyph(SpeedButton2, ToolbarGlyph::Confirm);

    Q_Linhas->setDatabaseName("Data_Base");
    Q_Linhas->setSql(ui::sqlResourceLines(QStringLiteral(":/sql/shipping/linhas.sql")));
    DS_Linhas = new QueryTableModel(*Q_Linhas, this);
    DS_Linhas->setObjectName(QStringLiteral("DS_Linhas"));
    // The grid follows its query however it is opened.
    Q_Linhas->setAfterOpen([this](erpdb::Query &) { DS_Linhas->refresh(); });

    Panel2 = new QFrame(contentArea());
    Panel2->setObjectName(QStringLiteral("Panel2"));
    DBGrid1 = new ui::DataGrid(Panel2);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Ctrl adds a row, Shift a range, as in a list of files.
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->setWordWrap(false);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + kRowPadding);
    // The widths add up to 40 + 200 + 40 = 280 of the window's 323 pixels.
    DBGrid1Columns =
        ui::showColumns(DBGrid1, DS_Linhas,
                        {{QStringLiteral("CODIGO_LINHA"), QStringLiteral("Código"), 40},
                         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 200},
                         {QStringLiteral("SIGLA"), QStringLiteral("Sigla"), 40}});
    DBGrid1Columns->setObjectName(QStringLiteral("DBGrid1Columns"));

    auto *grid = new QVBoxLayout(Panel2);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(DBGrid1);
    auto *panel = new QVBoxLayout(contentArea());
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(Panel2);
}

TCF_RExpedicaoLinhas::~TCF_RExpedicaoLinhas()
{
    // The grid and its models read Q_Linhas, which goes before the children.
    delete DBGrid1;
    // Deleted after the grid, so no view is left on a dead model. Qt takes a deleted child off its
    // parent's list, so neither is deleted twice.
    delete DS_Linhas;
}
