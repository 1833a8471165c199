/*
 * Extends the inherited toolbar band with a divider and four buttons, and gives the window a
 * printer with its dialog. Here only the search button gets a click handler; the others are just
 * created. For sorting, a title click passes through the connection made by bindTitleClick to
 * CliqueTitulo, which rewrites the SQL of the grid's data set and reopens it.
 */
#include "consult_form5.h"

#include "platform/ui/data_grid.h"
#include "platform/ui/event_dispatch.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/wait_cursor.h"
#include "sql_order.h"
#include "toolbar_band.h"

#include <QFrame>
#include <QPrintDialog>
#include <QPrinter>

#include <stdexcept>

namespace {
constexpr int kDividerWidth = 8;
}

TF_Consult_Form5::TF_Consult_Form5(QWidget *parent)
    : TF_Single_Form5(parent), m_printer(std::make_unique<QPrinter>())
{
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowTitle(QStringLiteral("F_Consult_Form5"));
    // Replaces the whole flag set of the base window, so the title, menu and close hints are
    // repeated beside the added minimize and maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));

    ToolButton1 = new QFrame(Panel_ToolBar->ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setFrameShape(QFrame::VLine);
    ToolButton1->setFrameShadow(QFrame::Sunken);
    // Positions are fixed: the divider covers 66 to 74, where B_Localiza starts, and the buttons
    // then follow every 65 pixels.
    ToolButton1->setGeometry(66, 0, kDividerWidth, ToolbarBand::ButtonHeight);

    B_Localiza =
        Panel_ToolBar->addButton(QStringLiteral("B_Localiza"), 74, QStringLiteral("&Localizar"),
                                 QStringLiteral("Localiza um registro"));
    B_Localiza->OnClick = [this](QObject *sender) { B_LocalizaClick(sender); };
    b_detalhe =
        Panel_ToolBar->addButton(QStringLiteral("b_detalhe"), 139, QStringLiteral("&Detalhes"),
                                 QStringLiteral("Exibir detalhes do item selecionado"));
    b_imprime =
        Panel_ToolBar->addButton(QStringLiteral("b_imprime"), 204, QStringLiteral("&Imprime"),
                                 QStringLiteral("Imprimir os dados da consulta"));
    b_grafico =
        Panel_ToolBar->addButton(QStringLiteral("b_grafico"), 269, QStringLiteral("&Gráfico"),
                                 QStringLiteral("Exibir o gráfico da consulta"));
    b_grafico->hide();

    // As a child of the window the dialog would be deleted after m_printer, because members go
    // before the QWidget base; hence the explicit delete in the destructor.
    PrintDialog1 = new QPrintDialog(m_printer.get(), this);
    PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));
}

TF_Consult_Form5::~TF_Consult_Form5()
{
    // The dialog refers to the printer; it goes first.
    delete PrintDialog1;
}

void TF_Consult_Form5::B_LocalizaClick(QObject *)
{
    // focusWidget() is null when no child has held the focus, and then there is nothing to leave.
    if (QWidget *active = focusWidget())
        active->clearFocus();
}

void TF_Consult_Form5::CliqueTitulo(ui::DataGrid *grid, int column)
{
    ui::WaitCursor hourglass;
    ui::SqlDataSet *query = grid->dataSet();
    if (!query)
        throw std::logic_error("the grid has no query to sort");
    // The grid reports a column index, while the ordering needs the field name behind it.
    query->setSqlLines(orderByField(query->sqlLines(), grid->fieldName(column)));
    query->open();
}

void TF_Consult_Form5::bindTitleClick(ui::DataGrid *grid)
{
    // Call this once per grid: a second call adds a second connection, and each click would then
    // run the query twice.
    connect(grid, &ui::DataGrid::titleClicked, this,
            [this, grid](int column) { ui::runHandler([&] { CliqueTitulo(grid, column); }); });
}
