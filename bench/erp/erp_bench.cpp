// Measures `erpdb create` at a million boxes (time and file size) and the
// shipping report's analytical and synthetic base texts on that file, for one
// load and for one month of one company, with the plan SQLite chose for each.
#include "db/datetime.h"
#include "db/erp/demo_data.h"
#include "db/erp/demo_settings.h"
#include "db/erp/oracle_runner.h"
#include "db/erp/report_texts.h"
#include "db/oracle/translator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

using namespace erpdb;
using erp::test::readSql;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

struct Query {
    std::string name;
    std::string sql;
    std::map<std::string, Variant> params;
};

Query report(const std::string &base, bool synthetic, const std::string &filterFile,
             std::map<std::string, Variant> params, const std::string &name)
{
    std::string sql = readSql("shipping/sql/" + base) + "\n" + readSql("shipping/sql/" + filterFile)
                      + "\n" + readSql("shipping/sql/fecha_consulta_interna.sql");
    for (const char *tail :
         synthetic ? std::vector<const char *>{"sintetico_group_by.sql", "sintetico_order_by.sql"}
                   : std::vector<const char *>{"analitico_group_by.sql", "analitico_order_by.sql"})
        sql += "\n" + readSql(std::string("shipping/sql/") + tail);
    params["EMPRESA"] = Variant(1.0);
    if (synthetic)
        params["QUEBRA"] = Variant(0.0);
    return {name, sql, params};
}

std::map<std::string, SqlType> parameterTypes(const Query &q)
{
    std::map<std::string, SqlType> types;
    for (const auto &[name, value] : q.params)
        types[name] = value.type() == Variant::Type::DateTime ? SqlType::Date
                      : value.isNumeric()                     ? SqlType::Number
                                                              : SqlType::Text;
    return types;
}

void bindAll(sqlite3_stmt *stmt, const oracle::SqliteStatement &statement, const Query &q)
{
    for (std::size_t i = 0; i < statement.parameters.size(); ++i) {
        const Variant &v = q.params.at(statement.parameters[i]);
        const int index = static_cast<int>(i + 1);
        if (v.type() == Variant::Type::DateTime) {
            const std::string iso = toIsoText(fromDayCount(v.toDateTime()));
            sqlite3_bind_text(stmt, index, iso.c_str(), -1, SQLITE_TRANSIENT);
        } else if (v.isNumeric()) {
            sqlite3_bind_double(stmt, index, v.toDouble());
        } else {
            sqlite3_bind_text(stmt, index, v.toString().c_str(), -1, SQLITE_TRANSIENT);
        }
    }
}

void printPlan(sqlite3 *db, const oracle::SqliteStatement &statement, const Query &q)
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + statement.sql).c_str(), -1, &stmt, nullptr);
    bindAll(stmt, statement, q);
    bool boxScan = false;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const std::string detail = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3));
        std::printf("    %s\n", detail.c_str());
        if (detail.rfind("SCAN IPL", 0) == 0
            || detail.rfind("SCAN KELDA_VEN.ITEM_PEDIDO_LOTE", 0) == 0)
            boxScan = true;
    }
    sqlite3_finalize(stmt);
    std::printf("    full scan of the box table: %s\n", boxScan ? "YES" : "no");
}

// Translation once (the database layer caches it per text), then five runs
// of the SQLite statement: prepare, bind, step through every row.
void timeQuery(erp::test::OracleRunner &runner, const Query &q)
{
    auto start = Clock::now();
    const auto translation =
        oracle::translate(q.sql, parameterTypes(q), oracle::SqliteCatalog(runner.db()));
    const double translateMs = seconds(start) * 1000;
    const auto &statement = translation.statements.front();
    std::vector<double> runs, cpu;
    std::size_t rows = 0;
    for (int i = 0; i < 5; ++i) {
        start = Clock::now();
        const std::clock_t cpuStart = std::clock();
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(runner.db(), statement.sql.c_str(), -1, &stmt, nullptr);
        bindAll(stmt, statement, q);
        rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            ++rows;
        sqlite3_finalize(stmt);
        runs.push_back(seconds(start) * 1000);
        cpu.push_back(1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC);
    }
    std::sort(runs.begin(), runs.end());
    std::sort(cpu.begin(), cpu.end());
    // CPU time as well: on a shared machine the wall time also counts waiting.
    std::printf("%-24s %7zu rows  median %8.1f ms wall, %8.1f ms CPU  (wall min %.1f, max %.1f "
                "of 5 runs; translation %.1f ms)\n",
                q.name.c_str(), rows, runs[2], cpu[2], runs.front(), runs.back(), translateMs);
    printPlan(runner.db(), statement, q);
}

} // namespace

int main(int argc, char **argv)
{
    std::string path = (std::filesystem::temp_directory_path() / "erp_bench.db").string();
    std::int64_t boxes = 1000000;
    bool reuse = false; // --reuse: time the queries on an existing file
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--boxes" && i + 1 < argc)
            boxes = std::stoll(argv[++i]);
        else if (arg == "--reuse")
            reuse = true;
        else
            path = arg;
    }
    if (!reuse) {
        std::filesystem::remove(path);
        const auto start = Clock::now();
        erp::createDemoDatabase(path, {boxes, 1, erp::PasswordCost::Interactive});
        std::printf("erpdb create --boxes %lld: %.1f s, %.1f MB (%s)\n\n",
                    static_cast<long long>(boxes), seconds(start),
                    static_cast<double>(std::filesystem::file_size(path)) / 1e6, path.c_str());
    }

    erp::test::OracleRunner runner(path, erp::demo::managerUser);
    runner.run(readSql("host/sql/set_nls_parameters.sql"));
    const auto pick = runner.run(R"(SELECT MAX(SEQUENCIAL_ROMANEIO) ROM, MAX(DATA) ULTIMA
                                      FROM KELDA_VEN.ROMANEIO WHERE CODIGO_EMPRESA = 1)");
    const double load = pick.at(0, "ROM").toDouble();
    const double last = Variant(pick.at(0, "ULTIMA").toString()).toDateTime();
    const double monthEnd = std::floor(last) + 0.99999, monthStart = std::floor(last) - 30;
    std::printf("company 1, load %.0f; month %s to %s\n\n", load,
                Variant::fromDateTime(monthStart).toString().c_str(),
                Variant::fromDateTime(monthEnd).toString().c_str());
    const std::map<std::string, Variant> oneLoad = {{"SEQ_ROM", Variant(load)}};
    const std::map<std::string, Variant> oneMonth = {
        {"DT_FATURA_INI", Variant::fromDateTime(monthStart)},
        {"DT_FATURA_FIM", Variant::fromDateTime(monthEnd)}};
    const std::vector<Query> queries = {
        report("expedicao_analitico.sql", false, "filtro_romaneio.sql", oneLoad,
               "analytical, one load"),
        report("expedicao_sintetico.sql", true, "filtro_romaneio.sql", oneLoad,
               "synthetic, one load"),
        report("expedicao_analitico.sql", false, "filtro_faturamento.sql", oneMonth,
               "analytical, one month"),
        report("expedicao_sintetico.sql", true, "filtro_faturamento.sql", oneMonth,
               "synthetic, one month"),
    };
    for (const auto &q : queries)
        timeQuery(runner, q);
    return 0;
}
