#pragma once

#include "pg_style.h"
#include "search_predicate.h"

#include "lookup_form.h"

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
class TF_PesquisaGlobal5 : public DataGridLookup<ColumnSearchLookup> {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);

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

    // B_OKClick, B_CancelaClick, OK1Click, Cancela1Click, Pesquisar1Click,
    // Localizar1Click, Word_SearchChange and DBGrid1DblClick are the
    // lookups' own (LookupForm, DataGridLookup).
    void B_LocalizaClick(QObject *Sender);
    void DBGrid1TitleClick(int column) override;
    void QueryAfterOpen();
    void FormShow(QObject *Sender) override;

    // The style of the current call: 1 for pgWordSearch, 0 for pgSingle.
    int Tag = 0;

    QWidget *ToolBar2;

protected:
    void rowsOpened(QAbstractItemView *grid) override;

private:
    // Opens Query and shows its rows.
    void openQuery();
};

// The instance every search button uses, alive from load to LibExit.
extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;
