// Translation time per statement, before caching: each of the shipping
// report's base texts, closed with its report type's grouping and ordering
// lines, translated against an ERP schema many times.
//
// usage: translation_bench [DIR]   (DIR holds the base texts as .sql files)
#include "db/erp/demo_data.h"
#include "db/oracle/translator.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

constexpr const char *baseTexts[] = {
    "expedicao_analitico",        "expedicao_analitico_equipe", "expedicao_sintetico",
    "expedicao_sintetico_equipe", "expedicao_sintetico_rast",   "expedicao_sintetico_equipe_rast",
};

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

int main(int argc, char **argv)
{
    const std::filesystem::path dir = argc > 1 ? argv[1] : ERPDB_BASE_QUERY_DIR;
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    erpdb::erp::createSchema(db);
    const erpdb::oracle::SqliteCatalog catalog(db);
    const std::map<std::string, erpdb::SqlType> types{{"EMPRESA", erpdb::SqlType::Number},
                                                      {"QUEBRA", erpdb::SqlType::Number}};

    std::printf("CPU time per translation\n");
    std::printf("%-36s %6s %10s %10s %8s\n", "statement", "lines", "median us", "min us", "runs");
    int failures = 0;
    double worst = 0;
    for (const char *name : baseTexts) {
        const std::string base = readFile(dir / (std::string(name) + ".sql"));
        if (base.empty()) {
            std::printf("%-36s missing in %s\n", name, dir.c_str());
            ++failures;
            continue;
        }
        const bool analytical = std::string(name).find("analitico") != std::string::npos;
        // The report closes the inner query, groups and orders it.
        const std::string kind = analytical ? "analitico" : "sintetico";
        const std::string sql = base + "\n" + readFile(dir / "fecha_consulta_interna.sql") + "\n"
                                + readFile(dir / (kind + "_group_by.sql")) + "\n"
                                + readFile(dir / (kind + "_order_by.sql"));
        const long lines = std::count(sql.begin(), sql.end(), '\n');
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
