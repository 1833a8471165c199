#pragma once

#include "forms/single_form5.h"

#include <memory>

class QFrame;
class QueryTableModel;

namespace erpdb {
class Query;
}

namespace ui {
class DataGrid;
class GridColumnsModel;
class SpeedButton;
} // namespace ui

// The controls of the product line picker: "Selecionar &Tudo" and "&Ok" on
// the toolbar, and the grid of every product line, several rows selectable.
// No behaviour of its own.
class TCF_RExpedicaoLinhas : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TCF_RExpedicaoLinhas(QWidget *parent = nullptr);
    ~TCF_RExpedicaoLinhas() override;

    ui::SpeedButton *SpeedButton1; // "Selecionar &Tudo"
    ui::SpeedButton *SpeedButton2; // "&Ok"
    QFrame *Panel2;
    ui::DataGrid *DBGrid1;
    std::unique_ptr<erpdb::Query> Q_Linhas;
    QueryTableModel *DS_Linhas;
    // The grid's three columns over DS_Linhas.
    ui::GridColumnsModel *DBGrid1Columns;
};
