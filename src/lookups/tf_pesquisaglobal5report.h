#pragma once

#include "pg_style.h"

#include "lookup_form.h"

#include "db/variant.h"

#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QModelIndex;
class QRadioButton;
class QSortFilterProxyModel;
class QStyleOptionViewItem;
class QTableView;
class QueryTableModel;
class SearchTextKeys;
class TickColumnsModel;
class ToolbarBand;

namespace ui {
class SpeedButton;
} // namespace ui

// What a caller writes into the multi-pick lookup before each call.
struct TParametrosPesquisa {
    QString Sql;
    // Counted from 1 over the data columns (SEL not counted).
    erpdb::Variant ResultField = 1;
    // 1-based entries of the column and operator choosers.
    erpdb::Variant DefaultField = 2;
    erpdb::Variant DefaultOperator = 3;
    // Upper-case name of the column holding 1 for active rows, 0 for
    // inactive ones, last in the statement; empty for none.
    QString nomeCampoAtivo;
    // Not consulted: the search bar is always shown.
    pgStyle Style = pgWordSearch;
    // Each row gets a check box; the statement's first column is SEL (0/1).
    bool utilizaMultiplasSelecao = false;
};

// The multi-pick lookup: runs a caller's SELECT, narrows the rows by one
// condition on one column and, when the statement has an active-flag
// column, to active or inactive rows; returns the chosen values as texts.
// In multi-pick mode every row has a check box; the ticks live in the
// fetched rows only and never reach the database.
class TF_PesquisaGlobal5Report : public ColumnSearchLookup {
    Q_OBJECT
public:
    // The grid's designed columns.
    static constexpr int ColumnCount = 11;
    static constexpr int grdColunSelecionado = 0;
    static constexpr int grdAtivo = 10;

    explicit TF_PesquisaGlobal5Report(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    // Shows parametrosPesquisa.Sql modally. On OK: in multi-pick mode the
    // values of the ticked rows (of the only row, ticked or not, when one
    // is shown), in single-pick mode that of the current row; a null value
    // gives an empty text. No list when the window closes any other way or
    // anything fails; the parameters are reset after every call.
    std::unique_ptr<QStringList> Open();

    TParametrosPesquisa parametrosPesquisa;

    void FormCreate(QObject *Sender) override;
    void FormShow(QObject *Sender) override;
    // B_OKClick, B_CancelaClick, OK1Click, Cancela1Click, Pesquisar1Click,
    // Localizar1Click and Word_SearchChange are the lookups' own (LookupForm).
    void B_LocalizaClick(QObject *Sender);
    void chkAtivosClick(QObject *Sender);
    void chkInativosClick(QObject *Sender);
    void cxGrid1DBTableView1DblClick(QObject *Sender);
    void b_SelecionarTodosClick(QObject *Sender);
    void b_DesmarcarTodosClick(QObject *Sender);
    void b_InverterSelecaoClick(QObject *Sender);
    // Colours of a cell about to be drawn.
    void cxGrid1DBTableView1CustomDrawCell(QStyleOptionViewItem &option,
                                           const QModelIndex &index) const;

    int Tag = 0;

    QWidget *pnlAtivo;
    QCheckBox *chkAtivos;
    QCheckBox *chkInativos;
    QWidget *pnlMultiplasSelecao;
    ui::SpeedButton *b_SelecionarTodos;
    ui::SpeedButton *b_DesmarcarTodos;
    ui::SpeedButton *b_InverterSelecao;
    QTableView *cxGrid1;
    // The designed columns over the query's fields.
    TickColumnsModel *cxGrid1DBTableView1;

    // Closing without OK resets the parameters.
    void done(int result) override;

private:
    void LimparParametros();
    void AbrirConsultaBase();
    // Binds the designed columns to the open query's fields and fills the
    // column chooser.
    void bindColumns();
    // The search; the one run at show time never confirms by itself.
    void search(bool confirmOneRow);
    // Sets SEL on every row in the grid's display order.
    void setTicks(const std::function<erpdb::Variant(const erpdb::Variant &)> &tick);
    std::unique_ptr<QStringList> chosenValues();
    // The query row (0-based) of the grid's current row, or -1.
    int currentRow() const;
    // Column visibility and widths, which the grid forgets with its rows.
    void arrangeColumns();

    QSortFilterProxyModel *m_displayOrder;
    bool m_columnShown[ColumnCount] = {};
    bool m_autoWidth = true;
    bool m_minWidthKept = false;
};

// The instance callers of other modules use, alive from load to LibExit.
extern TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report;
