#pragma once

#include "pg_style.h"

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

// The earlier column-and-operator lookup: the search of TF_PesquisaGlobal5
// from a button in the search bar, "Contendo" first among the operators, no
// confirmation by a search that finds one row, no initial order and no
// special row-identifier column.
class TF_PesquisaGlobal2 : public ui::Form {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal2() override;

    // Shows `SQL` modally and returns column `ResultField` (1-based) of the
    // confirmed row, Null when the window closes any other way.
    // `DefaultField` and `DefaultOperator` (1-based) pre-select the search
    // bar of pgWordSearch.
    erpdb::Variant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                        pgStyle Style);

    void B_OKClick(QObject *Sender);
    void B_CancelaClick(QObject *Sender);
    void B_PesquisaClick(QObject *Sender);
    void DBGrid1DblClick(QObject *Sender);
    void DBGrid1TitleClick(int column);
    // Enter in the grid confirms.
    void DBGrid1KeyDown(QObject *Sender, int Key);
    void OK1Click(QObject *Sender);
    void Cancela1Click(QObject *Sender);
    void Pesquisar1Click(QObject *Sender);
    void Localizar1Click(QObject *Sender);
    void FormShow(QObject *Sender) override;

    ToolbarBand *Panel_ToolBar;
    ui::SpeedButton *B_OK;
    ui::SpeedButton *B_Cancela;
    ui::SpeedButton *B_Tabela;
    QWidget *Panel1;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QLineEdit *Word_Search;
    QRadioButton *RadioMaiuscula;
    QRadioButton *RadioMinuscula;
    QRadioButton *RadioIdentico;
    ui::SpeedButton *B_Pesquisa;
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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutControls();

    SearchTextKeys *m_searchTextKeys;
};

extern TF_PesquisaGlobal2 *F_PesquisaGlobal2;
