#pragma once

#include "platform/ui/form.h"

#include <functional>
#include <memory>

class QFrame;
class QPrintDialog;
class QPrinter;
class ToolbarBand;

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

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void VisualizaProtegido(QObject *Sender);
    void ImprimeProtegido(QObject *Sender);
    void runGuarded(QObject *Sender, const ClickHandler &handler);

    std::unique_ptr<QPrinter> m_printer;
    QWidget *m_content;
};
