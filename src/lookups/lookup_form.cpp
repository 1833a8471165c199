/*
 * Gives lookup windows their common frame: toolbar, row grid, menus, layout and the accept or
 * reject result. Menu items and keys go through runClick() to the toolbar buttons, so both routes
 * end in the same handler. A window adds its grid, names its row area with placeRows(), and each
 * resize then lays out the bands. Query and DataSource1 are shared by the grid, sorting and row
 * positioning, so these need addDataGrid() to have run. ColumnSearchLookup adds the search bar on
 * top of this.
 */
#include "lookup_form.h"

#include "lookup_controls.h"
#include "lookup_search.h"

#include "forms/query_table_model.h"
#include "forms/sql_order.h"
#include "forms/toolbar_band.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/event_dispatch.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/wait_cursor.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>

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

    // Links the query by name to the data module's database; nothing is opened yet.
    Query.setDatabaseName("Data_Base");
}

LookupForm::~LookupForm() = default;

void LookupForm::B_OKClick(QObject *)
{
    // Closes the window and becomes the result of exec(), by which a caller tells OK from Cancela.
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
    // searchButton() must yield a button here, as runClick() reads it unchecked.
    runClick(searchButton());
}

ui::SpeedButton *LookupForm::searchButton() const
{
    return B_Localiza;
}

// Builds the grid and its model and connects them, but opens no query. The handlers are moved into
// the connections and live as long as those do.
ui::DataGrid *LookupForm::addDataGrid(const QString &searchCaption,
                                      std::function<void()> doubleClick,
                                      std::function<void(int)> titleClick)
{
    // A lookup may run over a whole table: the grid reads as it scrolls.
    Query.setFetchMode(erpdb::Query::FetchMode::OnDemand);
    auto *grid = new ui::DataGrid(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont titleFont = windowFont();
    titleFont.setBold(true);
    grid->horizontalHeader()->setFont(titleFont);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Row height follows the font: a font 13 pixels high gives rows of 17.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);

    DataSource1 = new QueryTableModel(Query, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->attach(grid);
    // A reset comes whenever the model's rows are replaced, so selecting the first row is tied to
    // it and not to each place that opens the query.
    connect(DataSource1, &QAbstractItemModel::modelReset, this, [this, grid] { rowsOpened(grid); });
    connect(grid, &QAbstractItemView::doubleClicked, this,
            [doubleClick = std::move(doubleClick)] { ui::runHandler(doubleClick); });
    connect(grid, &ui::DataGrid::titleClicked, this,
            [titleClick = std::move(titleClick)](int column) {
                ui::runHandler([&] { titleClick(column); });
            });
    addContextMenu(grid, searchCaption);
    return grid;
}

void LookupForm::rowsOpened(QAbstractItemView *grid)
{
    // A reset may also leave the grid empty, and then there is no row to make current.
    if (DataSource1->rowCount() > 0)
        grid->setCurrentIndex(DataSource1->index(0, 0));
}

void LookupForm::addContextMenu(QWidget *grid, const QString &searchCaption)
{
    addLookupMenuTo(this, grid, searchCaption);
}

LookupForm::SearchMenuItem LookupForm::addSearchTextMenu(QWidget *over, QLineEdit *searchText,
                                                         const QString &name,
                                                         const QString &caption,
                                                         std::function<void()> handler)
{
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // Enter in the search text is taken by SearchTextKeys; the key is shown
    // in the menu.
    QAction *item = lookupMenuItem(PopupMenu2, name, caption, {QKeySequence(Qt::Key_Return)});
    connect(item, &QAction::triggered, this,
            [handler = std::move(handler)] { ui::runHandler(handler); });
    auto *keys = new SearchTextKeys(searchText, item);
    over->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(over, &QWidget::customContextMenuRequested, this,
            [this, over](const QPoint &pos) { PopupMenu2->popup(over->mapToGlobal(pos)); });
    return {item, keys};
}

// Just records the arrangement; nothing moves until layoutControls() runs. The bottom bar may be
// null.
void LookupForm::placeRows(QWidget *rows, int searchBarHeight, QWidget *bottomBar,
                           int bottomBarHeight)
{
    m_rows = rows;
    m_searchBarHeight = searchBarHeight;
    m_bottomBar = bottomBar;
    m_bottomBarHeight = bottomBarHeight;
}

// Stacks the bands and gives the rows what is left. With a toolbar of 30, a search bar of 40 and a
// bottom bar of 20 in a window 400 high, the rows run from 70 to 380. A hidden band gives its
// space to the rows.
void LookupForm::layoutControls()
{
    Panel_ToolBar->setGeometry(0, 0, width(), ToolbarBand::Height);
    int top = ToolbarBand::Height;
    // isHidden() tells whether the panel itself was hidden. isVisible() would also be false while
    // the window is not yet shown, and the panel would get no room.
    if (!Panel1->isHidden()) {
        Panel1->setGeometry(0, top, width(), m_searchBarHeight);
        top += m_searchBarHeight;
    }
    int bottom = height();
    if (m_bottomBar) {
        if (!m_bottomBar->isHidden())
            bottom -= m_bottomBarHeight;
        // A hidden bar is placed just below the window's lower edge.
        m_bottomBar->setGeometry(0, bottom, width(), m_bottomBarHeight);
    }
    if (m_rows)
        m_rows->setGeometry(0, top, width(), bottom - top);
}

void LookupForm::resizeEvent(QResizeEvent *event)
{
    ui::Form::resizeEvent(event);
    layoutControls();
}

// Moves the query to the row selected in the grid. View rows count from 0 and records from 1, so
// row 4 is record 5. Without a current row, or when the row area is no item view, it goes to
// record 1.
void LookupForm::goToCurrentRow()
{
    const auto *grid = qobject_cast<const QAbstractItemView *>(m_rows);
    const QModelIndex current = grid ? grid->currentIndex() : QModelIndex();
    Query.setRecNo(current.isValid() ? current.row() + 1 : 1);
}

void LookupForm::sortByField(const QString &field)
{
    ui::WaitCursor hourglass;
    ui::SqlDataSet &statement = *DataSource1->dataSet();
    // The order is rewritten in the statement itself, so the database sorts and not the grid. An
    // error from open() goes to the caller.
    statement.setSqlLines(orderByField(statement.sqlLines(), field));
    statement.open();
}

// The view goes before the model it shows. Cleared pointers let layoutControls() and
// goToCurrentRow() run without rows, but sorting needs a new DataSource1 first.
void LookupForm::releaseRows()
{
    delete m_rows;
    m_rows = nullptr;
    delete DataSource1;
    DataSource1 = nullptr;
}

void LookupForm::centreOnScreen()
{
    // Subtracts the window's own centre to get its top left corner: on a free area of 1920 by 1080
    // from 0,0, a 400 by 300 window goes to 760,390. Without a screen it stays put.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

ColumnSearchLookup::ColumnSearchLookup(QWidget *parent, const QString &name, bool withLocaliza,
                                       const QStringList &operators)
    : LookupForm(parent, name, withLocaliza)
{
    // Panel1 exists by now, as the base constructor made it.
    const SearchBarControls bar = addSearchBarControls(Panel1, operators);
    ComboBox1 = bar.ComboBox1;
    ComboBox2 = bar.ComboBox2;
    Word_Search = bar.Word_Search;
    RadioMaiuscula = bar.RadioMaiuscula;
    RadioMinuscula = bar.RadioMinuscula;
    RadioIdentico = bar.RadioIdentico;
    // Word_SearchChange() uses B_Localiza unchecked, so it is connected only when that button was
    // built.
    if (B_Localiza)
        connect(Word_Search, &QLineEdit::textChanged, this,
                [this] { ui::runHandler([this] { Word_SearchChange(Word_Search); }); });
}

void ColumnSearchLookup::addSearchMenu(QWidget *over, const QString &caption)
{
    // The handler reads Localizar1 when it runs, not here, so setting the member afterwards is
    // early enough.
    const SearchMenuItem menu = addSearchTextMenu(over, Word_Search, QStringLiteral("Localizar1"),
                                                  caption, [this] { Localizar1Click(Localizar1); });
    Localizar1 = menu.item;
    m_searchTextKeys = menu.keys;
}

void ColumnSearchLookup::Localizar1Click(QObject *)
{
    // Searches even while the button is disabled. Focus then moves to the rows, so the arrow keys
    // work on the result; a search that throws leaves it where it was.
    runClick(searchButton());
    rowsView()->setFocus();
}

void ColumnSearchLookup::Word_SearchChange(QObject *)
{
    // The text is not trimmed, so a single space already enables the button.
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}
