#pragma once

#include "consult_form5.h"

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class TF_Print_Form5;

namespace erpdb {
class Query;
}

namespace rpt {
class Report;
}

// The export dialog: the user picks a format ("Excel" or "PDF") and a path,
// and "Salvar" writes the dataset as a spreadsheet or the report as a PDF
// file through a hidden printable form. The dialog stays open after each
// export.
class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget *parent = nullptr);
    ~TF_RelatorioExportar() override;

    QLabel *Label1;
    QComboBox *cxComboFormaExportar;
    QLabel *Label11;
    QLineEdit *caminho;
    ui::SpeedButton *b_arquivo;
    QFileDialog *SaveDialog1;

    // Set by the caller before showing the dialog.
    erpdb::Query *Q_Registro = nullptr;
    rpt::Report *ppRelatorio = nullptr;
    // Handed over by the caller; the spreadsheet export writes every field.
    int NumeroTotalColunas = 0;

    void FormCreate(QObject *Sender) override;
    void FormShow(QObject *Sender) override;
    void FormDestroy(QObject *Sender) override;
    void b_arquivoClick(QObject *Sender);
    void B_LocalizaClick(QObject *Sender) override;
};

extern TF_RelatorioExportar *F_RelatorioExportar;
// The dialog's hidden printable form, alive as long as the dialog.
extern TF_Print_Form5 *F_Print_Form5;
