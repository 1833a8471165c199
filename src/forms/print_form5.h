#pragma once

#include "platform/ui/form.h"

#include <functional>
#include <memory>

class QFrame;
class QPrintDialog;
class QPrinter;
class ToolbarBand;

namespace erpdb {
class Query;
}

namespace rpt {
class Report;
}

namespace ui {
class SpeedButton;
class WindowTranslation;
} // namespace ui

// Base of the windows that print a report: preview, print and close
// buttons, a guard that keeps a preview or print click from running while
// another one runs, Enter to move to the next control, printer setup and
// the window's texts in three languages.
//
// A derived window binds its handlers to B_Visualiza->OnClick and
// B_Imprime->OnClick in its constructor (or overrides B_VisualizaClick /
// B_ImprimeClick); FormCreate then puts the guarded clicks in their place.
class TF_Print_Form5 : public ui::Form {
    Q_OBJECT
public:
    using ClickHandler = std::function<void(QObject *Sender)>;

    explicit TF_Print_Form5(QWidget *parent = nullptr);
    ~TF_Print_Form5() override;

    ToolbarBand *Panel_ToolBar;
    ui::SpeedButton *B_Visualiza;
    ui::SpeedButton *B_Imprime;
    ui::SpeedButton *B_Exportar;
    ui::SpeedButton *B_Envia;
    ui::SpeedButton *B_Sair;
    QFrame *ToolButton1; // divider
    QPrintDialog *PrintDialog1;
    ui::WindowTranslation *siLang_F_Print_Form5;

    bool BotaoClicado = false;
    ClickHandler EventoVisualizaFilho;
    ClickHandler EventoImprimeFilho;

    // The window below the toolbar band, ready for a layout.
    QWidget *contentArea() const { return m_content; }

    void FormCreate(QObject *Sender) override;
    void FormShow(QObject *Sender) override;
    void FormKeyPress(QObject *Sender, QChar &Key) override;
    virtual void B_VisualizaClick(QObject *Sender);
    virtual void B_ImprimeClick(QObject *Sender);
    void B_SairClick(QObject *Sender);
    void ToolButton6Click(QObject *Sender);
    // Printer setup; the choice is not used further.
    void B_ConfiguraClick(QObject *Sender);
    // Shows `Report` in a new preview window (F_Preview) until it closes,
    // without changing the report's device. Defined in the forms_data
    // library, which links the preview window.
    void Preview(rpt::Report *Report);

    // Exports, defined with the preview in the forms_data library. Each
    // writes a workbook of one worksheet, "Relatório".
    //
    // The first `NumeroTotalColunas` fields (0: all) of the records, typed
    // by their texts, after asking before overwriting a file; ends with the
    // success message. Errors go to the caller.
    void exportar_excel(erpdb::Query &Q_Registro, const QString &caminho, int NumeroTotalColunas);
    // Every field typed by its kind, over any file at `caminho`; then offers
    // to open the file. Any error ends in a message instead.
    void exportar_excel2(erpdb::Query &Q_Registro, const QString &caminho);
    // The report into a PDF file, after asking before overwriting one; the
    // report keeps the PDF device. Errors go to the caller.
    void exportar_pdf(rpt::Report &ppRelatorio, const QString &caminho);
    // The export dialog (F_RelatorioExportar), modal, released when closed.
    void exportar_relatorio(erpdb::Query &Q_Registro, rpt::Report &ppRelatorio,
                            int NumeroTotalColunas);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void VisualizaProtegido(QObject *Sender);
    void ImprimeProtegido(QObject *Sender);
    void runGuarded(QObject *Sender, const ClickHandler &handler);
    // Opens a saved spreadsheet for the user; a warning when no application
    // can. Never lets an error out.
    void abrir_planilha(const QString &caminho);

    std::unique_ptr<QPrinter> m_printer;
    QWidget *m_content;
};
