/*
 * Asks for a format and a destination, then leaves the writing to a hidden form. The inherited
 * B_Localiza button acts as the save button: its handler checks the path, resolves the format and
 * calls one of the form's two exports. That form exists from FormCreate to FormDestroy, so saving
 * is possible only between them.
 */
#include "u_relatorio_exportar.h"

#include "platform/ui/speed_button.h"
#include "platform/ui/user_messages.h"
#include "print_form5.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

#include <cassert>

// Nothing here sets this pointer; the destructor clears it if it names the dialog being destroyed.
TF_RelatorioExportar *F_RelatorioExportar = nullptr;
TF_Print_Form5 *F_Print_Form5 = nullptr;

namespace {

constexpr int kClientWidth = 489;
constexpr int kClientHeight = 168;
// The position of "Excel" in the combo box, so it must follow the order given to addItems.
constexpr int kExcel = 0;

const QString kNoPath =
    QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!");

QLabel *label(QWidget *parent, const QString &name, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->adjustSize();
    label->move(left, top);
    return label;
}

} // namespace

TF_RelatorioExportar::TF_RelatorioExportar(QWidget *parent) : TF_Consult_Form5(parent)
{
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(QStringLiteral("Exportar"));

    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    b_detalhe->hide();
    b_imprime->hide();
    b_grafico->hide();

    Label1 = label(this, QStringLiteral("Label1"), QStringLiteral("Formato"), 24, 78);
    cxComboFormaExportar = new QComboBox(this);
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    cxComboFormaExportar->setEditable(true);
    // Keeps typed text from becoming a list item when Enter is pressed, so the item positions stay
    // fixed.
    cxComboFormaExportar->setInsertPolicy(QComboBox::NoInsert);
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    cxComboFormaExportar->setGeometry(75, 74, 219, 21);

    Label11 = label(this, QStringLiteral("Label11"), QStringLiteral("Caminho"), 23, 108);
    caminho = new QLineEdit(this);
    caminho->setObjectName(QStringLiteral("caminho"));
    caminho->setGeometry(75, 104, 331, 21);

    b_arquivo = new ui::SpeedButton(this);
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    b_arquivo->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b_arquivo->setGeometry(412, 103, 20, 22);
    b_arquivo->OnClick = [this](QObject *sender) { b_arquivoClick(sender); };

    // No overwrite prompt here: the export asks before replacing a file.
    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setDefaultSuffix(QStringLiteral("xlsx"));
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
    SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);

    setClientSize(kClientWidth, kClientHeight);
}

TF_RelatorioExportar::~TF_RelatorioExportar()
{
    if (F_RelatorioExportar == this)
        F_RelatorioExportar = nullptr;
    // The hidden form goes with the dialog even if FormDestroy did not run.
    FormDestroy(this);
}

void TF_RelatorioExportar::FormCreate(QObject *Sender)
{
    TF_Consult_Form5::FormCreate(Sender);
    // The pointer is global, so this counts on one export dialog at a time.
    F_Print_Form5 = ui::createForm<TF_Print_Form5>();
}

void TF_RelatorioExportar::FormShow(QObject *Sender)
{
    TF_Consult_Form5::FormShow(Sender);
    // Each showing starts again at Excel, whatever was picked before.
    cxComboFormaExportar->setCurrentIndex(kExcel);
}

void TF_RelatorioExportar::FormDestroy(QObject *Sender)
{
    TF_Consult_Form5::FormDestroy(Sender);
    // This handler can run a second time from the destructor; the null pointer then makes the
    // delete do nothing.
    delete F_Print_Form5;
    F_Print_Form5 = nullptr;
}

void TF_RelatorioExportar::b_arquivoClick(QObject *)
{
    // Cancelling keeps the path already typed. value(0) gives an empty text for an empty list,
    // where indexing would fail.
    if (SaveDialog1->exec() == QDialog::Accepted)
        caminho->setText(SaveDialog1->selectedFiles().value(0));
}

void TF_RelatorioExportar::B_LocalizaClick(QObject *Sender)
{
    // The inherited handler runs first, even when the missing path then stops the export.
    TF_Consult_Form5::B_LocalizaClick(Sender);
    if (caminho->text().isEmpty()) {
        ui::showInformation(kNoPath);
        caminho->setFocus();
        return;
    }
    assert(F_Print_Form5);
    // The typed format is found without regard to case, as the list finds
    // its items ("excel" is Excel); a text that names no item exports a PDF.
    const int format =
        cxComboFormaExportar->findText(cxComboFormaExportar->currentText(), Qt::MatchFixedString);
    // findText gives 0 for Excel, 1 for PDF and -1 for no match, so the last two share the other
    // branch. The whole text must match: "exc" is not Excel.
    if (format == kExcel) {
        // Each branch needs just its own source: the dataset for a spreadsheet, the report for a
        // PDF.
        assert(Q_Registro);
        F_Print_Form5->exportar_excel2(*Q_Registro, caminho->text());
    } else {
        assert(ppRelatorio);
        // The suffix is added here, so "/tmp/rel" is written as "/tmp/rel.pdf"; the spreadsheet
        // path goes on as entered.
        F_Print_Form5->exportar_pdf(*ppRelatorio, caminho->text() + QStringLiteral(".pdf"));
    }
}
