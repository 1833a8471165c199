// Measures `erpdb create` at a million boxes (time and file size) and the
// shipping report's runs on that file, analytical and synthetic, for one load
// and for one month of one company: the query assembly, then the detail and
// the slaughter summary opened through the database layer, beside SQLite
// alone stepping the same translated statements and reading every column.
// Last, the plan SQLite chooses for the detail and summary statements of
// each of the six base texts, for one load and for one month, with the
// automatic indexes SQLite builds for them: a plan that scans the box table
// makes the benchmark fail (exit status 1). With `--small FILE` (a smaller
// demo file, 100,000 boxes), one load on both files, interleaved: one load
// should cost about the same however long the history (the outer-joined
// CCO view as the translator writes it, and as a derived table for
// comparison). Query times are CPU time of the thread.
#include "db/database.h"
#include "db/datetime.h"
#include "db/erp/demo_data.h"
#include "db/erp/demo_settings.h"
#include "db/erp/oracle_runner.h"
#include "db/erp/report_texts.h"
#include "db/erpdb.h"
#include "db/oracle/translator.h"
#include "db/query.h"
#include "platform/core/date_format.h"
#include "shipping/run_assembly.h"

#include "db/sqlite/sqlite_catalog.h"
#include "support/cpu_clock.h"
#include "support/measure.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

using shipping::FilterRow;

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

std::map<std::string, SqlType> parameterTypes(const Query &q)
{
    std::map<std::string, SqlType> types;
    for (const auto &[name, value] : q.params)
        types[name] = value.type() == Variant::Type::DateTime ? SqlType::Date
                      : value.isNumeric()                     ? SqlType::Number
                                                              : SqlType::Text;
    return types;
}

void bindAll(sqlite3_stmt *stmt, const oracle::TargetStatement &statement, const Query &q)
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

// The names the box table goes by in a translated statement: its own and
// its aliases.
std::vector<std::string> boxTableNames(const std::string &sql)
{
    std::vector<std::string> names{"KELDA_VEN.ITEM_PEDIDO_LOTE"};
    static const std::regex alias(R"re("KELDA_VEN\.ITEM_PEDIDO_LOTE"\s+(?:AS\s+)?"?(\w+))re",
                                  std::regex::icase);
    for (std::sregex_iterator it(sql.begin(), sql.end(), alias), end; it != end; ++it) {
        const std::string name = (*it)[1];
        if (name != "ON" && name != "WHERE" && name != "JOIN" && name != "LEFT" && name != "INNER")
            names.push_back(name);
    }
    return names;
}

struct PlanCheck {
    int boxScans = 0;
    int tableScans = 0; // of any table, the box table included
    int automaticIndexes = 0;
};

// The table a plan line scans whole ("SCAN PED", "SCAN Q USING INDEX ..."),
// or empty: a derived table's rows (a co-routine or a materialised
// subquery, named by an earlier line), a constant row or a search.
std::string scannedTable(const std::string &detail, const std::set<std::string> &derived)
{
    if (detail.rfind("SCAN ", 0) != 0)
        return {};
    const std::string name = detail.substr(5, detail.find(' ', 5) - 5);
    if (name.empty() || name.front() == '(' || name == "CONSTANT" || derived.count(name))
        return {};
    return name;
}

// Prints SQLite's plan for the statement with the run's parameters; counts
// the scans of the box table and the automatic indexes.
PlanCheck printPlan(sqlite3 *db, const oracle::TargetStatement &statement, const Query &q)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + statement.sql).c_str(), -1, &stmt, nullptr)
        != SQLITE_OK) {
        std::fprintf(stderr, "no plan for %s: %s\n", q.name.c_str(), sqlite3_errmsg(db));
        std::exit(1);
    }
    bindAll(stmt, statement, q);
    const std::vector<std::string> boxNames = boxTableNames(statement.sql);
    PlanCheck check;
    std::set<std::string> derived;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const std::string detail = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3));
        for (const char *prefix : {"CO-ROUTINE ", "MATERIALIZE "})
            if (detail.rfind(prefix, 0) == 0)
                derived.insert(detail.substr(std::strlen(prefix)));
        const std::string table = scannedTable(detail, derived);
        const bool boxScan =
            !table.empty() && std::find(boxNames.begin(), boxNames.end(), table) != boxNames.end();
        const bool automatic = detail.find("AUTOMATIC") != std::string::npos;
        check.boxScans += boxScan;
        check.tableScans += !table.empty();
        check.automaticIndexes += automatic;
        std::printf("    %s%s\n", detail.c_str(),
                    boxScan          ? "   <- SCANS THE BOX TABLE"
                    : !table.empty() ? "   <- scans a whole table"
                    : automatic      ? "   <- automatic index"
                                     : "");
    }
    sqlite3_finalize(stmt);
    return check;
}

constexpr int runs = 5;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// SQLite alone: prepare, bind, step through every row reading every column.
double sqliteMs(sqlite3 *db, const oracle::TargetStatement &statement, const Query &q,
                std::size_t &rows)
{
    const double start = bench::cpuMs();
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, statement.sql.c_str(), -1, &stmt, nullptr);
    bindAll(stmt, statement, q);
    rows = 0;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c)
            sqlite3_column_value(stmt, c);
        ++rows;
    }
    sqlite3_finalize(stmt);
    return bench::cpuMs() - start;
}

// The database layer: the statement and typed parameters set on a query,
// opened (every row read), as the report's datasets are.
double layerMs(const shipping::Statement &statement, std::size_t &rows)
{
    const double start = bench::cpuMs();
    erpdb::Query query;
    query.setDatabaseName("Data_Base");
    statement.applyTo(query);
    query.open();
    rows = static_cast<std::size_t>(query.recordCount());
    return bench::cpuMs() - start;
}

struct Run {
    std::string name;
    shipping::FilterState state;
};

// One run: assembly, then detail and summary through the layer, then the
// same translated statements on SQLite alone; medians of five, after one
// warm-up that also fills the layer's translation cache.
void timeRun(erp::test::OracleRunner &runner, const Run &run)
{
    std::vector<double> assembly, layer, alone, detailLayer, detailAlone;
    shipping::RunPlan plan;
    std::size_t detailRows = 0, summaryRows = 0;
    std::vector<Query> queries;
    std::vector<oracle::TargetStatement> statements;
    for (int i = 0; i <= runs; ++i) {
        double start = bench::cpuMs();
        plan = shipping::assembleRun(run.state).plan;
        const double assembled = bench::cpuMs() - start;
        const double detail = layerMs(plan.detail, detailRows);
        const double opened = detail + layerMs(plan.summary, summaryRows);
        if (queries.empty()) {
            for (const shipping::Statement *s : {&plan.detail, &plan.summary}) {
                Query q{run.name, s->text(), s->values()};
                statements.push_back(oracle::translate(q.sql, parameterTypes(q),
                                                       SqliteCatalog(runner.db()),
                                                       EngineKind::Sqlite)
                                         .statements.front());
                queries.push_back(std::move(q));
            }
        }
        std::size_t rows = 0;
        const double sqliteDetail = sqliteMs(runner.db(), statements[0], queries[0], rows);
        const double sqlite = sqliteDetail + sqliteMs(runner.db(), statements[1], queries[1], rows);
        if (i == 0)
            continue;
        assembly.push_back(assembled);
        layer.push_back(assembled + opened);
        alone.push_back(sqlite);
        detailLayer.push_back(detail);
        detailAlone.push_back(sqliteDetail);
    }
    const double layerMedian = median(layer), sqliteMedian = median(alone);
    std::printf("%-22s %7zu rows, %5zu lots  assembly %5.2f ms  assembly+layer %7.1f ms  "
                "SQLite alone %7.1f ms  ratio %.2f (detail alone: %.1f / %.1f ms, ratio %.2f)\n",
                run.name.c_str(), detailRows, summaryRows, median(assembly), layerMedian,
                sqliteMedian, layerMedian / sqliteMedian, median(detailLayer), median(detailAlone),
                median(detailLayer) / median(detailAlone));
    bench::measure(run.name + ": detail and summary read through the layer", layerMedian,
                   sqliteMedian, "ms", bench::none, "");
}

// One load's detail and summary statements of a file, translated for SQLite
// as the product does and with the CCO view left a derived table.
struct LoadStatements {
    std::vector<Query> queries;
    std::vector<oracle::TargetStatement> flat, derived;
};

LoadStatements loadStatements(erp::test::OracleRunner &runner, shipping::ReportType type)
{
    const auto pick = runner.run(
        "SELECT MAX(SEQUENCIAL_ROMANEIO) ROM FROM KELDA_VEN.ROMANEIO WHERE CODIGO_EMPRESA = 1");
    shipping::FilterState state;
    state.empresa = 1;
    state.filtroDigitacaoPedido = QStringLiteral("R");
    state.tipo = type;
    state.code(FilterRow::Romaneio) = {true, pick.at(0, "ROM").toDouble(), {}};
    const shipping::RunPlan plan = shipping::assembleRun(state).plan;
    LoadStatements load;
    for (const shipping::Statement *s : {&plan.detail, &plan.summary}) {
        Query q{"one load", s->text(), s->values()};
        const SqliteCatalog catalog(runner.db());
        auto translated = [&](bool flatten) {
            return oracle::translate(q.sql, parameterTypes(q), catalog, EngineKind::Sqlite,
                                     oracle::Rewrites{flatten})
                .statements.front();
        };
        load.flat.push_back(translated(true));
        load.derived.push_back(translated(false));
        load.queries.push_back(std::move(q));
    }
    return load;
}

// One load on the large file against one load on the small one, each with
// the view as written and as a derived table, interleaved round by round.
void timeHistory(erp::test::OracleRunner &large, erp::test::OracleRunner &small,
                 const std::string &largeName, const std::string &smallName)
{
    for (auto type : {shipping::ReportType::Analitico, shipping::ReportType::Sintetico}) {
        const char *kind = type == shipping::ReportType::Analitico ? "analytical" : "synthetic";
        const LoadStatements onLarge = loadStatements(large, type);
        const LoadStatements onSmall = loadStatements(small, type);
        std::vector<double> times[2][2]; // [derived?][large?]
        for (int i = 0; i <= runs; ++i) {
            for (int derived = 0; derived < 2; ++derived) {
                for (int big = 0; big < 2; ++big) {
                    erp::test::OracleRunner &runner = big ? large : small;
                    const LoadStatements &load = big ? onLarge : onSmall;
                    const auto &statements = derived ? load.derived : load.flat;
                    std::size_t rows = 0;
                    double ms = 0;
                    for (std::size_t s = 0; s < statements.size(); ++s)
                        ms += sqliteMs(runner.db(), statements[s], load.queries[s], rows);
                    if (i > 0)
                        times[derived][big].push_back(ms);
                }
            }
        }
        const double flatSmall = median(times[0][0]), flatLarge = median(times[0][1]);
        const double derivedSmall = median(times[1][0]), derivedLarge = median(times[1][1]);
        std::printf("%s, one load, SQLite alone: %.1f ms on %s, %.1f ms on %s (ratio %.2f); "
                    "the CCO view as a derived table: %.1f / %.1f ms (ratio %.2f)\n",
                    kind, flatLarge, largeName.c_str(), flatSmall, smallName.c_str(),
                    flatLarge / flatSmall, derivedLarge, derivedSmall, derivedLarge / derivedSmall);
        const std::string name =
            std::string(kind) + ", one load: " + largeName + " against " + smallName;
        bench::measure(name, flatLarge, flatSmall, "ms", 1.3 * flatSmall,
                       "within 1.3x: one load does not grow with the history");
        bench::measure(name + ", CCO view as a derived table", derivedLarge, derivedSmall, "ms",
                       bench::none, "the translation before the view was flattened");
    }
}

// The plans of one run's detail and summary statements.
PlanCheck checkPlans(sqlite3 *db, const std::string &name, const shipping::FilterState &state)
{
    const shipping::RunPlan plan = shipping::assembleRun(state).plan;
    PlanCheck total;
    for (const auto &[what, statement] :
         {std::pair{"detail", &plan.detail}, std::pair{"summary", &plan.summary}}) {
        const Query q{name + ", " + what, statement->text(), statement->values()};
        const auto translated =
            oracle::translate(q.sql, parameterTypes(q), SqliteCatalog(db), EngineKind::Sqlite)
                .statements.front();
        std::printf("  %s (%s):\n", q.name.c_str(), plan.base->name);
        const PlanCheck check = printPlan(db, translated, q);
        total.boxScans += check.boxScans;
        total.tableScans += check.tableScans;
        total.automaticIndexes += check.automaticIndexes;
    }
    return total;
}

} // namespace

int main(int argc, char **argv)
{
    std::string path = (std::filesystem::temp_directory_path() / "erp_bench.db").string();
    std::int64_t boxes = 1000000;
    bool reuse = false; // --reuse: time the queries on an existing file
    std::string small;  // --small FILE: one load there against one load here
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--boxes" && i + 1 < argc)
            boxes = std::stoll(argv[++i]);
        else if (arg == "--small" && i + 1 < argc)
            small = argv[++i];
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
    const double loadNumber = pick.at(0, "ROM").toDouble();
    const double last = Variant(pick.at(0, "ULTIMA").toString()).toDateTime();
    const double monthStart = std::floor(last) - 30;
    std::printf("company 1, load %.0f; billed %s to %s\n\n", loadNumber,
                Variant::fromDateTime(monthStart).toString().c_str(),
                Variant::fromDateTime(std::floor(last)).toString().c_str());
    // The layer's own connection to the same file, prepared as the host does.
    char *error = nullptr;
    erpdb_conn *handle =
        erpdb_open(path.c_str(), erp::demo::managerUser, erp::demo::managerPassword, &error);
    if (!handle) {
        std::printf("cannot open %s: %s\n", path.c_str(), error);
        return 1;
    }
    erpdb_exec(handle, "BEGIN KELDA.SET_NLS_PARAMETERS; END;", &error);
    erpdb::Database database("Data_Base");
    database.attachHandle(handle);

    const auto state = [](shipping::ReportType type) {
        shipping::FilterState s;
        s.empresa = 1;
        s.filtroDigitacaoPedido = QStringLiteral("R");
        s.tipo = type;
        return s;
    };
    std::vector<Run> plans;
    for (auto type : {shipping::ReportType::Analitico, shipping::ReportType::Sintetico}) {
        const char *kind = type == shipping::ReportType::Analitico ? "analytical" : "synthetic";
        Run load{std::string(kind) + ", one load", state(type)};
        load.state.code(FilterRow::Romaneio) = {true, loadNumber, {}};
        Run month{std::string(kind) + ", one month", state(type)};
        month.state.dates(FilterRow::Faturamento) = {true, ui::dayCountToDateTime(monthStart),
                                                     ui::dayCountToDateTime(std::floor(last))};
        plans.push_back(std::move(load));
        plans.push_back(std::move(month));
    }
    for (const auto &run : plans)
        timeRun(runner, run);
    if (!small.empty()) {
        erp::test::OracleRunner smallRunner(small, erp::demo::managerUser);
        smallRunner.run(readSql("host/sql/set_nls_parameters.sql"));
        timeHistory(runner, smallRunner, std::filesystem::path(path).filename().string(),
                    std::filesystem::path(small).filename().string());
    }

    // Every base text: the report type, the company's order-entry filter
    // (by region or by team) and, in the synthetic report, the traceability
    // code instead of the validity.
    struct BaseChoice {
        shipping::ReportType type;
        const char *mode;
        bool traceability;
    };
    const BaseChoice bases[] = {
        {shipping::ReportType::Analitico, "R", false}, {shipping::ReportType::Analitico, "", false},
        {shipping::ReportType::Sintetico, "R", false}, {shipping::ReportType::Sintetico, "", false},
        {shipping::ReportType::Sintetico, "R", true},  {shipping::ReportType::Sintetico, "", true},
    };
    std::printf("\nquery plans, every base text, one load and one month:\n");
    PlanCheck all;
    for (const BaseChoice &base : bases) {
        shipping::FilterState s = state(base.type);
        s.filtroDigitacaoPedido = QString::fromLatin1(base.mode);
        s.codRastreabilidade = base.traceability;
        const std::string name =
            std::string(base.type == shipping::ReportType::Analitico ? "analytical" : "synthetic")
            + (*base.mode ? ", by region" : ", by team")
            + (base.traceability ? ", traceability" : "");
        shipping::FilterState load = s;
        load.code(FilterRow::Romaneio) = {true, loadNumber, {}};
        shipping::FilterState month = s;
        month.dates(FilterRow::Faturamento) = {true, ui::dayCountToDateTime(monthStart),
                                               ui::dayCountToDateTime(std::floor(last))};
        for (const auto &[when, runState] : {std::pair{"one load", &load}, {"one month", &month}}) {
            const PlanCheck check = checkPlans(runner.db(), name + ", " + when, *runState);
            all.boxScans += check.boxScans;
            all.tableScans += check.tableScans;
            all.automaticIndexes += check.automaticIndexes;
        }
    }
    std::printf("scans of the box table: %d; of any whole table: %d; automatic indexes: %d\n",
                all.boxScans, all.tableScans, all.automaticIndexes);
    bench::measure("query plans: scans of the box table", all.boxScans, bench::none, "plans", 0,
                   "none: every base text finds its boxes by index");
    // A whole table read for one load grows with the history, however few
    // rows the load has.
    bench::measure("query plans: scans of any whole table", all.tableScans, bench::none, "scans", 0,
                   "none: every table a plan reads is searched by index");
    bench::measure("query plans: automatic indexes built", all.automaticIndexes, bench::none,
                   "plans", bench::none, "");
    database.detachHandle();
    erpdb_close(handle);
    return all.boxScans == 0 ? 0 : 1;
}
