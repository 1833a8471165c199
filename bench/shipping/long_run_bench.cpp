// Long runs in the preview's viewer, on a demo database (a million boxes by
// default), for one load, one month and the whole span of company 1's
// analytical report:
//
// - click to first page painted (checks, assembly, detail opened, summary,
//   until the viewer has painted page 1) beside SQLite alone returning the
//   first row of the same translated statement (CPU time of the thread);
// - the worst event-loop latency from the click to the first page painted,
//   with the run's first statements on a worker thread as the window runs
//   them (wall time), beside the same timer on an idle event loop;
// - the worst event-loop latency while the viewer makes the rest (wall
//   time: how late a 5 ms timer fired at worst) beside the same timer on an
//   idle event loop in the same run;
// - click to the last page made beside the same run without a window
//   (every page made in one go, nothing shown; CPU time).
// - the process's memory at the last page, with every page of the run kept
//   as the viewer keeps them, and its peak.
//
//   long_run_bench [FILE] [--boxes N] [--reuse]
#include "shipping/opening_worker.h"
#include "shipping/shipping_layouts.h"
#include "shipping/shipping_run.h"

#include "platform/core/date_format.h"
#include "platform/report/generator.h"
#include "platform/report/report.h"
#include "platform/ui/background_wait.h"

#include "db/database.h"
#include "db/erp/demo_data.h"
#include "db/erp/demo_settings.h"
#include "db/erp/oracle_runner.h"
#include "db/erpdb.h"
#include "db/query.h"

#include "support/cpu_clock.h"
#include "support/first_paint.h"
#include "support/measure.h"

#include "preview_viewer.h"
#include "sqlite_alone.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int firstPageRuns = 3;
constexpr int wholeRuns = 1;
constexpr int tickMs = 5;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A memory figure of /proc/self/status ("VmHWM:" the peak, "VmRSS:" now).
double statusMb(const std::string &key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) / 1024;
    return 0;
}

double peakMb()
{
    return statusMb("VmHWM:");
}

// How late a short repeating timer fires while it runs: what a click or a
// key waits for before the window sees it. The worst case, and how often a
// tick came later than a person notices (one late tick in thousands on a
// busy machine is the scheduler's, not the run's).
class LatencyProbe {
public:
    LatencyProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(tickMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_late.push_back((now - m_last) / 1e6 - tickMs);
            m_last = now;
        });
    }
    void start()
    {
        m_late.clear();
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        return m_late.empty() ? 0 : *std::max_element(m_late.begin(), m_late.end());
    }
    int ticks() const { return int(m_late.size()); }
    int ticksLaterThan(double ms) const
    {
        return int(std::count_if(m_late.begin(), m_late.end(), [ms](double l) { return l > ms; }));
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    std::vector<double> m_late;
};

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

    struct ViewerRun {
        double firstPageMs = 0; // CPU
        double firstPageWallMs = 0;
        double lastPageMs = 0; // CPU, from the click
        double worstLatencyMs = 0;
        int ticks = 0;     // of the probe while the rest was made
        int lateTicks = 0; // of them, later than 100 ms
        int pages = 0;
        double residentMb = 0; // the process at the last page, every page kept
    };

    // The preview as the window runs it: the first page painted, then
    // (when asked) every page made between events while a probe measures
    // the event loop.
    ViewerRun inViewer(shipping::FilterState s, bool toTheEnd)
    {
        ViewerRun result;
        const double start = bench::cpuMs();
        QElapsedTimer wall;
        wall.start();
        state = std::move(s);
        shipping::RunOutput output;
        output.preview = [&](rpt::Report &report) {
            preview.showFirstPage(report);
            result.firstPageMs = bench::cpuMs() - start;
            result.firstPageWallMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
            if (!toTheEnd)
                return;
            LatencyProbe probe;
            probe.start();
            viewer.lastPage();
            QElapsedTimer waited;
            waited.start();
            while (viewer.running())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            result.worstLatencyMs = probe.stop();
            result.ticks = probe.ticks();
            result.lateTicks = probe.ticksLaterThan(100);
            result.lastPageMs = bench::cpuMs() - start;
            result.pages = viewer.pageCount();
            result.residentMb = statusMb("VmRSS:");
        };
        stop(shipping::runToOutput(run, state, output));
        viewer.setReport(nullptr);
        return result;
    }

    struct Opening {
        double worstLatencyMs = 0; // wall
        double firstPageMs = 0;    // wall
    };

    // The click to the first page painted as the window runs it: the
    // detail's and the summary's first rows read on a worker that owns the
    // connection, this thread's event loop running under the wait (the
    // wait window shows after its delay), then the first page. The probe
    // runs from the click.
    Opening openingOnWorker(shipping::FilterState s)
    {
        Opening result;
        LatencyProbe probe;
        probe.start();
        QElapsedTimer wall;
        wall.start();
        state = std::move(s);
        const shipping::RunAssembly assembly = shipping::assembleRun(state);
        if (assembly.failure)
            stop(assembly.failure->message);
        const shipping::RunPlan &plan = assembly.plan;
        const auto release = qScopeGuard([this] { run.releaseDetailRows(); });
        run.applySwitches(plan.layout, state.imprimirObservacao);
        run.setDetailStatement(plan.detail);
        run.setSummaryStatement(plan.summary);
        bool hasRows = false;
        ui::BackgroundWait wait(&viewer, QStringLiteral("Consultando o banco de dados…"), {});
        shipping::OpeningWorker worker(erpdb::Database::find("Data_Base")->connection());
        worker.start(
            [&] {
                hasRows = run.readDetail();
                if (hasRows)
                    run.readSummary();
            },
            [&wait] { wait.finish(); });
        wait.exec();
        worker.wait();
        worker.rethrow();
        run.detailOpened();
        if (!hasRows)
            stop(QStringLiteral("no rows"));
        rpt::Report &report = run.report(plan.report);
        report.setDeviceType(rpt::DeviceScreen);
        preview.showFirstPage(report);
        result.worstLatencyMs = probe.stop();
        result.firstPageMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
        viewer.setReport(nullptr);
        return result;
    }

    // The same run without a window: every page made at once, kept as the
    // viewer keeps them.
    double withoutWindow(shipping::FilterState s, int &pages)
    {
        const double start = bench::cpuMs();
        state = std::move(s);
        shipping::RunOutput output;
        output.preview = [&](rpt::Report &report) {
            rpt::Generation generation(report);
            generation.document().setResidentPages(rpt::Viewer::residentPages);
            generation.generateAll();
            pages = generation.pageCount();
        };
        stop(shipping::runToOutput(run, state, output));
        return bench::cpuMs() - start;
    }

    static void stop(const std::optional<QString> &stopped)
    {
        if (stopped) {
            std::fprintf(stderr, "the run stopped: %s\n", stopped->toStdString().c_str());
            std::exit(1);
        }
    }
};

// The same timer on an event loop with nothing else to do, over `ms`: what
// the machine itself does to a window (on a shared machine the scheduler
// delays a tick now and then, whatever the window does).
struct IdleLoop {
    double worstMs = 0;
    int ticks = 0;
    int lateTicks = 0; // later than 100 ms
};

IdleLoop idleLoop(int ms)
{
    LatencyProbe probe;
    probe.start();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    IdleLoop idle;
    idle.worstMs = probe.stop();
    idle.ticks = probe.ticks();
    idle.lateTicks = probe.ticksLaterThan(100);
    return idle;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::string path = (std::filesystem::temp_directory_path() / "long_run_bench.db").string();
    std::int64_t boxes = 1000000;
    bool reuse = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--boxes" && i + 1 < argc)
            boxes = std::stoll(argv[++i]);
        else if (arg == "--reuse")
            reuse = true;
        else
            path = arg;
    }
    if (!reuse || !std::filesystem::exists(path)) {
        std::filesystem::remove(path);
        erpdb::erp::createDemoDatabase(path, {boxes, 1, erpdb::erp::PasswordCost::Minimum});
    }

    char *error = nullptr;
    erpdb_conn *handle = erpdb_open(path.c_str(), erpdb::erp::demo::managerUser,
                                    erpdb::erp::demo::managerPassword, &error);
    if (!handle) {
        std::fprintf(stderr, "cannot open %s: %s\n", path.c_str(), error);
        return 1;
    }
    bench::execOrDie(handle, "BEGIN KELDA.SET_NLS_PARAMETERS; END;");
    bench::execOrDie(handle, "BEGIN KELDA.PKG_KELDA.SET_EMPRESA(1); END;");
    erpdb::Database database("Data_Base");
    database.attachHandle(handle);
    erpdb::erp::test::OracleRunner runner(path, erpdb::erp::demo::managerUser);
    runner.run("BEGIN KELDA.SET_NLS_PARAMETERS; END;");
    sqlite3 *raw = runner.db();

    erpdb::Query pick;
    pick.setDatabaseName("Data_Base");
    pick.addSql("SELECT MAX(SEQUENCIAL_ROMANEIO) ROM, MIN(DATA) PRIMEIRA, MAX(DATA) ULTIMA "
                "FROM KELDA_VEN.ROMANEIO WHERE CODIGO_EMPRESA = 1");
    pick.open();
    const double load = pick.fieldByName("ROM").asFloat();
    const double first = std::floor(pick.fieldByName("PRIMEIRA").asDateTime());
    const double last = std::floor(pick.fieldByName("ULTIMA").asDateTime());
    pick.close();

    shipping::FilterState base;
    base.empresa = 1;
    base.empresaRazaoSocial = QStringLiteral("( 01) EMPRESA 1");
    base.filtroDigitacaoPedido = QStringLiteral("R");
    base.tipo = shipping::ReportType::Analitico;
    std::vector<Case> cases;
    Case oneLoad{"analytical, one load", base};
    oneLoad.state.code(shipping::FilterRow::Romaneio) = {true, load, {}};
    Case month{"analytical, one month", base};
    month.state.dates(shipping::FilterRow::Faturamento) = {true, ui::dayCountToDateTime(last - 30),
                                                           ui::dayCountToDateTime(last)};
    Case span{"analytical, whole span", base};
    span.state.dates(shipping::FilterRow::Faturamento) = {true, ui::dayCountToDateTime(first - 1),
                                                          ui::dayCountToDateTime(last + 1)};
    cases = {oneLoad, month, span};

    std::printf("%lld boxes; company 1; CPU time unless said; medians of %d (first page), %d "
                "(whole runs)\n\n",
                static_cast<long long>(boxes), firstPageRuns, wholeRuns);
    Bench bench;
    const IdleLoop idleLoopRun = idleLoop(20000);
    const double idle = idleLoopRun.worstMs;
    std::printf("idle event loop over 20 s: worst lateness %.1f ms, ticks later than 100 ms: %d "
                "of %d\n\n",
                idleLoopRun.worstMs, idleLoopRun.lateTicks, idleLoopRun.ticks);
    for (const Case &c : cases) {
        const shipping::RunPlan plan = shipping::assembleRun(c.state).plan;
        std::vector<double> click, clickWall, alone;
        bench.inViewer(c.state, false); // warm-up
        for (int i = 0; i < firstPageRuns; ++i) {
            alone.push_back(bench::sqliteMs(raw, plan.detail, false));
            const Bench::ViewerRun run = bench.inViewer(c.state, false);
            click.push_back(run.firstPageMs);
            clickWall.push_back(run.firstPageWallMs);
        }
        const double a = median(alone), b = median(click);
        std::printf("%-24s click to first page painted %8.1f ms   SQLite first row %8.1f ms\n",
                    c.name.c_str(), b, a);
        bench::measure(c.name + ": click to first page painted (long runs)", b, a, "ms",
                       1.2 * a + 100, "within 1.2x of SQLite's first row + 100 ms");

        std::vector<double> openingLatency, openingWall;
        for (int i = 0; i < firstPageRuns; ++i) {
            const Bench::Opening opening = bench.openingOnWorker(c.state);
            openingLatency.push_back(opening.worstLatencyMs);
            openingWall.push_back(opening.firstPageMs);
        }
        const double ol = median(openingLatency);
        std::printf("%-24s worst event-loop latency from the click to the first page %6.1f ms "
                    "(idle loop %.1f ms); first page after %.1f ms wall (%.1f ms with the "
                    "opening on this thread)\n",
                    c.name.c_str(), ol, idle, median(openingWall), median(clickWall));
        bench::measure(c.name
                           + ": worst event-loop latency from the click to the first page (wall)",
                       ol, idle, "ms", 100, "under 100 ms");

        std::vector<double> latency, last, whole, resident;
        int pages = 0, pagesAlone = 0, ticks = 0, lateTicks = 0;
        for (int i = 0; i < wholeRuns; ++i) {
            const Bench::ViewerRun run = bench.inViewer(c.state, true);
            latency.push_back(run.worstLatencyMs);
            last.push_back(run.lastPageMs);
            pages = run.pages;
            ticks += run.ticks;
            lateTicks += run.lateTicks;
            resident.push_back(run.residentMb);
            whole.push_back(bench.withoutWindow(c.state, pagesAlone));
        }
        if (pages != pagesAlone) {
            std::fprintf(stderr, "%s: %d pages in the viewer, %d without it\n", c.name.c_str(),
                         pages, pagesAlone);
            return 1;
        }
        const double l = median(latency), t = median(last), w = median(whole);
        std::printf("%-24s worst event-loop latency %6.1f ms (idle loop %.1f ms)   last page "
                    "%8.1f ms, without window %8.1f ms, %d pages   at the last page %.0f MB, "
                    "peak %.0f MB   ticks later than 100 ms: %d of %d\n",
                    c.name.c_str(), l, idle, t, w, pages, median(resident), peakMb(), lateTicks,
                    ticks);
        bench::measure(c.name + ": worst event-loop latency while pages are made (wall)", l, idle,
                       "ms", 100, "under 100 ms");
        bench::measure(c.name + ": click to last page in the viewer", t, w, "ms", 1.25 * w,
                       "within 1.25x of the run without a window");
        bench::measure(c.name + ": process memory at the last page in the viewer", median(resident),
                       bench::none, "MB", bench::none, "");
    }
    bench::measure("long runs: peak memory of the process", peakMb(), bench::none, "MB",
                   bench::none, "");
    bench.run.close();
    database.detachHandle();
    erpdb_close(handle);
    return 0;
}
