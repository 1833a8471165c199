#pragma once

#include "filter_row_controls.h"

#include "forms/print_form5.h"
#include "platform/ui/lookup_combo_box.h"

class QCheckBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class TNumEdit;

namespace ui {
class RadioGroup;
class SpeedButton;
} // namespace ui

// The controls of the shipping report window, placed as the user sees
// them, top to bottom in tab order: the company list, the fourteen filter
// rows, the print options, the report type and grouping, and the report
// title at the bottom. No behaviour of its own.
class TCF_RExpedicao : public TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TCF_RExpedicao(QWidget *parent = nullptr);
    ~TCF_RExpedicao() override;

    QLabel *lblEmpresa;
    ui::LookupComboBox *DBLookupComboBox1;

    QCheckBox *cbRegiao;
    TNumEdit *nEdit6;
    ui::SpeedButton *B_Regiao;
    QLabel *Label10;
    QCheckBox *cbRomaneio;
    TNumEdit *nEdit1;
    ui::SpeedButton *B_Romaneio;
    QLabel *Label1;
    QCheckBox *cbPedido;
    TNumEdit *nEdit2;
    ui::SpeedButton *B_Pedido;
    QLabel *Label2;
    QCheckBox *cbAgente;
    TNumEdit *nEdit5;
    ui::SpeedButton *B_Agente;
    QLabel *Label8;
    QCheckBox *cbCliente;
    TNumEdit *nEdit4;
    ui::SpeedButton *B_Cliente;
    QLabel *Label6;
    QCheckBox *cbProduto;
    TNumEdit *nEdit3;
    ui::SpeedButton *B_Produto;
    QLabel *Label3;
    QCheckBox *cbLinhas;
    QLineEdit *sEdit1;
    ui::SpeedButton *B_Linhas;
    QCheckBox *cbCaixa;
    QLineEdit *sEdit4;
    QCheckBox *cbOp;
    TNumEdit *nEdit7;
    ui::SpeedButton *b_Op;
    QLabel *Label12;
    QCheckBox *cbProducao;
    QDateTimeEdit *TamrikDateTimeEdit1;
    QDateTimeEdit *TamrikDateTimeEdit2;
    QCheckBox *CbEtiqueta;
    QDateTimeEdit *cxDateEtiquetaInicial;
    QDateTimeEdit *cxDateEtiquetaFinal;
    QCheckBox *cbMovimento;
    QDateTimeEdit *TamrikDateTimeEdit3;
    QDateTimeEdit *TamrikDateTimeEdit4;
    QCheckBox *cbFaturamento;
    QDateTimeEdit *TamrikDateTimeEdit5;
    QDateTimeEdit *TamrikDateTimeEdit6;
    QCheckBox *cbUnidadeFabril;
    QLineEdit *sEdit2;

    QCheckBox *CheckBox1;
    QCheckBox *cbCodRastreabilidade;
    ui::RadioGroup *rgTipoImpressaoNovo;
    ui::RadioGroup *rdgQuebra;
    QFrame *pnlBottom;
    QLabel *lblNomeRelatorio;
    QLineEdit *EdtNomeRelatorio;

    // The filter rows' controls, one entry per row.
    const shipping::FilterRowTable &filterRows() const { return m_rows; }

    static constexpr int pnlBottomDesignHeight = 50;

    // The bottom panel stays aligned to the bottom of the window: a new
    // height moves its top edge.
    void setBottomPanelHeight(int height);

private:
    void createFilterRows();

    shipping::FilterRowTable m_rows;
};
