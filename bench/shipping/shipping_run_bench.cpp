// The shipping run on a demo database of a million boxes, as the user meets
// it: from the click (checks, assembly, detail opened, slaughter summary,
// switches) to the first page shown in the viewer, for one load and for one
// month of company 1, in both reports, with the page really painted in a
// shown viewer. The baseline is SQLite alone returning the first row of the
// same translated detail statement (prepare, bind, one step), measured in
// the same run. Then each run to a whole PDF file beside SQLite alone
// reading every row of the detail statement, with pages per second and the
// process's peak memory. Times are CPU time of the thread.
//
//   shipping_run_bench [FILE] [--boxes N] [--reuse] [--statement load|month|span]
//
// --statement prints, for the analytical report of one load, one month or
// the whole span of billing dates: the `expedicao-report` options of that
// run (tab-separated), then the detail statement's parameters (one
// `NAME=VALUE:type` line each), a blank line and the statement, for `erpdb
// sql`, and exits.
#include "shipping/shipping_layouts.h"
#include "shipping/shipping_run.h"

#include "platform/core/date_format.h"
#include "platform/report/report.h"

#include "db/database.h"
#include "db/datetime.h"
#include "db/erp/demo_data.h"
#include "db/erp/demo_settings.h"
#include "db/erp/oracle_runner.h"
#include "db/erpdb.h"
#include "db/oracle/translator.h"
#include "db/query.h"

#include "db/sqlite/sqlite_catalog.h"
#include "support/cpu_clock.h"
#include "support/first_paint.h"
#include "support/measure.h"

#include "preview_viewer.h"
#include "sqlite_alone.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using shipping::FilterRow;

using Clock = std::chrono::steady_clock;

namespace {

constexpr int runs = 5;

double msSince(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

double cpuMsSince(double since)
{
    return bench::cpuMs() - since;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The process's peak resident memory so far, in MB.
double peakMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024;
    return 0;
}

using bench::execOrDie;
using bench::sqliteMs;

struct Case {
    std::string name;
    shipping::FilterState state;
};

struct Bench {
    shipping::FilterState state;
    shipping::ShippingLayouts layouts{[this] { return state; }};
    erpdb::Query detail;
    erpdb::Query summary;
    shipping::ShippingRun run{layouts, detail, summary};
    PreviewViewer preview;
    rpt::Viewer &viewer = preview.viewer;

    Bench()
    {
        detail.setDatabaseName("Data_Base");
        summary.setDatabaseName("Data_Base");
    }

    // Click to first page: what B_ImprimeClick does before the preview
    // window waits for the user, until the viewer has painted page 1.
    double clickToFirstPageMs(shipping::FilterState s)
    {
        const double start = bench::cpuMs();
        state = std::move(s);
        shipping::RunOutput output;
        output.preview = [&](rpt::Report &report) { preview.showFirstPage(report); };
        stopUnlessSent(shipping::runToOutput(run, state, output));
        const double ms = cpuMsSince(start);
        viewer.setReport(nullptr);
        return ms;
    }

    double toPdfMs(shipping::FilterState s, const QString &file)
    {
        const double start = bench::cpuMs();
        state = std::move(s);
        shipping::RunOutput output;
        output.device = shipping::RunOutput::Device::PdfFile;
        output.fileName = file;
        stopUnlessSent(shipping::runToOutput(run, state, output));
        return cpuMsSince(start);
    }

    static void stopUnlessSent(const std::optional<QString> &stop)
    {
        if (stop) {
            std::fprintf(stderr, "the run stopped: %s\n", stop->toStdString().c_str());
            std::exit(1);
        }
    }
};

// Pages of a PDF file: its page objects.
int pdfPages(const QString &file)
{
    QFile pdf(file);
    pdf.open(QIODevice::ReadOnly);
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(pdf.readAll()).count(page));
}

// The statement's parameters as `erpdb sql --param` takes them.
void printForErpdbSql(const shipping::Statement &statement)
{
    for (const auto &[name, value] : statement.values()) {
        if (value.type() == erpdb::Variant::Type::DateTime)
            std::printf("%s=%s:datetime\n", name.c_str(),
                        erpdb::toIsoText(erpdb::fromDayCount(value.toDateTime())).c_str());
        else if (value.isNumeric())
            std::printf("%s=%.17g:float\n", name.c_str(), value.toDouble());
        else
            std::printf("%s=%s:string\n", name.c_str(), value.toString().c_str());
    }
    std::printf("\n%s\n", statement.text().c_str());
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::string path = (std::filesystem::temp_directory_path() / "shipping_run_bench.db").string();
    std::int64_t boxes = 1000000;
    bool reuse = false;
    std::string statementOf; // --statement
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--boxes" && i + 1 < argc)
            boxes = std::stoll(argv[++i]);
        else if (arg == "--reuse")
            reuse = true;
        else if (arg == "--statement" && i + 1 < argc)
            statementOf = argv[++i];
        else
            path = arg;
    }
    if (!reuse || !std::filesystem::exists(path)) {
        std::filesystem::remove(path);
        const auto start = Clock::now();
        erpdb::erp::createDemoDatabase(path, {boxes, 1, erpdb::erp::PasswordCost::Minimum});
        std::fprintf(stderr, "demo database of %lld boxes: %.1f s (%s)\n",
                     static_cast<long long>(boxes), msSince(start) / 1000, path.c_str());
        std::fflush(stdout);
        // The runs start afresh, so that the peak memory is theirs.
        char reuseFlag[] = "--reuse";
        std::vector<char *> again(argv, argv + argc);
        again.push_back(reuseFlag);
        again.push_back(nullptr);
        ::execv("/proc/self/exe", again.data());
    }

    char *error = nullptr;
    erpdb_conn *handle = erpdb_open(path.c_str(), erpdb::erp::demo::managerUser,
                                    erpdb::erp::demo::managerPassword, &error);
    if (!handle) {
        std::fprintf(stderr, "cannot open %s: %s\n", path.c_str(), error);
        return 1;
    }
    execOrDie(handle, "BEGIN KELDA.SET_NLS_PARAMETERS; END;");
    execOrDie(handle, "BEGIN KELDA.PKG_KELDA.SET_EMPRESA(1); END;");
    erpdb::Database database("Data_Base");
    database.attachHandle(handle);
    // SQLite alone, with the dialect's functions registered as a connection
    // of the layer has them.
    erpdb::erp::test::OracleRunner runner(path, erpdb::erp::demo::managerUser);
    runner.run("BEGIN KELDA.SET_NLS_PARAMETERS; END;");
    sqlite3 *raw = runner.db();

    erpdb::Query pick;
    pick.setDatabaseName("Data_Base");
    pick.addSql("SELECT MAX(SEQUENCIAL_ROMANEIO) ROM, MAX(DATA) ULTIMA FROM KELDA_VEN.ROMANEIO "
                "WHERE CODIGO_EMPRESA = 1");
    pick.open();
    const double load = pick.fieldByName("ROM").asFloat();
    const double last = std::floor(pick.fieldByName("ULTIMA").asDateTime());
    pick.close();
    pick.setSql({"SELECT MIN(DATA_FATURAMENTO) PRIMEIRA, MAX(DATA_FATURAMENTO) ULTIMA FROM "
                 "KELDA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1"});
    pick.open();
    const double spanFirst = std::floor(pick.fieldByName("PRIMEIRA").asDateTime());
    const double spanLast = std::floor(pick.fieldByName("ULTIMA").asDateTime());
    pick.close();

    const auto base = [](shipping::ReportType type) {
        shipping::FilterState s;
        s.empresa = 1;
        s.empresaRazaoSocial = QStringLiteral("( 01) EMPRESA 1");
        s.filtroDigitacaoPedido = QStringLiteral("R");
        s.tipo = type;
        return s;
    };
    std::vector<Case> cases;
    for (auto type : {shipping::ReportType::Analitico, shipping::ReportType::Sintetico}) {
        const std::string kind =
            type == shipping::ReportType::Analitico ? "analytical" : "synthetic";
        Case oneLoad{kind + ", one load", base(type)};
        oneLoad.state.code(FilterRow::Romaneio) = {true, load, {}};
        Case month{kind + ", one month", base(type)};
        month.state.dates(FilterRow::Faturamento) = {true, ui::dayCountToDateTime(last - 30),
                                                     ui::dayCountToDateTime(last)};
        cases.push_back(std::move(oneLoad));
        cases.push_back(std::move(month));
    }

    if (!statementOf.empty()) {
        shipping::FilterState s = cases.front().state;
        const auto billed = [&s](double from, double to) {
            s.code(FilterRow::Romaneio) = {};
            s.dates(FilterRow::Faturamento) = {true, ui::dayCountToDateTime(from),
                                               ui::dayCountToDateTime(to)};
            const auto day = [](double d) {
                return ui::dayCountToDateTime(d).toString(QStringLiteral("dd/MM/yyyy"));
            };
            std::printf("--faturamento\t%s,%s\n", qPrintable(day(from)), qPrintable(day(to)));
        };
        if (statementOf == "load")
            std::printf("--romaneio\t%.0f\n", load);
        else if (statementOf == "month")
            billed(last - 30, last);
        else if (statementOf == "span")
            billed(spanFirst, spanLast);
        else {
            std::fprintf(stderr, "--statement load|month|span\n");
            return 2;
        }
        printForErpdbSql(shipping::assembleRun(s).plan.detail);
        database.detachHandle();
        erpdb_close(handle);
        return 0;
    }

    std::printf("company 1, load %.0f, month billed %s to %s; medians of %d after a warm-up, CPU "
                "time\n",
                load, erpdb::Variant::fromDateTime(last - 30).toString().c_str(),
                erpdb::Variant::fromDateTime(last).toString().c_str(), runs);
    std::printf("peak memory at start: %.0f MB\n\n", peakMb());
    Bench bench;
    for (const Case &c : cases) {
        const shipping::RunPlan plan = shipping::assembleRun(c.state).plan;
        std::vector<double> click, alone;
        for (int i = 0; i <= runs; ++i) {
            const double sqlite = sqliteMs(raw, plan.detail, false);
            const double ms = bench.clickToFirstPageMs(c.state);
            if (i == 0)
                continue;
            alone.push_back(sqlite);
            click.push_back(ms);
        }
        const double a = median(alone), b = median(click);
        const bool oneLoad = c.name.find("load") != std::string::npos;
        std::printf("%-24s click to first page painted %8.1f ms   SQLite first row %8.1f ms   "
                    "ratio %.2f   peak %.0f MB\n",
                    c.name.c_str(), b, a, b / a, peakMb());
        bench::measure(c.name + ": click to first page painted", b, a, "ms",
                       oneLoad ? 300 : 1.5 * a + 100,
                       oneLoad ? "under 300 ms" : "within 1.5x of SQLite's first row + 100 ms");
    }

    QTemporaryDir dir;
    const QString file = dir.filePath("run.pdf");
    for (const Case &c : cases) {
        const shipping::RunPlan plan = shipping::assembleRun(c.state).plan;
        const double sqlite = sqliteMs(raw, plan.detail, true);
        const double ms = bench.toPdfMs(c.state, file);
        const int pages = pdfPages(file);
        std::printf("%-24s click to whole PDF %8.1f ms (SQLite every row %.1f ms), %d pages, %.0f "
                    "pages/s, %.1f MB file   peak %.0f MB\n",
                    c.name.c_str(), ms, sqlite, pages, pages * 1000.0 / ms,
                    double(QFileInfo(file).size()) / 1e6, peakMb());
        bench::measure(c.name + ": click to whole PDF", ms, sqlite, "ms", 5 * sqlite,
                       "within 5x of SQLite reading every row of the detail statement");
        bench::measure(c.name + ": PDF pages per second", pages * 1000.0 / ms, bench::none,
                       "pages/s", bench::none, "");
    }
    bench::measure("shipping runs: peak memory of the process", peakMb(), bench::none, "MB",
                   bench::none, "");
    bench.run.close();
    database.detachHandle();
    erpdb_close(handle);
    return 0;
}
