// The report preview window: the page viewer with a toolbar to close,
// print, move between pages (with a page-number field) and zoom, a status
// line and a context menu whose shortcuts work anywhere in the window.
#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QFrame;
class QLabel;
class QMenu;
class QAction;
class QToolButton;
class TNumEdit;

namespace rpt {
class Report;
class Viewer;
} // namespace rpt

namespace ui {
class WaitCursor;
}

class TF_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget *owner = nullptr);
    ~TF_Preview() override;

    // Binds the viewer to `Report` (whose device the caller set to "Screen")
    // and shows the window modally until it closes.
    void Execute(rpt::Report *Report);

    QFrame *ToolBar1;
    QToolButton *B_Sair;
    QToolButton *B_Imprime;
    QFrame *ToolButton7;
    QFrame *Panel4;
    QFrame *Panel2;
    QLabel *Label2;
    QToolButton *SpeedButton3;
    QToolButton *SpeedButton4;
    TNumEdit *NumEdit1;
    QToolButton *SpeedButton5;
    QToolButton *SpeedButton6;
    QFrame *Panel3;
    QLabel *Label3;
    QComboBox *TamrikComboBox1;
    rpt::Viewer *ppViewer1;
    QFrame *Panel1;
    QLabel *L_Status;
    QMenu *PopupMenu1;
    QAction *Imprime1;
    QAction *N1;
    QAction *Irparapgina1;
    QAction *Zoom1;
    QAction *N3;
    QAction *Sair1;

    // Beside them, for long reports: the run's progress and its "Cancelar"
    // button, and finding a text in the pages made.
    QToolButton *B_Cancelar;
    QFrame *Panel5;
    QLabel *Label5;
    QLineEdit *E_Localizar;
    QLabel *L_Progresso;
    QProgressBar *PB_Progresso;
    QAction *Localizar1;
    QAction *Localizarproxima1;

    // True once the report has been run into the viewer in this showing.
    bool Executed = false;

    void FormShow(QObject *Sender);
    void B_SairClick(QObject *Sender);
    void B_ImprimeClick(QObject *Sender);
    void SpeedButton3Click(QObject *Sender);
    void SpeedButton4Click(QObject *Sender);
    void SpeedButton5Click(QObject *Sender);
    void SpeedButton6Click(QObject *Sender);
    void NumEdit1Enter(QObject *Sender);
    void NumEdit1Exit(QObject *Sender);
    void NumEdit1KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void ppViewer1PageChange(QObject *Sender);
    void ppViewer1StatusChange(QObject *Sender);
    void TamrikComboBox1Change(QObject *Sender);
    void Imprime1Click(QObject *Sender);
    void Irparapgina1Click(QObject *Sender);
    void Zoom1Click(QObject *Sender);
    void Sair1Click(QObject *Sender);
    void B_CancelarClick(QObject *Sender);
    void Localizar1Click(QObject *Sender);
    void Localizarproxima1Click(QObject *Sender);
    void E_LocalizarReturn(QObject *Sender);
    void ppViewer1ProgressChange(QObject *Sender);
    void ppViewer1FindChange(QObject *Sender);

    // The message of a print refused because the run was cancelled.
    static const QString incompleteReportMessage;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void done(int result) override;

private:
    void createToolBar();
    void createMenu();
    void createProgress();

    // From the click until the first page shows.
    std::unique_ptr<ui::WaitCursor> m_waitCursor;
    QString m_searched;
};

// The window shown by Preview and by the shipping report; the caller
// creates it, calls Execute and releases it.
extern TF_Preview *F_Preview;
