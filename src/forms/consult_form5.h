#pragma once

#include "single_form5.h"

#include <memory>

class QFrame;
class QPrintDialog;
class QPrinter;

namespace ui {
class DataGrid;
}

// A query window: search, details and print buttons, and sorting of a data
// grid by a click on a column title.
class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget *parent = nullptr);
    ~TF_Consult_Form5() override;

    QFrame *ToolButton1; // divider
    ui::SpeedButton *B_Localiza;
    ui::SpeedButton *b_detalhe;
    ui::SpeedButton *b_imprime;
    ui::SpeedButton *b_grafico;
    QPrintDialog *PrintDialog1;

    // Clears the active control so that its exit handling runs before a
    // derived window's search.
    virtual void B_LocalizaClick(QObject *Sender);
    // Orders the grid's query by the column's field and opens it again.
    void CliqueTitulo(ui::DataGrid *grid, int column);
    // Binds the title clicks of `grid` to CliqueTitulo.
    void bindTitleClick(ui::DataGrid *grid);

private:
    std::unique_ptr<QPrinter> m_printer;
};
