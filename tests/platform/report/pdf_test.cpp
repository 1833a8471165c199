#include "pdf_tools.h"
#include "report_fixtures.h"

#include "platform/report/devices.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rpt;
using namespace rpt::test;

namespace {

QString run(const QString &program, const QStringList &args)
{
    return QString::fromUtf8(toolOutput(program, args));
}

QStringList pdfPages(const QString &file)
{
    QStringList pages = run("pdftotext", {"-layout", file, "-"}).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QImage logo()
{
    QImage image(240, 88, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(10, 10, 100, 68, QColor(180, 20, 20));
    p.fillRect(130, 10, 100, 68, QColor(20, 20, 160));
    return image;
}

// 120 rows of 5 mm under a 20 mm header and above an 8 mm footer: three pages.
struct ThreePageReport {
    std::unique_ptr<Report> report = loadTestReport("logo");
    GeneratedSource rows{120, 1000, 1000};
    ThreePageReport()
    {
        report->setDataSource(&rows);
        report->setPicture("logo", logo());
    }
};

TEST(PdfDevice, WritesSearchableTextOnEveryPageAndTheLogoOnce)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("expedicao.pdf");
    ThreePageReport fixture;
    fixture.report->setDeviceType(DevicePdf);
    fixture.report->setOutputFileName(file);
    fixture.report->print();

    const QStringList pages = pdfPages(file);
    ASSERT_EQ(pages.size(), 3);
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_TRUE(pages[p].contains("Conferência de Expedição"));
        EXPECT_TRUE(pages[p].contains("VEN087"));
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Página %1").arg(p + 1)));
    }
    EXPECT_TRUE(pages[0].contains("Item 1\n") || pages[0].contains("Item 1 "));
    EXPECT_TRUE(pages[2].contains("Item 120"));

    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_EQ(bytes.count("/Subtype /Image"), 1) << "the logo is stored once";

    EXPECT_TRUE(
        run("pdfinfo", {file}).contains(QRegularExpression("Title:\\s+Expedição de teste")));
    // Fonts embedded: the glyphs used only, so the whole file stays smaller
    // than one of the font files it uses (the writer does not tag subset
    // names, so pdffonts reports them as embedded, not as subsets).
    const QString fonts = run("pdffonts", {file});
    EXPECT_TRUE(fonts.contains(QRegularExpression("LiberationSans\\s.*yes")))
        << fonts.toStdString();
    EXPECT_LT(bytes.size(),
              QFile("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf").size());
}

TEST(PdfDevice, AFileThatCannotBeWrittenIsAnError)
{
    ThreePageReport fixture;
    fixture.report->setDeviceType(DevicePdf);
    // Refused before any page is painted.
    fixture.report->setOutputFileName("/nonexistent-folder/x.pdf");
    EXPECT_THROW(fixture.report->print(), std::runtime_error);
    fixture.report->setOutputFileName("");
    EXPECT_THROW(fixture.report->print(), std::runtime_error);
}

// Rows that fail after `failAt` reads, as a lost connection does.
class FailingRows : public GeneratedSource {
public:
    FailingRows(long long rows, long long failAt)
        : GeneratedSource(rows, 1000, 1000), m_failAt(failAt)
    {}
    bool next() override
    {
        if (reads() >= m_failAt)
            throw std::runtime_error("ORA-03113: end-of-file on communication channel");
        return GeneratedSource::next();
    }

private:
    long long m_failAt;
};

// Pages are written while later ones are still being made: a run that stops
// many pages in, past what is waiting to be written, still leaves no file
// and an older file of that name as it was.
TEST(PdfDevice, ARunStoppedHalfWayLeavesNoFileAndTheOlderOneAsItWas)
{
    struct Case {
        const char *name;
        bool cancel; // by the run monitor (a signal, "Cancelar"); else a data source error
        const char *message;
    };
    const Case cases[] = {
        {"data source error", false, "ORA-03113"},
        {"cancelled", true, "cancelado"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath("expedicao.pdf");
        {
            QFile older(file);
            ASSERT_TRUE(older.open(QIODevice::WriteOnly));
            older.write("older");
        }
        auto report = loadTestReport("logo");
        FailingRows rows(2000, c.cancel ? 1'000'000 : 600);
        report->setDataSource(&rows);
        report->setPicture("logo", logo());
        if (c.cancel)
            report->setRunMonitor([](const RunProgress &p) { return p.rowsRead < 600; });
        report->setDeviceType(DevicePdf);
        report->setOutputFileName(file);
        try {
            report->print();
            ADD_FAILURE() << "the run did not stop";
        } catch (const std::exception &error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(c.message)) << error.what();
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"expedicao.pdf"});
        QFile older(file);
        ASSERT_TRUE(older.open(QIODevice::ReadOnly));
        EXPECT_EQ(older.readAll(), "older");
    }
}

TEST(PrinterDevice, PrintsTheChosenPageRange)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("printer.pdf");
    ThreePageReport fixture;
    Generation generation(*fixture.report);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    ASSERT_TRUE(printPages(generation, printer, 2, 3, true, nullptr));
    const QStringList pages = pdfPages(file);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("Página 2"));
    EXPECT_TRUE(pages[1].contains("Página 3"));
}

TEST(PrinterDevice, ReportPrintsOnThePreparedPrinterWithoutTheDialog)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("report.pdf");
    setPrinterSetup([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    });
    ThreePageReport fixture;
    fixture.report->setDeviceType(DevicePrinter);
    fixture.report->setShowPrintDialog(false);
    fixture.report->setShowCancelDialog(false);
    fixture.report->print();
    setPrinterSetup({});
    EXPECT_EQ(pdfPages(file).size(), 3);
}

} // namespace
