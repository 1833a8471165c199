// The export operations of a printable form: spreadsheet files from a
// dataset, a report into a PDF file, and the export dialog. Kept apart from
// the rest of the form with the preview, in the library that links the
// report engine and the spreadsheet writer.
#include "print_form5.h"
#include "record_source.h"
#include "sheet_export.h"
#include "u_relatorio_exportar.h"

#include "platform/report/report.h"
#include "platform/ui/launcher.h"
#include "platform/ui/user_messages.h"
#include "platform/ui/wait_cursor.h"

#include <QFileInfo>

#include <memory>

namespace {

const QString kOverwriteQuestion =
    QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
const QString kExported = QStringLiteral("Relatório exportado com sucesso");
const QString kDoneCaption = QStringLiteral(".:: Processo Concluído ::.");
const QString kOpenQuestion =
    QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?");
const QString kWriteFailed = QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta "
                                            "instalado o programa: Office ou OpenOffice.");
const QString kWarningCaption = QStringLiteral(".:: Advertência ::.");
const QString kNoSpreadsheetApp =
    QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se "
                   "algum destes softwares estão instalado!");

// True unless a file is at `path` and the user keeps it.
bool mayWrite(const QString &path)
{
    return !QFileInfo::exists(path)
           || ui::askYesNo(kOverwriteQuestion, {}, ui::MessageIcon::Warning);
}

} // namespace

void TF_Print_Form5::exportar_excel(erpdb::Query &Q_Registro, const QString &caminho,
                                    int NumeroTotalColunas)
{
    if (!mayWrite(caminho))
        return;
    {
        ui::WaitCursor hourglass(ui::CursorShape::DatabaseWait);
        QueryRecords records(Q_Registro);
        writeSheetByValueText(records, caminho.toStdString(), NumeroTotalColunas);
    }
    ui::showInformation(kExported);
}

void TF_Print_Form5::exportar_excel2(erpdb::Query &Q_Registro, const QString &caminho)
{
    try {
        QueryRecords records(Q_Registro);
        writeSheetByFieldType(records, caminho.toStdString());
        const ui::MessageAnswer answer = ui::userMessages().show(
            {kDoneCaption, kOpenQuestion, ui::MessageIcon::Question, ui::MessageButtons::YesNo});
        if (answer == ui::MessageAnswer::Yes)
            abrir_planilha(caminho);
    } catch (...) {
        ui::showInformation(kWriteFailed);
    }
}

void TF_Print_Form5::abrir_planilha(const QString &caminho)
{
    bool opened = false;
    try {
        opened = ui::launcher().openSpreadsheet(caminho);
    } catch (...) {
        // Whatever kept the application from starting, the warning says so.
        opened = false;
    }
    if (!opened)
        ui::showWarning(kNoSpreadsheetApp, kWarningCaption);
}

void TF_Print_Form5::exportar_pdf(rpt::Report &ppRelatorio, const QString &caminho)
{
    if (!mayWrite(caminho))
        return;
    ppRelatorio.setDeviceType(rpt::DevicePdf);
    ppRelatorio.setOutputFileName(caminho);
    ppRelatorio.setShowPrintDialog(false);
    ppRelatorio.print();
    ui::showInformation(kExported);
}

void TF_Print_Form5::exportar_relatorio(erpdb::Query &Q_Registro, rpt::Report &ppRelatorio,
                                        int NumeroTotalColunas)
{
    // An application window of its own; releasing it, however the dialog
    // ends, also clears F_RelatorioExportar.
    const std::unique_ptr<TF_RelatorioExportar> dialog(ui::createForm<TF_RelatorioExportar>());
    F_RelatorioExportar = dialog.get();
    dialog->Q_Registro = &Q_Registro;
    dialog->ppRelatorio = &ppRelatorio;
    dialog->NumeroTotalColunas = NumeroTotalColunas;
    dialog->exec();
}
