#pragma once

#include "platform/ui/form.h"

#include "db/query.h"

#include <QStringList>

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
// query and its model, the context menu PopupMenu1, and the handlers whose
// bodies are the same in every lookup. A window adds its grid and what
// differs, and keeps its own handlers.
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
    // bold titles, over DataSource1, the model of Query made here.
    ui::DataGrid *addDataGrid();
    // PopupMenu1 over the window and `grid`; `searchCaption` is
    // Pesquisar1's.
    void addContextMenu(QWidget *grid, const QString &searchCaption);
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
    QMenu *PopupMenu2 = nullptr;
    QAction *Localizar1 = nullptr;

protected:
    // `operators` fill the operator chooser, in their order.
    ColumnSearchLookup(QWidget *parent, const QString &name, bool withLocaliza,
                       const QStringList &operators);

    // The control that shows the rows, which Localizar1 focuses.
    virtual QWidget *rowsView() const = 0;
    // Localizar1 with `caption` in PopupMenu2, which opens over `over`.
    void addSearchMenu(QWidget *over, const QString &caption);

    SearchTextKeys *m_searchTextKeys = nullptr;
};
