/*
 * Runs the Excel and PDF exports of a print form and checks both the produced file, read back from
 * disk, and the side effects recorded on the way: messages, wait cursor, opened files and reported
 * errors. The fixture's path, recorders, query and report are shared state, so a test sets the
 * path, the next answer or the launcher's result before it calls the form. One Excel export
 * decides a cell's type by the value's text, the other by the field's type. The closing
 * parameterized suite covers the overwrite question, which must come before an export touches
 * anything.
 */
#include "export_fixture.h"
#include "support/xlsx_reader.h"

namespace {

using ui::MessageAnswer;
using ui::MessageButtons;
using ui::MessageIcon;

const QString kOverwrite =
    QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
const QString kExported = QStringLiteral("Relatório exportado com sucesso");
const QString kOpenQuestion =
    QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?");
const QString kWriteFailed = QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta "
                                            "instalado o programa: Office ou OpenOffice.");

// Days counted from 30 December 1899: 1 January 2026 is 46023, and 31 days more give 46054. A cell
// holds just this number and looks like a date only through its format.
constexpr double kFeb1st2026 = 46054; // the spreadsheet's day number

class PrintFormExport : public ExportFixture {
protected:
    std::unique_ptr<TF_Print_Form5> form{ui::createForm<TF_Print_Form5>()};
};

TEST_F(PrintFormExport, ExportarExcelTypesValuesByTheirTextsUnderTheWaitCursor)
{
    form->exportar_excel(query, qpath(), 0);

    const XlsxWorkbook book = readXlsx(qpath());
    EXPECT_EQ(book.sheetNames, QStringList{"Relatório"});
    EXPECT_EQ(book.at("A1").text, "CODIGO");
    // The text decides the type: "00123" stays text and keeps its leading zeros, while "123" in B2
    // becomes a number and the date text in C2 a day number. The second Excel export leaves these
    // same B2 and C2 values as text.
    EXPECT_EQ(book.at("A2").text, "00123");
    EXPECT_EQ(book.at("B2").number, 123);
    EXPECT_EQ(book.at("C2").number, kFeb1st2026);
    EXPECT_EQ(book.at("C2").format, "dd/mm/yyyy");
    EXPECT_EQ(book.at("D2").number, 12.5);
    EXPECT_EQ(book.at("E2").number, kFeb1st2026);
    EXPECT_EQ(book.at("F1").text, "TARA");
    // A column without a value keeps its heading in F1 but writes no cell below it.
    EXPECT_FALSE(book.has("F2"));

    EXPECT_EQ(messages.texts(), QStringList{kExported});
    EXPECT_EQ(messages.shown()[0].icon, MessageIcon::Information);
    EXPECT_EQ(cursor.pushes(), 1);
    // Depth 0 after one push means the wait cursor was taken off again.
    EXPECT_EQ(cursor.depth(), 0);
}

TEST_F(PrintFormExport, ExportarExcelLetsAWriterErrorOutWithTheCursorRestored)
{
    // The folder is not created, so the writer cannot make the file and fails.
    path = uniqueTempPath("no-such-folder") + "/export.xlsx";
    EXPECT_THROW(form->exportar_excel(query, qpath(), 0), std::exception);
    EXPECT_EQ(cursor.depth(), 0);
    // The caller gets the exception and the user no message; exportar_excel2 does the reverse.
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(PrintFormExport, ExportarExcel2TypesByFieldTypeAndOpensTheFileOnYes)
{
    form->exportar_excel2(query, qpath());
    // A second export with the same form still gives one worksheet.
    form->exportar_excel2(query, qpath());

    const XlsxWorkbook book = readXlsx(qpath());
    EXPECT_EQ(book.sheetNames, QStringList{"Relatório"});
    EXPECT_EQ(book.at("A2").text, "00123");
    // Text fields stay text even when they look like a number or a date; D2 and E2 come from a
    // numeric and a date field.
    EXPECT_EQ(book.at("B2").text, "123");
    EXPECT_EQ(book.at("C2").text, "01/02/2026");
    EXPECT_EQ(book.at("D2").number, 12.5);
    EXPECT_EQ(book.at("E2").number, kFeb1st2026);
    EXPECT_EQ(book.at("E2").format, "dd/mm/yyyy");
    EXPECT_FALSE(book.has("F2"));

    // Two exports give two open questions. The second export finds the file of the first and
    // replaces it without an overwrite question, which would have been a third message.
    ASSERT_EQ(messages.shown().size(), 2u);
    const ui::UserMessage &question = messages.shown()[0];
    EXPECT_EQ(question.caption, ".:: Processo Concluído ::.");
    EXPECT_EQ(question.text, kOpenQuestion);
    EXPECT_EQ(question.icon, MessageIcon::Question);
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
    // No answer was set, so the recorder's default of Yes applies to both questions.
    EXPECT_EQ(launcher.opened(), QStringList({qpath(), qpath()}));
}

TEST_F(PrintFormExport, ExportarExcel2OpensNothingOnNo)
{
    // Must be set beforehand, because the question is asked and answered inside the export call.
    messages.answerNext(MessageAnswer::No);
    form->exportar_excel2(query, qpath());
    EXPECT_TRUE(launcher.opened().isEmpty());
    // The file is written before the question, so No skips just the opening.
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(PrintFormExport, ExportarExcel2WarnsWhenNoApplicationCanOpenTheFile)
{
    launcher.succeeds = false;
    form->exportar_excel2(query, qpath());
    ASSERT_EQ(messages.shown().size(), 2u);
    // Index 0 is the open question, answered Yes by default; the warning follows once the launch
    // has failed.
    const ui::UserMessage &warning = messages.shown()[1];
    EXPECT_EQ(warning.caption, ".:: Advertência ::.");
    EXPECT_EQ(warning.text, "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\n"
                            "Verifique se algum destes softwares estão instalado!");
    EXPECT_EQ(warning.icon, MessageIcon::Warning);
    EXPECT_TRUE(errors.messages().isEmpty());
}

TEST_F(PrintFormExport, ExportarExcel2TurnsAnyErrorIntoItsMessage)
{
    path = uniqueTempPath("no-such-folder") + "/export.xlsx";
    EXPECT_NO_THROW(form->exportar_excel2(query, qpath()));
    // The single entry also shows that the open question is not reached after a failed write.
    EXPECT_EQ(messages.texts(), QStringList{kWriteFailed});
    EXPECT_EQ(messages.shown()[0].icon, MessageIcon::Information);
    EXPECT_TRUE(launcher.opened().isEmpty());
}

TEST_F(PrintFormExport, ExportarPdfPrintsTheReportIntoTheFileAndKeepsTheDevice)
{
    path += ".pdf";
    form->exportar_pdf(*report, qpath());
    // A PDF file begins with this signature, so the check tells real output from an empty or
    // foreign file.
    EXPECT_TRUE(readFile(path).startsWith("%PDF"));
    EXPECT_EQ(messages.texts(), QStringList{kExported});
    // The export leaves its device, file name and suppressed dialog set on the report, so a caller
    // that reuses the report for other output has to set them again.
    EXPECT_EQ(report->deviceType(), rpt::DevicePdf);
    EXPECT_EQ(report->outputFileName(), qpath());
    EXPECT_FALSE(report->showPrintDialog());
    EXPECT_TRUE(errors.messages().isEmpty());
}

// Both operations that ask before overwriting, answered No and Yes.
struct OverwriteCase {
    // Ends up in the test's name, as in ".../ExcelNo", so it must be unique and made of letters,
    // digits or underscores.
    const char *name;
    bool pdf;
    MessageAnswer answer;
};

class OverwriteQuestion : public PrintFormExport,
                          public testing::WithParamInterface<OverwriteCase> {};

TEST_P(OverwriteQuestion, NoLeavesTheFileAndStartsNothingYesOverwrites)
{
    const OverwriteCase &c = GetParam();
    // The file has to exist for the question to appear, and its content shows later whether it was
    // replaced.
    writeFile(path, "keep");
    messages.answerNext(c.answer);
    if (c.pdf)
        form->exportar_pdf(*report, qpath());
    else
        form->exportar_excel(query, qpath(), 0);

    const ui::UserMessage &question = messages.shown().at(0);
    EXPECT_EQ(question.text, kOverwrite);
    EXPECT_EQ(question.icon, MessageIcon::Warning);
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
    // After No the question is the sole message, the cursor was not pushed and the report still
    // has its screen device, so the question precedes every change checked here.
    if (c.answer == MessageAnswer::No) {
        EXPECT_EQ(readFile(path), "keep");
        EXPECT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(cursor.pushes(), 0);
        EXPECT_EQ(report->deviceType(), rpt::DeviceScreen);
    } else {
        EXPECT_NE(readFile(path), "keep");
        // The success message is last because the question is recorded before it.
        EXPECT_EQ(messages.texts().last(), kExported);
    }
    EXPECT_TRUE(launcher.opened().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Exports, OverwriteQuestion,
                         testing::Values(OverwriteCase{"ExcelNo", false, MessageAnswer::No},
                                         OverwriteCase{"ExcelYes", false, MessageAnswer::Yes},
                                         OverwriteCase{"PdfNo", true, MessageAnswer::No},
                                         OverwriteCase{"PdfYes", true, MessageAnswer::Yes}),
                         [](const testing::TestParamInfo<OverwriteCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
