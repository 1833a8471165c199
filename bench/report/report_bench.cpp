// Measures the report engine on generated shipping-like rows in a
// two-group layout: pages per second into a PDF file (and of the page model
// alone), time to the first
// page in the viewer for two dataset sizes, and the peak memory of a PDF
// run over a million rows (in a child process, so that it is its own).
//
//   report_bench              all measurements
//   report_bench pdf ROWS     one PDF run; prints pages, seconds, peak memory
#include "platform/report/data_source.h"
#include "platform/report/devices.h"
#include "platform/report/generator.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QScrollArea>
#include <cstdio>
#include <sys/resource.h>

using namespace rpt;

namespace {

// Rows made as they are read: orders of 200 boxes, products of 40.
class ShippingRows : public DataSource {
public:
    explicit ShippingRows(long long rows) : m_rows(rows) {}
    QStringList fieldNames() const override
    {
        return {"PEDIDO", "CLIENTE", "PRODUTO",  "DESCRICAO",   "CAIXA",
                "LOTE",   "PESO",    "PRODUCAO", "MOVIMENTACAO"};
    }
    bool first() override { return (m_pos = 0) < m_rows; }
    bool next() override { return ++m_pos < m_rows; }
    QVariant value(int field) const override
    {
        const long long order = m_pos / 200;
        const long long product = m_pos / 40;
        switch (field) {
        case 0: return 100000 + order;
        case 1: return QStringLiteral("Cliente %1 Comércio de Carnes Ltda").arg(order % 977);
        case 2: return 5000 + product % 300;
        case 3: return QStringLiteral("Produto %1 resfriado a vácuo").arg(product % 300);
        case 4: return 9000000 + m_pos;
        case 5: return QStringLiteral("L%1").arg(m_pos / 13);
        case 6: return 10.0 + double(m_pos % 997) / 100.0;
        case 7: return QDate(2026, 1, 1).addDays(int(product % 60));
        default: return QDateTime(QDate(2026, 3, 1), QTime(8, 0)).addSecs(m_pos * 7);
        }
    }

private:
    long long m_rows;
    long long m_pos = 0;
};

std::unique_ptr<Report> makeReport()
{
    auto report = Report::fromFile(QStringLiteral(":/report-bench/layouts/two_groups.json"));
    QImage logo(240, 88, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter(&logo).fillRect(10, 10, 220, 68, QColor(150, 30, 30));
    report->setPicture("logo", logo);
    return report;
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int pdfRun(long long rows)
{
    auto report = makeReport();
    ShippingRows source(rows);
    report->setDataSource(&source);
    report->setDeviceType(DevicePdf);
    const QString file = QDir::temp().filePath(QStringLiteral("report_bench_%1.pdf").arg(rows));
    report->setOutputFileName(file);
    QElapsedTimer timer;
    timer.start();
    Generation generation(*report);
    writePdf(generation, file, true);
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("pdf rows=%lld pages=%d seconds=%.2f pages_per_second=%.0f peak_memory_mb=%.1f "
                "file=%s size_mb=%.1f\n",
                rows, generation.pageCount(), seconds, generation.pageCount() / seconds,
                peakKilobytes() / 1024.0, qPrintable(file), QFileInfo(file).size() / 1048576.0);
    return 0;
}

// The page model alone, without drawing: what the engine itself costs.
void modelRun(long long rows)
{
    auto report = makeReport();
    ShippingRows source(rows);
    report->setDataSource(&source);
    QElapsedTimer timer;
    timer.start();
    Generation generation(*report);
    for (int i = 0; generation.ensurePage(i); ++i)
        generation.document().releasePage(i);
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("model rows=%lld pages=%d seconds=%.2f pages_per_second=%.0f\n", rows,
                generation.pageCount(), seconds, generation.pageCount() / seconds);
}

double firstPageMs(long long rows)
{
    auto report = makeReport();
    ShippingRows source(rows);
    report->setDataSource(&source);
    Viewer viewer;
    viewer.resize(1000, 800);
    viewer.show();
    viewer.setReport(report.get());
    QElapsedTimer timer;
    timer.start();
    report->print(); // device "Screen"
    viewer.scrollBox()->widget()->repaint();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Separators as the users see them.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == "pdf")
        return pdfRun(args[2].toLongLong());

    pdfRun(100'000);
    modelRun(100'000);
    firstPageMs(1000); // warm-up: fonts, layout file
    for (long long rows : {10'000LL, 1'000'000LL})
        std::printf("viewer rows=%lld first_page_ms=%.1f\n", rows, firstPageMs(rows));
    std::fflush(stdout);
    // The million-row PDF run in a process of its own, for its own peak memory.
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(args[0], {"pdf", "1000000"});
    child.waitForFinished(-1);
    return child.exitCode();
}
