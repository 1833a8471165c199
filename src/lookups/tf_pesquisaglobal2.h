#pragma once

#include "pg_style.h"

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

// The earlier column-and-operator lookup: the search of TF_PesquisaGlobal5
// from a button in the search bar, "Contendo" first among the operators, no
// confirmation by a search that finds one row, no initial order and no
// special row-identifier column.
class TF_PesquisaGlobal2 : public DataGridLookup<ColumnSearchLookup> {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr);

    // Shows `SQL` modally and returns column `ResultField` (1-based) of the
    // confirmed row, Null when the window closes any other way.
    // `DefaultField` and `DefaultOperator` (1-based) pre-select the search
    // bar of pgWordSearch.
    erpdb::Variant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                        pgStyle Style);

    // B_OKClick, B_CancelaClick, OK1Click, Cancela1Click, Pesquisar1Click,
    // Localizar1Click and DBGrid1DblClick are the lookups' own (LookupForm,
    // DataGridLookup); Pesquisar1 and Localizar1 click B_Pesquisa.
    void B_PesquisaClick(QObject *Sender);
    void DBGrid1TitleClick(int column) override;
    // Enter in the grid confirms.
    void DBGrid1KeyDown(QObject *Sender, int Key);
    void FormShow(QObject *Sender) override;

    ui::SpeedButton *B_Pesquisa;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    ui::SpeedButton *searchButton() const override;
};

extern TF_PesquisaGlobal2 *F_PesquisaGlobal2;
