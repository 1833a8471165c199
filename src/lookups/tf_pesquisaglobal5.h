#pragma once

#include "pg_style.h"
#include "search_predicate.h"

#include "platform/ui/form.h"

#include "db/query.h"
#include "db/variant.h"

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

// The single-pick lookup: runs a caller's SELECT, shows its rows, narrows
// them by one condition on one column, sorts them by a clicked title and
// returns one column of the confirmed row. One instance is reused by every
// call; the search text and the case mode carry over from call to call.
class TF_PesquisaGlobal5 : public ui::Form {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    // Shows `SQL` modally and returns column `ResultField` (1-based) of the
    // confirmed row, Null when the window closes any other way or the grid
    // is empty. `DefaultField` and `DefaultOperator` (1-based) pre-select
    // the search bar of pgWordSearch; `OrderField` is the column to sort by
    // at first. A statement the database rejects fails before the window
    // shows.
    erpdb::Variant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                        pgStyle Style, const QString &OrderField);

    // The comparison after the column expression, with its bound value.
    SearchPredicate Predicado(const QString &operador, const QString &valor) const;

    void B_OKClick(QObject *Sender);
    void B_CancelaClick(QObject *Sender);
    void B_LocalizaClick(QObject *Sender);
    void DBGrid1DblClick(QObject *Sender);
    void DBGrid1TitleClick(int column);
    void OK1Click(QObject *Sender);
    void Cancela1Click(QObject *Sender);
    void Pesquisar1Click(QObject *Sender);
    void Localizar1Click(QObject *Sender);
    void Word_SearchChange(QObject *Sender);
    void QueryAfterOpen();
    void FormShow(QObject *Sender) override;

    // The style of the current call: 1 for pgWordSearch, 0 for pgSingle.
    int Tag = 0;

    ToolbarBand *Panel_ToolBar;
    QWidget *ToolBar2;
    ui::SpeedButton *B_OK;
    ui::SpeedButton *B_Cancela;
    ui::SpeedButton *B_Localiza;
    ui::SpeedButton *B_Tabela;
    QWidget *Panel1;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QLineEdit *Word_Search;
    QRadioButton *RadioMaiuscula;
    QRadioButton *RadioMinuscula;
    QRadioButton *RadioIdentico;
    ui::DataGrid *DBGrid1;
    QMenu *PopupMenu1;
    QAction *Pesquisar1;
    QAction *OK1;
    QAction *Cancela1;
    QMenu *PopupMenu2;
    QAction *Localizar1;

    erpdb::Query Query;
    QueryTableModel *DataSource1;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutControls();
    // Opens Query and shows its rows.
    void openQuery();

    SearchTextKeys *m_searchTextKeys;
};

// The instance every search button uses, alive from load to LibExit.
extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;
