// Translation time per statement, before caching: the shipping report's
// detail statement on each of its six base texts (one load, closed with the
// report type's grouping and ordering lines, as the run assembles it),
// translated against an ERP schema many times.
#include "db/erp/demo_data.h"
#include "db/oracle/translator.h"
#include "shipping/run_assembly.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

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

erpdb::SqlType sqlType(shipping::ParamType type)
{
    switch (type) {
    case shipping::ParamType::Float: return erpdb::SqlType::Number;
    case shipping::ParamType::String: return erpdb::SqlType::Text;
    default: return erpdb::SqlType::Date;
    }
}

// Each statement is translated for about this long.
// CPU time of this thread: steadier than wall time on a shared machine.
double cpuMicroseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

constexpr auto measureTime = std::chrono::milliseconds(500);
constexpr double aimMicroseconds = 1000;

} // namespace

int main()
{
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    erpdb::erp::createSchema(db);
    const erpdb::oracle::SqliteCatalog catalog(db);

    std::printf("CPU time per translation\n");
    std::printf("%-36s %6s %10s %10s %8s\n", "statement", "lines", "median us", "min us", "runs");
    int failures = 0;
    double worst = 0;
    for (const BaseChoice &choice : baseTexts) {
        shipping::FilterState state;
        state.empresa = 1;
        state.filtroDigitacaoPedido = QString::fromLatin1(choice.mode);
        state.tipo = choice.type;
        state.codRastreabilidade = choice.traceability;
        state.romaneio = {true, 1, {}};
        const shipping::RunPlan plan = shipping::assembleRun(state).plan;
        const char *name = plan.base->name;
        const std::string sql = plan.detail.text();
        std::map<std::string, erpdb::SqlType> types;
        for (const auto &p : plan.detail.params)
            types[p.name] = sqlType(p.type);
        const long lines = static_cast<long>(plan.detail.lines.size());
        try {
            erpdb::oracle::translate(sql, types, catalog); // warm-up, and a check
        } catch (const std::exception &e) {
            std::printf("%-36s %6ld  fails: %s\n", name, lines, e.what());
            ++failures;
            continue;
        }
        std::vector<double> times;
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < measureTime) {
            const double t0 = cpuMicroseconds();
            const auto translation = erpdb::oracle::translate(sql, types, catalog);
            times.push_back(cpuMicroseconds() - t0);
        }
        // The median, as a busy machine stretches a few runs a lot.
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        worst = std::max(worst, median);
        std::printf("%-36s %6ld %10.1f %10.1f %8zu\n", name, lines, median, times.front(),
                    times.size());
    }
    std::printf("slowest median %.1f us; aim below %.0f us: %s\n", worst, aimMicroseconds,
                failures ? "not all statements translate"
                         : (worst < aimMicroseconds ? "met" : "missed"));
    sqlite3_close(db);
    return failures ? 1 : 0;
}
