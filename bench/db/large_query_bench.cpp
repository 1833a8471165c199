// A query over a large table run through the layer (translation, binding,
// forward-only cursor, values as Variants with DATE columns as date-times)
// against the same query in plain SQLite on the same file.
//
// The baseline is plain SQLite's typed reads: the same statement on a
// connection opened as the layer opens its own (no per-call mutex), each
// column read once with the accessor of its stored type (sqlite3_column_int64,
// sqlite3_column_text with its length, sqlite3_column_double), dates left as
// their text. The layer is measured twice: with its typed reads (dates turned
// into day counts) and with every value read as a Variant.
//
// usage: large_query_bench [ROWS] [FILE]   (defaults: 1000000 rows, a temp file)
#include "db/connection.h"
#include "db/cursor.h"
#include "db/server_hooks.h"
#include "support/measure.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// CPU time of this thread: on a shared machine it is far steadier than wall
// time, and the work measured here is all on this thread.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Best of several interleaved rounds, as the machine may be busy.
constexpr int rounds = 5;
constexpr double aimOverheadPercent = 20;
constexpr double aimVariantRatio = 1.3;

void exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error);
        std::exit(1);
    }
}

// Boxes with a number, a date and a weight, stored as the ERP stores them.
void createTable(const std::string &path, long rows)
{
    std::filesystem::remove(path);
    sqlite3 *db = nullptr;
    sqlite3_open(path.c_str(), &db);
    exec(db, "PRAGMA journal_mode=OFF");
    exec(db, "CREATE TABLE \"KELDA_VEN.CAIXA_BENCH\" (ID NUMBER PRIMARY KEY, NUMERO "
             "VARCHAR2(20), DATA DATE, PESO NUMBER)");
    exec(db, "BEGIN");
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO \"KELDA_VEN.CAIXA_BENCH\" VALUES (?1, ?2, ?3, ?4)", -1,
                       &insert, nullptr);
    char number[32], date[32];
    for (long i = 1; i <= rows; ++i) {
        std::snprintf(number, sizeof number, "CX%010ld", i * 7919 % 1000003);
        std::snprintf(date, sizeof date, "2026-%02ld-%02ld %02ld:%02ld:00", i % 12 + 1, i % 28 + 1,
                      i % 24, i % 60);
        sqlite3_bind_int64(insert, 1, i);
        sqlite3_bind_text(insert, 2, number, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 4, static_cast<double>(i % 40000) / 1000.0);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

struct Result {
    double seconds;
    long rows;
    double checksum;
};

Result plain(const std::string &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    const double start = cpuSeconds();
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT ID, NUMERO, DATA, PESO FROM \"KELDA_VEN.CAIXA_BENCH\" "
                       "WHERE PESO > ?1 ORDER BY ID",
                       -1, &statement, nullptr);
    sqlite3_bind_double(statement, 1, 0.5);
    Result r{0, 0, 0};
    while (sqlite3_step(statement) == SQLITE_ROW) {
        r.checksum += static_cast<double>(sqlite3_column_int64(statement, 0));
        for (int column : {1, 2}) {
            r.checksum += sqlite3_column_text(statement, column) ? 1 : 0;
            r.checksum += sqlite3_column_bytes(statement, column);
        }
        r.checksum += sqlite3_column_double(statement, 3);
        ++r.rows;
    }
    sqlite3_finalize(statement);
    r.seconds = cpuSeconds() - start;
    sqlite3_close(db);
    return r;
}

// Reads through the layer, with typed reads (as a report reads a long result)
// or with every value as a Variant.
Result layer(const std::string &path, bool variants)
{
    const auto connection = erpdb::Connection::open(path, "bench", "");
    const double start = cpuSeconds();
    const erpdb::ParamValues params{{"PESO", {erpdb::SqlType::Number, erpdb::Variant(0.5)}}};
    const auto cursor = connection->openCursor(
        "SELECT ID, NUMERO, DATA, PESO FROM KELDA_VEN.CAIXA_BENCH WHERE PESO > :PESO ORDER BY ID",
        params);
    Result r{0, 0, 0};
    while (cursor->next()) {
        if (variants) {
            r.checksum += cursor->value(0).toDouble();
            const erpdb::Variant number = cursor->value(1);
            r.checksum += static_cast<double>(number.isNull() ? 0 : 1);
            r.checksum += cursor->value(2).toDateTime() > 0 ? 1 : 0;
            r.checksum += cursor->value(3).toDouble();
        } else {
            r.checksum += cursor->asDouble(0);
            r.checksum += static_cast<double>(cursor->text(1).size());
            r.checksum += cursor->asDateTime(2) > 0 ? 1 : 0;
            r.checksum += cursor->asDouble(3);
        }
        ++r.rows;
    }
    r.seconds = cpuSeconds() - start;
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const std::string path =
        argc > 2 ? argv[2]
                 : (std::filesystem::temp_directory_path()
                    / ("erpdb_large_query_bench_" + std::to_string(getpid()) + ".db"))
                       .string();
    // The layer alone is measured: no ERP users, no session tables.
    erpdb::installServerHooks({});
    std::printf("creating %ld rows in %s\n", rows, path.c_str());
    createTable(path, rows);

    double bestPlain = 1e300, bestTyped = 1e300, bestVariants = 1e300;
    Result p{}, l{};
    try {
        for (int i = 0; i < rounds; ++i) {
            p = plain(path);
            l = layer(path, false);
            bestPlain = std::min(bestPlain, p.seconds);
            bestTyped = std::min(bestTyped, l.seconds);
            bestVariants = std::min(bestVariants, layer(path, true).seconds);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        std::filesystem::remove(path);
        return 1;
    }
    if (argc <= 2)
        std::filesystem::remove(path);
    const double overhead = (bestTyped / bestPlain - 1) * 100;
    std::printf("rows read: plain %ld, layer %ld%s\n", p.rows, l.rows,
                p.rows == l.rows ? "" : "  (DIFFERENT)");
    std::printf("CPU time, best of %d rounds\n", rounds);
    std::printf("plain SQLite                   %8.3f s\n", bestPlain);
    std::printf("through layer, typed reads     %8.3f s  (%+.1f%%)\n", bestTyped, overhead);
    std::printf("through layer, Variant values  %8.3f s  (%+.1f%%)\n", bestVariants,
                (bestVariants / bestPlain - 1) * 100);
    std::printf("overhead of typed reads %.1f%%; aim at most %.0f%%: %s\n", overhead,
                aimOverheadPercent, overhead <= aimOverheadPercent ? "met" : "missed");
    const double variantRatio = bestVariants / bestPlain;
    std::printf("Variant reads %.2fx plain SQLite's typed reads; aim at most %.1fx: %s\n",
                variantRatio, aimVariantRatio, variantRatio <= aimVariantRatio ? "met" : "missed");
    bench::measure("large query, typed reads through the layer", bestTyped, bestPlain, "s",
                   bestPlain * (1 + aimOverheadPercent / 100), "within 1.2x of plain SQLite");
    bench::measure("large query, Variant reads through the layer", bestVariants, bestPlain, "s",
                   bestPlain * aimVariantRatio, "within 1.3x of typed SQLite reads");
    return p.rows == l.rows ? 0 : 1;
}
