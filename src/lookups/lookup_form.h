#pragma once

#include "lookup_controls.h"

#include "platform/ui/form.h"

#include "db/query.h"

#include <QStringList>

#include <functional>

class QAbstractItemView;
class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QueryTableModel;
class SearchTextKeys;
class ToolbarBand;

namespace ui {
class DataGrid;
class SpeedButton;
} // namespace ui

// What every lookup window is made of: the toolbar ("&OK", "&Cancela", the
// optional "&Localizar", the hidden "&Tabela"), the search bar's panel, the
// query and its model, the context menu PopupMenu1, the layout, and the
// handlers whose bodies are the same in every lookup. A window adds its grid
// and what differs, and keeps its own handlers.
class LookupForm : public ui::Form {
    Q_OBJECT
public:
    ~LookupForm() override;

    void B_OKClick(QObject *Sender);
    void B_CancelaClick(QObject *Sender);
    // PopupMenu1's items click the toolbar's buttons; Pesquisar1 clicks the
    // window's search button.
    void OK1Click(QObject *Sender);
    void Cancela1Click(QObject *Sender);
    void Pesquisar1Click(QObject *Sender);

    ToolbarBand *Panel_ToolBar;
    ui::SpeedButton *B_OK;
    ui::SpeedButton *B_Cancela;
    // Only in the lookups that search from the toolbar.
    ui::SpeedButton *B_Localiza = nullptr;
    ui::SpeedButton *B_Tabela;
    QWidget *Panel1;
    QMenu *PopupMenu1 = nullptr;
    QAction *Pesquisar1 = nullptr;
    QAction *OK1 = nullptr;
    QAction *Cancela1 = nullptr;
    // The search text's menu.
    QMenu *PopupMenu2 = nullptr;

    erpdb::Query Query;
    QueryTableModel *DataSource1 = nullptr;

protected:
    // `name` is the window's objectName; `withLocaliza` puts B_Localiza in
    // the toolbar (the window binds its click).
    LookupForm(QWidget *parent, const QString &name, bool withLocaliza);

    // The button Pesquisar1 clicks: B_Localiza unless the window says
    // otherwise.
    virtual ui::SpeedButton *searchButton() const;
    // DBGrid1 of the lookups that show the rows in a data grid: read-only,
    // bold titles, over DataSource1, the model of Query made here, Query
    // read as the grid scrolls. Its double click and title click reach
    // `doubleClick` and `titleClick`, each opening of Query rowsOpened, and
    // PopupMenu1 opens over it with Pesquisar1 as `searchCaption`.
    ui::DataGrid *addDataGrid(const QString &searchCaption, std::function<void()> doubleClick,
                              std::function<void(int)> titleClick);
    // After each opening of the data grid's Query: the first cell of the
    // first row current.
    virtual void rowsOpened(QAbstractItemView *grid);
    // PopupMenu1 over the window and `grid`; `searchCaption` is
    // Pesquisar1's.
    void addContextMenu(QWidget *grid, const QString &searchCaption);

    struct SearchMenuItem {
        QAction *item;
        SearchTextKeys *keys;
    };
    // PopupMenu2 with one item, `name` with `caption` and the Enter key,
    // which runs `handler`; Enter in `searchText` is the item's (see
    // SearchTextKeys). The menu opens on a right click in `over`.
    SearchMenuItem addSearchTextMenu(QWidget *over, QLineEdit *searchText, const QString &name,
                                     const QString &caption, std::function<void()> handler);

    // How the window is laid out: the toolbar at the top, the search bar
    // Panel1 below it while shown (`searchBarHeight` high), `bottomBar` at
    // the bottom while shown, and `rows`, the control that shows the rows,
    // in what is left.
    void placeRows(QWidget *rows, int searchBarHeight, QWidget *bottomBar = nullptr,
                   int bottomBarHeight = 0);
    QWidget *rowsView() const { return m_rows; }
    // Lays the controls out again (after showing or hiding a bar).
    void layoutControls();
    void resizeEvent(QResizeEvent *event) override;
    // Centres the window on the primary screen.
    void centreOnScreen();
    // Makes the grid's current row (the first when none) Query's current
    // record, before a confirmed row's columns are read.
    void goToCurrentRow();
    // Sorts the grid's statement by `field`, keeping its condition, and
    // opens it again.
    void sortByField(const QString &field);
    // Deletes the rows view and DataSource1, which read Query: a window
    // calls it from its destructor, as Query goes before the children.
    void releaseRows();

private:
    QWidget *m_rows = nullptr;
    int m_searchBarHeight = 0;
    QWidget *m_bottomBar = nullptr;
    int m_bottomBarHeight = 0;
};

// The lookups whose rows show in the data grid DBGrid1 (all but the
// multi-pick one): the grid and its double click, which confirms the row.
// Each window sorts by a clicked title its own way.
template <class Base> class DataGridLookup : public Base {
public:
    void DBGrid1DblClick(QObject *) { runClick(this->B_OK); }
    virtual void DBGrid1TitleClick(int column) = 0;

    ui::DataGrid *DBGrid1 = nullptr;

protected:
    using Base::Base;
    ~DataGridLookup() override { this->releaseRows(); }

    // DBGrid1 under a search bar `searchBarHeight` high, PopupMenu1 with
    // `searchCaption` over it.
    void addDBGrid1(const QString &searchCaption, int searchBarHeight)
    {
        DBGrid1 = this->addDataGrid(
            searchCaption, [this] { DBGrid1DblClick(DBGrid1); },
            [this](int column) { DBGrid1TitleClick(column); });
        this->placeRows(DBGrid1, searchBarHeight);
    }
};

// The lookups that search one column with one operator: the search bar's
// controls in Panel1, Localizar1 (Enter in the search text) in PopupMenu2,
// and B_Localiza enabled only while there is a text to search for.
class ColumnSearchLookup : public LookupForm {
    Q_OBJECT
public:
    // Clicks the search button and goes to the rows.
    void Localizar1Click(QObject *Sender);
    // B_Localiza is enabled while the search text is not empty.
    void Word_SearchChange(QObject *Sender);

    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QLineEdit *Word_Search;
    QRadioButton *RadioMaiuscula;
    QRadioButton *RadioMinuscula;
    QRadioButton *RadioIdentico;
    QAction *Localizar1 = nullptr;

protected:
    // `operators` fill the operator chooser, in their order.
    ColumnSearchLookup(QWidget *parent, const QString &name, bool withLocaliza,
                       const QStringList &operators);

    // Localizar1 with `caption` in PopupMenu2, which opens over `over`.
    void addSearchMenu(QWidget *over, const QString &caption);

    SearchTextKeys *m_searchTextKeys = nullptr;
};
