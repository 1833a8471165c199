// Every export of the printable form and its dialog when the file cannot be
// written: a folder that is not there, a file in a folder's place, a disk
// that fills up. The operation's own message or the error handler says so,
// success is never announced, and the path holds nothing or the older file
// as it was, with no temporary file left beside it.
#include "export_fixture.h"
#include "forms/u_relatorio_exportar.h"
#include "platform/ui/speed_button.h"
#include "support/write_faults.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

const QString kOverwrite =
    QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
const QString kWriteFailed = QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta "
                                            "instalado o programa: Office ou OpenOffice.");
const QByteArray kOlder = "the older file";
// Less than any workbook or PDF needs.
constexpr rlim_t kDiskSpace = 1024;

enum class Via { ExportarExcel, ExportarExcel2, ExportarPdf, DialogExcel, DialogPdf };

struct Operation {
    const char *name;
    Via via;
    // What the operation appends to the typed path.
    const char *suffix;
    // Its failure goes to the error handler; otherwise it shows kWriteFailed.
    bool errorHandler;
};

const Operation kOperations[] = {
    {"ExportarExcel", Via::ExportarExcel, "", true},
    {"ExportarExcel2", Via::ExportarExcel2, "", false},
    {"ExportarPdf", Via::ExportarPdf, "", true},
    {"DialogExcel", Via::DialogExcel, "", false},
    {"DialogPdf", Via::DialogPdf, ".pdf", true},
};

enum class Fault { MissingFolder, FileAsFolder, FullDisk, FullDiskOverOlderFile };

struct FaultCase {
    const char *name;
    Operation operation;
    Fault fault;
};

void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.operation.name << ", " << c.name;
}

class ExportFaults : public ExportFixture, public testing::WithParamInterface<FaultCase> {
protected:
    // As a click runs it: an error goes to the error handler.
    void run(Via via, const QString &typed)
    {
        switch (via) {
        case Via::ExportarExcel:
            ui::runHandler([&] { form->exportar_excel(query, typed, 0); });
            break;
        case Via::ExportarExcel2:
            ui::runHandler([&] { form->exportar_excel2(query, typed); });
            break;
        case Via::ExportarPdf: ui::runHandler([&] { form->exportar_pdf(*report, typed); }); break;
        case Via::DialogExcel: save("Excel", typed); break;
        case Via::DialogPdf: save("PDF", typed); break;
        }
    }

    void save(const QString &format, const QString &typed)
    {
        dialog->Q_Registro = &query;
        dialog->ppRelatorio = report.get();
        dialog->show();
        dialog->cxComboFormaExportar->setEditText(format);
        dialog->caminho->setText(typed);
        QTest::mouseClick(dialog->B_Localiza, Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
    }

    std::unique_ptr<TF_Print_Form5> form{ui::createForm<TF_Print_Form5>()};
    std::unique_ptr<TF_RelatorioExportar> dialog{ui::createForm<TF_RelatorioExportar>()};
    QTemporaryDir m_dir;
};

TEST_P(ExportFaults, NoHalfWrittenFileAndNoSuccessMessage)
{
    const FaultCase &c = GetParam();
    const QDir dir(m_dir.path());
    QString typed = dir.filePath("exportado");
    switch (c.fault) {
    case Fault::MissingFolder: typed = pathInMissingFolder(dir, "exportado"); break;
    case Fault::FileAsFolder: typed = pathUnderAFile(dir, "exportado"); break;
    case Fault::FullDisk: break;
    case Fault::FullDiskOverOlderFile:
        writeFile((typed + c.operation.suffix).toStdString(), kOlder);
        break;
    }
    const QString target = typed + c.operation.suffix;
    const QStringList before =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    {
        std::optional<FullDisk> full;
        if (c.fault == Fault::FullDisk || c.fault == Fault::FullDiskOverOlderFile)
            full.emplace(kDiskSpace);
        run(c.operation.via, typed);
    }

    QStringList shown = messages.texts();
    shown.removeAll(kOverwrite);
    if (c.operation.errorHandler) {
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        ASSERT_EQ(errors.messages().size(), 1);
        EXPECT_FALSE(errors.messages()[0].isEmpty());
    } else {
        EXPECT_EQ(shown, QStringList{kWriteFailed});
        EXPECT_TRUE(errors.messages().isEmpty()) << errors.messages().join('|').toStdString();
    }
    if (c.fault == Fault::FullDiskOverOlderFile)
        EXPECT_EQ(readFile(target.toStdString()), kOlder) << "the older file as it was";
    else
        EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before)
        << "no temporary file left";
    EXPECT_EQ(cursor.depth(), 0);
    EXPECT_TRUE(launcher.opened().isEmpty());
}

std::vector<FaultCase> faultCases()
{
    const struct {
        const char *name;
        Fault fault;
    } faults[] = {{"MissingFolder", Fault::MissingFolder},
                  {"FileAsFolder", Fault::FileAsFolder},
                  {"FullDisk", Fault::FullDisk},
                  {"FullDiskOverOlderFile", Fault::FullDiskOverOlderFile}};
    std::vector<FaultCase> cases;
    for (const Operation &operation : kOperations)
        for (const auto &fault : faults)
            cases.push_back({fault.name, operation, fault.fault});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Exports, ExportFaults, testing::ValuesIn(faultCases()),
                         [](const testing::TestParamInfo<FaultCase> &info) {
                             return std::string(info.param.operation.name) + "_" + info.param.name;
                         });

} // namespace
