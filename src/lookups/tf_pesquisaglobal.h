#pragma once

#include "lookup_form.h"

#include "db/variant.h"

#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QueryTableModel;
class ToolbarBand;

namespace ui {
class DataGrid;
class SpeedButton;
} // namespace ui

// The oldest lookup: the caller writes the whole statement into Query
// (with word search, one using the parameter WordSearch), sets ResultField
// and WordSearch and calls Open; the search text, trimmed and in upper
// case, is bound to WordSearch as "%text%", "text%" or "%text" by mode.
class TF_PesquisaGlobal : public DataGridLookup<LookupForm> {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget *parent = nullptr);

    // Shows Query's rows modally and returns column ResultField (1-based) of
    // the confirmed row, keeping all its columns in Results; Null when the
    // window closes any other way (Results are left as they were).
    erpdb::Variant Open();
    // Column `index` (1-based) of the row the last confirmed call chose.
    erpdb::Variant GetResults(int index) const;

    void FormShow(QObject *Sender) override;
    // B_OKClick, B_CancelaClick, OK1Click, Cancela1Click, Pesquisar1Click
    // and DBGrid1DblClick are the lookups' own (LookupForm,
    // DataGridLookup); Pesquisar1 clicks B_Pesquisa.
    void B_PesquisaClick(QObject *Sender);
    void DBGrid1TitleClick(int column) override;
    void Pesquisar2Click(QObject *Sender);

    int ResultField = 1;
    bool WordSearch = false;
    std::vector<erpdb::Variant> Results;

    QLabel *Label1;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QRadioButton *RadioButton3;
    QLineEdit *Word_Search;
    ui::SpeedButton *B_Pesquisa;
    QAction *Pesquisar2;

protected:
    ui::SpeedButton *searchButton() const override;

private:
    // Binds WordSearch from the mode and the text.
    void bindWordSearch();
    void reopen();
};

extern TF_PesquisaGlobal *F_PesquisaGlobal;
