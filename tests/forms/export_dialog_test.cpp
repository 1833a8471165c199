/*
 * Clicks through the export dialog and checks the file on disk, the messages shown and the errors
 * raised. The ExportDialog fixture gives the dialog its query and report before showing it; save()
 * then sets a format and a path and clicks B_Localiza. One test instead lets exportar_relatorio
 * build the dialog and follows its release, and another fills the path through the file picker.
 */
#include "export_fixture.h"
#include "forms/u_relatorio_exportar.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/testing/next_modal.h"
#include "support/modal_driver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace {

const QString kOverwrite =
    QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
const QString kExported = QStringLiteral("Relatório exportado com sucesso");
const QString kOpenQuestion =
    QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?");

// A workbook is a zip archive, which begins with the bytes PK. A file that cannot be opened gives
// false too, so a check for a PDF must first establish that the file exists.
bool isWorkbook(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) && file.read(2) == "PK";
}

class ExportDialog : public ExportFixture {
protected:
    ExportDialog()
    {
        dialog->Q_Registro = &query;
        dialog->ppRelatorio = report.get();
        dialog->show();
    }

    void save(const QString &format, const QString &target)
    {
        // Sets the text, not an index, so a format missing from the list can be tried too.
        dialog->cxComboFormaExportar->setEditText(format);
        dialog->caminho->setText(target);
        QTest::mouseClick(dialog->B_Localiza, Qt::LeftButton);
    }

    // A member of the derived fixture, so it is destroyed before the base fixture's query and
    // report that it points to.
    std::unique_ptr<TF_RelatorioExportar> dialog{ui::createForm<TF_RelatorioExportar>()};
};

TEST_F(ExportDialog, ExportarRelatorioShowsTheDialogModallyAndReleasesIt)
{
    auto form = std::unique_ptr<TF_Print_Form5>(ui::createForm<TF_Print_Form5>());
    dialog.reset();
    // A QPointer turns null when its object is deleted, which is how the checks after the call see
    // that both windows were released.
    QPointer<TF_RelatorioExportar> shown;
    QPointer<TF_Print_Form5> hidden;
    // Set up before exportar_relatorio, which blocks until the modal dialog closes; the click on
    // B_Sair lets it return.
    ui::testing::NextModal inspect([&](QWidget *modal) {
        shown = qobject_cast<TF_RelatorioExportar *>(modal);
        ASSERT_NE(shown, nullptr);
        hidden = F_Print_Form5;
        EXPECT_EQ(F_RelatorioExportar, shown.data());
        EXPECT_EQ(shown->windowTitle(), "Exportar");
        EXPECT_EQ(shown->B_Localiza->text(), "&Salvar");
        EXPECT_EQ(shown->cxComboFormaExportar->currentIndex(), 0);
        EXPECT_EQ(shown->cxComboFormaExportar->currentText(), "Excel");
        EXPECT_TRUE(shown->caminho->text().isEmpty());
        EXPECT_EQ(shown->Q_Registro, &query);
        EXPECT_EQ(shown->ppRelatorio, report.get());
        EXPECT_EQ(shown->NumeroTotalColunas, 3);
        ASSERT_NE(hidden, nullptr);
        EXPECT_FALSE(hidden->isVisible());
        QTest::mouseClick(shown->B_Sair, Qt::LeftButton);
    });
    form->exportar_relatorio(query, *report, 3);
    // Without this check a dialog that never opened would pass the next two, as both pointers
    // start out null.
    EXPECT_TRUE(inspect.acted());
    EXPECT_EQ(shown, nullptr);
    // form is still alive here, so hidden was a second TF_Print_Form5 that existed only during the
    // call.
    EXPECT_EQ(hidden, nullptr);
    EXPECT_EQ(F_RelatorioExportar, nullptr);
    EXPECT_EQ(F_Print_Form5, nullptr);
}

TEST_F(ExportDialog, AnEmptyPathIsRefusedWithAMessage)
{
    save("Excel", "");
    EXPECT_EQ(messages.texts(), QStringList{"Não foi informado o caminho para salvar o arquivo. "
                                            "Por favor, verifique!"});
    EXPECT_EQ(messages.shown()[0].icon, ui::MessageIcon::Information);
    EXPECT_EQ(dialog->focusWidget(), dialog->caminho);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Which file each format writes for a typed path: Excel takes the path as
// it is, PDF (or a typed format that names no item) appends ".pdf".
struct TargetCase {
    const char *name;
    const char *format;
    const char *suffix;
    bool workbook;
};

class ExportDialogTarget : public ExportDialog, public testing::WithParamInterface<TargetCase> {};

TEST_P(ExportDialogTarget, WritesTheFormatToItsPath)
{
    const TargetCase &c = GetParam();
    // Cuts the five characters of ".xlsx": from "a.xlsx" the typed path is "a", so Excel must
    // write "a" and PDF "a.pdf", and neither may write "a.xlsx".
    const std::string typed = path.substr(0, path.size() - std::string(".xlsx").size());
    save(c.format, QString::fromStdString(typed));
    const std::string written = typed + c.suffix;
    ASSERT_TRUE(std::filesystem::exists(written)) << written;
    EXPECT_EQ(isWorkbook(written), c.workbook);
    EXPECT_EQ(std::filesystem::exists(typed + ".xlsx"), false);
    std::filesystem::remove(written);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(errors.messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ExportDialogTarget,
    testing::Values(TargetCase{"ExcelKeepsThePath", "Excel", "", true},
                    TargetCase{"ExcelTypedInAnyCase", "excel", "", true},
                    TargetCase{"PdfAppendsItsExtension", "PDF", ".pdf", false},
                    TargetCase{"PdfTypedInAnyCase", "pdf", ".pdf", false},
                    TargetCase{"UnknownFormatIsPdf", "Planilha", ".pdf", false}),
    [](const testing::TestParamInfo<TargetCase> &info) { return std::string(info.param.name); });

TEST_F(ExportDialog, APickedFileGetsTheSpreadsheetExtensionAndPdfAppendsItsOwn)
{
    const QString folder =
        QString::fromStdString(std::filesystem::path(path).parent_path().string());
    const QString base = QString::fromStdString(std::filesystem::path(path).stem().string());
    // The same save dialog opens twice: first cancelled, then confirmed.
    onNextModal([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    dialog->caminho->setText("typed");
    QTest::mouseClick(dialog->b_arquivo, Qt::LeftButton);
    EXPECT_EQ(dialog->caminho->text(), "typed");

    onNextModal([&](QWidget *modal) {
        // The user types a name without extension and presses Enter.
        auto *name = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // fileNameEdit is the object name of the name field in Qt's own file dialog; a native
        // dialog has no such widget to find.
        ASSERT_NE(name, nullptr);
        name->setText(folder + "/" + base);
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseClick(dialog->b_arquivo, Qt::LeftButton);
    EXPECT_EQ(dialog->caminho->text(), qpath());

    dialog->cxComboFormaExportar->setCurrentIndex(1);
    QTest::mouseClick(dialog->B_Localiza, Qt::LeftButton);
    // PDF appends to the whole text of the field, so a picked "a.xlsx" becomes "a.xlsx.pdf" and
    // nothing is written to "a.xlsx".
    EXPECT_TRUE(std::filesystem::exists(path + ".pdf"));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ExportDialog, SavingTwiceOverwritesAWorkbookSilentlyButAsksBeforeAPdf)
{
    save("Excel", qpath());
    save("Excel", qpath());
    EXPECT_EQ(messages.texts(), QStringList({kOpenQuestion, kOpenQuestion}));

    save("PDF", qpath());
    save("PDF", qpath());
    // mid(2) skips the two workbook questions. The first PDF goes to a new name ending in ".pdf"
    // and asks nothing although the workbook exists; the second finds that PDF and asks before
    // exporting again.
    EXPECT_EQ(messages.texts().mid(2), QStringList({kExported, kOverwrite, kExported}));
}

} // namespace
