// Translation time per statement: the shipping report's detail statement on
// each of its six base texts (one load, closed with the report type's
// grouping and ordering lines, as the run assembles it).
//
// First against an in-memory ERP schema with one catalog reused (the
// dialect alone); then in a live connection on a demo ERP file, as the
// window meets it: a miss (a text not translated before on the connection),
// the first miss of a new connection, and a hit (a text taken from the
// connection's cache). Besides, a miss made with a new catalog each time,
// as the connection did before it kept one.
//
// usage: translation_bench [FILE]   (default: a small demo database in a temp folder)
#include "db/connection.h"
#include "db/erp/demo_data.h"
#include "db/erp/demo_settings.h"
#include "db/erp/sqlite/schema.h"
#include "db/oracle/translator.h"
#include "db/sqlite/sqlite_catalog.h"
#include "db/sqlite/sqlite_engine.h"
#include "shipping/run_assembly.h"
#include "support/measure.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using shipping::FilterRow;

namespace {

struct BaseChoice {
    shipping::ReportType type;
    const char *mode; // the company's order-entry filter: "R" region, else team
    bool traceability;
};

constexpr BaseChoice baseTexts[] = {
    {shipping::ReportType::Analitico, "R", false}, {shipping::ReportType::Analitico, "", false},
    {shipping::ReportType::Sintetico, "R", false}, {shipping::ReportType::Sintetico, "", false},
    {shipping::ReportType::Sintetico, "R", true},  {shipping::ReportType::Sintetico, "", true},
};

struct Statement {
    std::string name;
    long lines = 0;
    std::string sql;
    std::map<std::string, erpdb::SqlType> types;
};

erpdb::SqlType sqlType(shipping::ParamType type)
{
    switch (type) {
    case shipping::ParamType::Float: return erpdb::SqlType::Number;
    case shipping::ParamType::String: return erpdb::SqlType::Text;
    default: return erpdb::SqlType::Date;
    }
}

std::vector<Statement> statements()
{
    std::vector<Statement> out;
    for (const BaseChoice &choice : baseTexts) {
        shipping::FilterState state;
        state.empresa = 1;
        state.filtroDigitacaoPedido = QString::fromLatin1(choice.mode);
        state.tipo = choice.type;
        state.codRastreabilidade = choice.traceability;
        state.code(FilterRow::Romaneio) = {true, 1, {}};
        const shipping::RunPlan plan = shipping::assembleRun(state).plan;
        Statement s{
            plan.base->name, static_cast<long>(plan.detail.lines.size()), plan.detail.text(), {}};
        for (const auto &p : plan.detail.params)
            s.types[p.name] = sqlType(p.type);
        out.push_back(std::move(s));
    }
    return out;
}

// CPU time of this thread: steadier than wall time on a shared machine.
double cpuMicroseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Each kind of translation of a statement is repeated for about this long.
constexpr auto measureTime = std::chrono::milliseconds(400);
constexpr double aimMicroseconds = 1000;
constexpr double missAimMicroseconds = 300;

struct Timing {
    double median = 0;
    double min = 0;
    std::size_t runs = 0;
};

// The median, as a busy machine stretches a few runs a lot. `work` gets the
// number of the run, so that each run can translate a text of its own.
Timing timeRuns(const std::function<void(long)> &work)
{
    std::vector<double> times;
    const auto start = std::chrono::steady_clock::now();
    for (long run = 0; std::chrono::steady_clock::now() - start < measureTime; ++run) {
        const double t0 = cpuMicroseconds();
        work(run);
        times.push_back(cpuMicroseconds() - t0);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front(), times.size()};
}

// The same statement as a text the connection has not translated yet: a
// comment line of its own changes the text, not the translation.
std::string unseen(const std::string &sql, long run)
{
    return sql + "\n-- " + std::to_string(run);
}

std::shared_ptr<erpdb::Connection> openDemo(const std::string &path)
{
    return erpdb::Connection::open(path, erpdb::erp::demo::managerUser,
                                   erpdb::erp::demo::managerPassword);
}

} // namespace

int main(int argc, char **argv)
{
    const bool ownFile = argc <= 1;
    const std::string path =
        ownFile ? (std::filesystem::temp_directory_path()
                   / ("erpdb_translation_bench_" + std::to_string(getpid()) + ".db"))
                      .string()
                : argv[1];
    if (ownFile) {
        erpdb::erp::DemoOptions options;
        options.boxes = 2000; // translation does not read rows
        options.passwordCost = erpdb::erp::PasswordCost::Minimum;
        erpdb::erp::createDemoDatabase(path, options);
    }
    auto removeOwnFile = [&] {
        if (ownFile)
            std::filesystem::remove(path);
    };

    sqlite3 *memory = nullptr;
    sqlite3_open(":memory:", &memory);
    erpdb::erp::createSchema(memory);
    const erpdb::SqliteCatalog memoryCatalog(memory);

    int failures = 0;
    double worst = 0, worstMiss = 0, worstMissBaseline = 0, worstHit = 0, worstFirst = 0;
    std::printf("CPU time per translation, median of runs (us); live connection on %s\n",
                path.c_str());
    std::printf("%-36s %5s %9s %9s %9s %9s %9s %7s\n", "statement", "lines", "in-memory",
                "live miss", "1st miss", "new catlg", "live hit", "runs");
    try {
        const auto connection = openDemo(path);
        for (const Statement &s : statements()) {
            try {
                erpdb::oracle::translate(s.sql, s.types, memoryCatalog,
                                         erpdb::EngineKind::Sqlite); // warm-up, and a check
                connection->translate(s.sql, s.types);
            } catch (const std::exception &e) {
                std::printf("%-36s %5ld  fails: %s\n", s.name.c_str(), s.lines, e.what());
                ++failures;
                continue;
            }
            const Timing dialect = timeRuns([&](long) {
                erpdb::oracle::translate(s.sql, s.types, memoryCatalog, erpdb::EngineKind::Sqlite);
            });
            const Timing miss =
                timeRuns([&](long run) { connection->translate(unseen(s.sql, run), s.types); });
            const Timing hit = timeRuns([&](long) { connection->translate(s.sql, s.types); });
            const Timing newCatalog = timeRuns([&](long) {
                erpdb::oracle::translate(s.sql, s.types,
                                         erpdb::SqliteCatalog(erpdb::sqliteHandle(*connection)),
                                         erpdb::EngineKind::Sqlite);
            });
            // The first translation of a connection reads the tables' columns.
            std::vector<double> firsts;
            for (int i = 0; i < 15; ++i) {
                const auto fresh = openDemo(path);
                const double t0 = cpuMicroseconds();
                fresh->translate(s.sql, s.types);
                firsts.push_back(cpuMicroseconds() - t0);
            }
            std::sort(firsts.begin(), firsts.end());
            const double first = firsts[firsts.size() / 2];

            worst = std::max(worst, dialect.median);
            if (miss.median > worstMiss) {
                worstMiss = miss.median;
                worstMissBaseline = dialect.median;
            }
            worstHit = std::max(worstHit, hit.median);
            worstFirst = std::max(worstFirst, first);
            std::printf("%-36s %5ld %9.1f %9.1f %9.1f %9.1f %9.2f %7zu\n", s.name.c_str(), s.lines,
                        dialect.median, miss.median, first, newCatalog.median, hit.median,
                        miss.runs);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        removeOwnFile();
        return 1;
    }
    sqlite3_close(memory);
    removeOwnFile();
    if (failures) {
        std::printf("not all statements translate\n");
        return 1;
    }
    std::printf("slowest median in memory %.1f us; aim below %.0f us: %s\n", worst, aimMicroseconds,
                worst < aimMicroseconds ? "met" : "missed");
    std::printf("slowest miss in a live connection %.1f us; aim below %.0f us: %s\n", worstMiss,
                missAimMicroseconds, worstMiss < missAimMicroseconds ? "met" : "missed");
    bench::measure("translation, dialect alone (slowest base text)", worst, bench::none, "us",
                   aimMicroseconds, "under 1 ms");
    // The dialect alone on an in-memory schema is what a miss cannot go below.
    bench::measure("translation miss, live connection (slowest base text)", worstMiss,
                   worstMissBaseline, "us", missAimMicroseconds, "under 0.3 ms");
    bench::measure("translation, first of a connection (slowest base text)", worstFirst,
                   worstMissBaseline, "us", bench::none, "");
    bench::measure("translation hit, live connection (slowest base text)", worstHit, bench::none,
                   "us", bench::none, "");
    return 0;
}
