// Measures the report engine on generated shipping-like rows in a
// two-group layout: a PDF file of 100,000 rows beside a bare QPdfWriter
// drawing the same texts on as many pages, pages per second (also of the
// page model alone), the time to the first page painted in the viewer for
// two dataset sizes, and the peak memory of a PDF run over a million rows
// (in a child process, so that it is its own) beside the bare writer's.
// The PDF runs are wall times (with the CPU time of all threads beside the
// 100,000-row one); the rest are CPU time of the thread.
//
//   report_bench                  all measurements
//   report_bench pdf|bare ROWS    one PDF run; prints pages, seconds, peak memory
#include "platform/report/data_source.h"
#include "platform/report/devices.h"
#include "platform/report/generator.h"
#include "platform/report/report.h"
#include "platform/report/viewer.h"

#include "support/cpu_clock.h"
#include "support/first_paint.h"
#include "support/measure.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QScrollArea>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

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

// The process's own peak resident memory (VmHWM), in MB: unlike the rusage
// figure it does not carry over the parent's peak across fork and exec.
double peakMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024;
    return 0;
}

// The PDF runs are timed on the wall clock, with the CPU time of all the
// process's threads beside it: the engine writes pages on a thread of its
// own, so the calling thread's CPU time would leave that work out.
struct PdfResult {
    int pages = 0;
    double ms = 0;    // wall
    double cpuMs = 0; // every thread of the process
};

double wallMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

PdfResult enginePdf(long long rows, const QString &file)
{
    auto report = makeReport();
    ShippingRows source(rows);
    report->setDataSource(&source);
    report->setDeviceType(DevicePdf);
    report->setOutputFileName(file);
    const double start = wallMs(), cpuStart = processCpuMs();
    Generation generation(*report);
    writePdf(generation, file, true);
    return {generation.pageCount(), wallMs() - start, processCpuMs() - cpuStart};
}

// The same texts, rules and logo drawn straight with QPdfWriter, without the
// engine: fixed positions from the layout file, the rows' values formatted
// as the layout formats them, a page break where the bands no longer fit.
// The sums are kept by hand, the page count is not known ahead (as in the
// engine, "Página N" without a total).
PdfResult barePdf(long long rows, const QString &file)
{
    const double start = wallMs(), cpuStart = processCpuMs();
    QPdfWriter writer(file);
    writer.setTitle(QStringLiteral("Report"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter(&writer);
    const double k = writer.resolution() / 25.4;
    const double left = 6.35, top = 6.35, bottom = 297 - 6.35 - 9.5;
    const QLocale locale;
    QFont normal(QStringLiteral("Arial"), 7), bold = normal, big = normal, header = normal,
                                              italic = normal, footer = normal;
    bold.setBold(true);
    big.setPointSize(14);
    big.setBold(true);
    header.setPointSize(9);
    header.setBold(true);
    italic.setItalic(true);
    italic.setBold(true);
    footer.setPointSize(8);
    QImage logo(240, 88, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter(&logo).fillRect(10, 10, 220, 68, QColor(150, 30, 30));
    const QString printed =
        QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    const auto mm = [&](double x, double y, double w, double h) {
        return QRectF(x * k, y * k, w * k, h * k);
    };
    const auto text = [&](const QFont &font, double x, double y, double w, int align,
                          const QString &value) {
        painter.setFont(font);
        painter.drawText(mm(left + x, y, w, 4), align | Qt::AlignTop, value);
    };
    const auto rule = [&](double x, double y, double w) {
        painter.drawLine(QPointF((left + x) * k, y * k), QPointF((left + x + w) * k, y * k));
    };
    const auto weight = [&](double value) { return locale.toString(value, 'f', 3); };
    int page = 0;
    double y = 0;
    const auto newPage = [&] {
        if (page > 0) {
            text(footer, 0, bottom + 5.8, 60, Qt::AlignLeft,
                 QStringLiteral("Relatório de Expedição"));
            text(footer, 154.8, bottom + 5.8, 22, Qt::AlignLeft, printed);
            text(footer, 180, bottom + 5.8, 17, Qt::AlignRight,
                 QStringLiteral("Página %1").arg(page));
            rule(0, bottom + 4.8, 197.3);
            writer.newPage();
        }
        ++page;
        painter.drawImage(mm(left + 0.3, top + 0.8, 36.5, 13.2), logo);
        text(big, 106.1, top + 7.7, 90, Qt::AlignRight,
             QStringLiteral("Conferência de Expedição - Analítico"));
        rule(0, top + 16, 197.3);
        painter.fillRect(mm(left + 181.2, top + 16.5, 14.6, 5), QColor(0xd7, 0xd7, 0xd7));
        text(header, 181.5, top + 17, 13.2, Qt::AlignRight, QStringLiteral("VEN087"));
        y = top + 22;
    };
    const auto room = [&](double height) {
        if (y + height > bottom)
            newPage();
    };
    ShippingRows source(rows);
    newPage();
    double orderSum = 0, productSum = 0, total = 0;
    long long orderBoxes = 0;
    QVariant order, product;
    for (bool more = source.first(); more;) {
        if (source.value(0) != order) {
            room(8);
            order = source.value(0);
            rule(0, y, 197.3);
            text(header, 3, y + 2, 14, Qt::AlignRight, QStringLiteral("Pedido:"));
            text(header, 18, y + 2, 30, Qt::AlignLeft, order.toString());
            text(header, 50, y + 2, 140, Qt::AlignLeft, source.value(1).toString());
            y += 8;
        }
        if (source.value(2) != product) {
            room(5);
            product = source.value(2);
            text(italic, 5, y + 1, 15, Qt::AlignRight, product.toString());
            text(italic, 22, y + 1, 100, Qt::AlignLeft, source.value(3).toString());
            y += 5;
        }
        room(3.4);
        const double peso = source.value(6).toDouble();
        text(normal, 0, y + 0.3, 20, Qt::AlignRight, source.value(4).toString());
        text(normal, 22, y + 0.3, 30, Qt::AlignLeft, source.value(5).toString());
        text(normal, 60, y + 0.3, 20, Qt::AlignRight, weight(peso));
        text(normal, 85, y + 0.3, 20, Qt::AlignHCenter,
             locale.toString(source.value(7).toDate(), QStringLiteral("dd/MM/yyyy")));
        text(normal, 110, y + 0.3, 30, Qt::AlignRight,
             locale.toString(source.value(8).toDateTime(), QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        y += 3.4;
        orderSum += peso;
        productSum += peso;
        total += peso;
        ++orderBoxes;
        const QVariant thisOrder = order, thisProduct = product;
        more = source.next();
        if (!more || source.value(2) != thisProduct || source.value(0) != thisOrder) {
            room(5);
            rule(60, y + 0.5, 52);
            text(normal, 60, y + 1, 20, Qt::AlignRight, weight(productSum));
            y += 5;
            productSum = 0;
            product = QVariant();
        }
        if (!more || source.value(0) != thisOrder) {
            room(6);
            text(bold, 20, y + 1, 30, Qt::AlignRight, QStringLiteral("Total do Pedido:"));
            text(normal, 60, y + 1, 20, Qt::AlignRight, weight(orderSum));
            text(normal, 85, y + 1, 15, Qt::AlignRight, locale.toString(orderBoxes));
            y += 6;
            orderSum = 0;
            orderBoxes = 0;
            order = QVariant();
        }
    }
    room(8);
    rule(0, y + 1, 197.3);
    text(bold, 1, y + 2, 20, Qt::AlignLeft, QStringLiteral("TOTAL"));
    text(bold, 60, y + 2, 20, Qt::AlignRight, weight(total));
    newPage(); // the last page's footer; the page it opens is not written
    painter.end();
    return {page - 1, wallMs() - start, processCpuMs() - cpuStart};
}

// A child's run: one line "pages ms peak_mb".
int childRun(const QString &mode, long long rows)
{
    const QString file = QDir::temp().filePath(QStringLiteral("report_bench_%1_%2_%3.pdf")
                                                   .arg(mode)
                                                   .arg(rows)
                                                   .arg(QCoreApplication::applicationPid()));
    const PdfResult r = mode == "bare" ? barePdf(rows, file) : enginePdf(rows, file);
    QFile::remove(file);
    std::printf("%d %.3f %.3f\n", r.pages, r.ms, peakMb());
    return 0;
}

// The page model alone, without drawing: what the engine itself costs.
PdfResult modelRun(long long rows)
{
    auto report = makeReport();
    ShippingRows source(rows);
    report->setDataSource(&source);
    const double start = bench::cpuMs();
    Generation generation(*report);
    for (int i = 0; generation.ensurePage(i); ++i)
        generation.document().releasePage(i);
    return {generation.pageCount(), bench::cpuMs() - start};
}

// From the run started to its first page painted in a shown viewer.
double firstPageMs(Viewer &viewer, bench::PaintWatch &paints, long long rows)
{
    auto report = makeReport();
    ShippingRows source(rows);
    report->setDataSource(&source);
    viewer.setReport(report.get());
    paints.reset();
    const double start = bench::cpuMs();
    report->print(); // device "Screen"
    paints.waitForPaint();
    const double ms = bench::cpuMs() - start;
    if (!viewer.currentPage()) {
        std::fprintf(stderr, "the viewer shows no page\n");
        std::exit(1);
    }
    viewer.setReport(nullptr);
    return ms;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct ChildResult {
    int pages = 0;
    double ms = 0;
    double peakMb = 0;
};

ChildResult child(const QString &program, const char *mode, long long rows)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {mode, QString::number(rows)});
    process.waitForFinished(-1);
    const QStringList fields = QString::fromUtf8(process.readAllStandardOutput()).split(' ');
    if (process.exitCode() != 0 || fields.size() != 3) {
        std::fprintf(stderr, "the %s run of %lld rows failed\n", mode, rows);
        std::exit(1);
    }
    return {fields[0].toInt(), fields[1].toDouble(), fields[2].toDouble()};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Separators as the users see them.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QStringList args = app.arguments();
    if (args.size() == 3 && (args[1] == "pdf" || args[1] == "bare"))
        return childRun(args[1], args[2].toLongLong());
    const long long bigRows = args.size() == 2 ? args[1].toLongLong() : 1'000'000;

    constexpr long long rows = 100'000;
    const QString file = QDir::temp().filePath(
        QStringLiteral("report_bench_%1.pdf").arg(QCoreApplication::applicationPid()));
    enginePdf(1000, file); // warm-up: fonts, layout file
    barePdf(1000, file);
    // Interleaved samples, their medians: one sample each flips the ratio
    // with the machine's noise.
    constexpr int samples = 5;
    std::vector<double> engineSamples, bareSamples, engineCpu, bareCpu;
    PdfResult engine, bare;
    for (int i = 0; i < samples; ++i) {
        engine = enginePdf(rows, file);
        bare = barePdf(rows, file);
        engineSamples.push_back(engine.ms);
        bareSamples.push_back(bare.ms);
        engineCpu.push_back(engine.cpuMs);
        bareCpu.push_back(bare.cpuMs);
    }
    engine.ms = median(engineSamples);
    bare.ms = median(bareSamples);
    engine.cpuMs = median(engineCpu);
    bare.cpuMs = median(bareCpu);
    QFile::remove(file);
    const PdfResult model = modelRun(rows);
    std::printf("PDF of %lld rows: engine %d pages in %.0f ms wall (%.0f ms CPU), bare QPdfWriter "
                "%d pages in %.0f ms wall (%.0f ms CPU) (ratio %.2f); page model alone %.0f ms\n",
                rows, engine.pages, engine.ms, engine.cpuMs, bare.pages, bare.ms, bare.cpuMs,
                engine.ms / bare.ms, model.ms);
    bench::measure("report engine: PDF of 100,000 rows (wall)", engine.ms, bare.ms, "ms", bare.ms,
                   "within 1.0x of a bare QPdfWriter drawing the same texts (median of 5, "
                   "interleaved)");
    bench::measure("report engine: PDF of 100,000 rows (CPU, all threads)", engine.cpuMs,
                   bare.cpuMs, "ms", bench::none, "");
    bench::measure("report engine: PDF pages per second", engine.pages * 1000.0 / engine.ms,
                   bare.pages * 1000.0 / bare.ms, "pages/s", bench::none, "");
    bench::measure("report engine: page model alone, pages per second",
                   model.pages * 1000.0 / model.ms, bench::none, "pages/s", bench::none, "");

    Viewer viewer;
    viewer.resize(1000, 800);
    bench::showExposed(viewer);
    bench::PaintWatch paints(viewer.scrollBox()->widget());
    firstPageMs(viewer, paints, 1000); // warm-up
    for (long long n : {10'000LL, bigRows}) {
        const double ms = firstPageMs(viewer, paints, n);
        std::printf("viewer rows=%lld first page painted in %.1f ms\n", n, ms);
        bench::measure(QStringLiteral("report engine: first page painted, %1 rows")
                           .arg(QLocale::c().toString(n))
                           .toStdString(),
                       ms, bench::none, "ms", bench::none, "");
    }

    // The big PDF runs in processes of their own, for their own peak memory.
    const ChildResult big = child(args[0], "pdf", bigRows);
    const ChildResult bigBare = child(args[0], "bare", bigRows);
    std::printf("PDF of %lld rows: engine %d pages, %.0f ms, peak %.1f MB; bare QPdfWriter %d "
                "pages, %.0f ms, peak %.1f MB\n",
                bigRows, big.pages, big.ms, big.peakMb, bigBare.pages, bigBare.ms, bigBare.peakMb);
    const std::string rowsText = QLocale::c().toString(bigRows).toStdString();
    bench::measure("report engine: PDF of " + rowsText + " rows, peak memory", big.peakMb,
                   bigBare.peakMb, "MB", 100, "under 100 MB");
    bench::measure("report engine: PDF of " + rowsText + " rows (wall)", big.ms, bigBare.ms, "ms",
                   bigBare.ms, "within 1.0x of a bare QPdfWriter drawing the same texts");
    return 0;
}
