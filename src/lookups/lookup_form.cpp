#include "lookup_form.h"

#include "lookup_controls.h"
#include "lookup_search.h"

#include "forms/query_table_model.h"
#include "forms/toolbar_band.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/event_dispatch.h"
#include "platform/ui/speed_button.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>

LookupForm::LookupForm(QWidget *parent, const QString &name, bool withLocaliza) : ui::Form(parent)
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Pesquisa "));
    // Not scaled with the screen's font size: the window keeps its pixels.
    setFont(windowFont());

    const LookupToolbar toolbar = addLookupToolbar(this, withLocaliza);
    Panel_ToolBar = toolbar.Panel_ToolBar;
    B_OK = toolbar.B_OK;
    B_Cancela = toolbar.B_Cancela;
    B_Localiza = toolbar.B_Localiza;
    B_Tabela = toolbar.B_Tabela;
    B_OK->OnClick = [this](QObject *sender) { B_OKClick(sender); };
    B_Cancela->OnClick = [this](QObject *sender) { B_CancelaClick(sender); };

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));

    Query.setDatabaseName("Data_Base");
}

LookupForm::~LookupForm() = default;

void LookupForm::B_OKClick(QObject *)
{
    done(QDialog::Accepted);
}

void LookupForm::B_CancelaClick(QObject *)
{
    done(QDialog::Rejected);
}

void LookupForm::OK1Click(QObject *)
{
    runClick(B_OK);
}

void LookupForm::Cancela1Click(QObject *)
{
    runClick(B_Cancela);
}

void LookupForm::Pesquisar1Click(QObject *)
{
    runClick(searchButton());
}

ui::SpeedButton *LookupForm::searchButton() const
{
    return B_Localiza;
}

ui::DataGrid *LookupForm::addDataGrid()
{
    auto *grid = new ui::DataGrid(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont titleFont = windowFont();
    titleFont.setBold(true);
    grid->horizontalHeader()->setFont(titleFont);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);

    DataSource1 = new QueryTableModel(Query, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->attach(grid);
    return grid;
}

void LookupForm::addContextMenu(QWidget *grid, const QString &searchCaption)
{
    addLookupMenuTo(this, grid, searchCaption);
}

ColumnSearchLookup::ColumnSearchLookup(QWidget *parent, const QString &name, bool withLocaliza,
                                       const QStringList &operators)
    : LookupForm(parent, name, withLocaliza)
{
    const SearchBarControls bar = addSearchBarControls(Panel1, operators);
    ComboBox1 = bar.ComboBox1;
    ComboBox2 = bar.ComboBox2;
    Word_Search = bar.Word_Search;
    RadioMaiuscula = bar.RadioMaiuscula;
    RadioMinuscula = bar.RadioMinuscula;
    RadioIdentico = bar.RadioIdentico;
    if (B_Localiza)
        connect(Word_Search, &QLineEdit::textChanged, this,
                [this] { ui::runHandler([this] { Word_SearchChange(Word_Search); }); });
}

void ColumnSearchLookup::addSearchMenu(QWidget *over, const QString &caption)
{
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // Enter in the search text is taken by SearchTextKeys; the key is shown
    // in the menu.
    Localizar1 = lookupMenuItem(PopupMenu2, QStringLiteral("Localizar1"), caption,
                                {QKeySequence(Qt::Key_Return)});
    connect(Localizar1, &QAction::triggered, this,
            [this] { ui::runHandler([this] { Localizar1Click(Localizar1); }); });
    m_searchTextKeys = new SearchTextKeys(Word_Search, Localizar1);
    over->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(over, &QWidget::customContextMenuRequested, this,
            [this, over](const QPoint &pos) { PopupMenu2->popup(over->mapToGlobal(pos)); });
}

void ColumnSearchLookup::Localizar1Click(QObject *)
{
    runClick(searchButton());
    rowsView()->setFocus();
}

void ColumnSearchLookup::Word_SearchChange(QObject *)
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}
