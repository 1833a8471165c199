// Reading a large result from the PostgreSQL server: our statements (pages
// through a server cursor, every value typed as the layer reads it) against
// libpq alone taking the whole result in one piece, the way a plain client
// would. Wall time and the process's peak memory growth of each.
//
//   ERPDB_BENCH_PG_URI=postgresql://... pg_read_bench [ROWS]
#include "support/measure.h"

#include "db/postgresql/pg_session.h"
#include "db/postgresql/pg_statement.h"

#include <libpq-fe.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace {

// The shape of a report's detail row: a key, an amount, a date, a text.
std::string query(long rows)
{
    return "select n, n * 0.01, timestamp '2024-01-01' + n * interval '1 second', "
           "'Caixa ' || n from generate_series(1, "
           + std::to_string(rows) + ") n";
}

// Peak resident memory since the last reset, in MiB.
double peakMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    }
    return 0;
}

double residentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    }
    return 0;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// CPU time of this thread: the client's own cost, which the server's work
// and the machine's other load do not blur.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

struct Run {
    double ms = 0;
    double cpuMs = 0;
    double growthMiB = 0;
    long rows = 0;
};

template <typename F> Run measured(F &&read)
{
    resetPeak();
    const double before = residentMiB();
    const auto started = std::chrono::steady_clock::now();
    const double cpuStarted = threadCpuMs();
    Run run;
    run.rows = read();
    run.cpuMs = threadCpuMs() - cpuStarted;
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                 .count();
    run.growthMiB = peakMiB() - before;
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    const char *uri = std::getenv("ERPDB_BENCH_PG_URI");
    if (!uri) {
        std::fprintf(stderr, "pg_read_bench: ERPDB_BENCH_PG_URI names no server\n");
        return 2;
    }
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const std::string sql = query(rows);

    // The server's first run of the query (plan, buffers) counts for neither.
    PGconn *plain = PQconnectdb(uri);
    PQclear(PQexec(plain, query(10000).c_str()));

    auto session = erpdb::postgresql::Session::open(uri, "", "");
    const Run ours = measured([&] {
        auto statement = session->prepare(sql);
        long read = 0;
        double sum = 0;
        while (statement->next()) {
            for (int c = 0; c < statement->columnCount(); ++c)
                sum += statement->value(c).isNull() ? 0 : 1;
            ++read;
        }
        return sum > 0 ? read : 0;
    });

    const Run libpq = measured([&] {
        PGresult *result = PQexec(plain, sql.c_str());
        long read = PQntuples(result);
        std::size_t bytes = 0;
        for (long r = 0; r < read; ++r) {
            for (int c = 0; c < PQnfields(result); ++c)
                bytes += static_cast<std::size_t>(PQgetlength(result, static_cast<int>(r), c));
        }
        PQclear(result);
        return bytes > 0 ? read : 0;
    });
    PQfinish(plain);

    if (ours.rows != rows || libpq.rows != rows) {
        std::fprintf(stderr, "pg_read_bench: read %ld and %ld rows of %ld\n", ours.rows, libpq.rows,
                     rows);
        return 1;
    }
    std::printf("%ld rows: paged %.0f ms (client CPU %.0f ms), peak +%.1f MiB; libpq whole "
                "result %.0f ms (client CPU %.0f ms), peak +%.1f MiB\n",
                rows, ours.ms, ours.cpuMs, ours.growthMiB, libpq.ms, libpq.cpuMs, libpq.growthMiB);
    bench::measure("PostgreSQL read in pages (client CPU)", ours.cpuMs, libpq.cpuMs, "ms",
                   bench::none, "baseline: libpq alone, whole result at once");
    bench::measure("PostgreSQL read in pages (wall)", ours.ms, libpq.ms, "ms", bench::none,
                   "baseline: libpq alone, whole result at once");
    // Pages of a thousand rows: a few hundred KiB whatever the result's size.
    bench::measure("PostgreSQL read in pages (peak memory growth)", ours.growthMiB, libpq.growthMiB,
                   "MiB", 16, "flat: under 16 MiB for any number of rows");
    return 0;
}
