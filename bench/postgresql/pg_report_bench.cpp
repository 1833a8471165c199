// The shipping report's statements on PostgreSQL: the analytical and the
// synthetic report, for one load and for one month of one company, their
// detail and summary statements read to the last column of the last row
//   - through the database layer on PostgreSQL (translation cached, the
//     engine's cursor pages, every value read as the report reads it),
//   - the same translated text through libpq alone (prepared once, run with
//     the same values, the whole result at once, every value looked at),
//   - through the layer on the embedded SQLite file of the same demo data
//     (for the record).
// The demo ERP of BOXES boxes is loaded into a new database of the server
// (the PostgreSQL demo script piped into psql) and written to an SQLite file
// with the same seed. Medians of five runs after a warm-up; wall time and the
// client's CPU time.
//
//   ERPDB_BENCH_PG_URI=postgresql://... pg_report_bench [BOXES]
#include "support/cpu_clock.h"
#include "support/measure.h"

#include "db/connection.h"
#include "db/cursor.h"
#include "db/datetime.h"
#include "db/erp/demo_data.h"
#include "db/erp/demo_settings.h"
#include "db/erp/postgresql/demo_script.h"
#include "db/text_case.h"
#include "platform/core/date_format.h"
#include "shipping/run_assembly.h"

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace erpdb;
using shipping::FilterRow;
using Clock = std::chrono::steady_clock;

namespace {

// Compares the time and row count of the same statements along three paths that share one login
// and one set of demo data. run() first builds both databases from the same options, because the
// row counts are compared later, then opens the three sessions. The filters come from the data
// found on the server, and the layer's PostgreSQL connection translates each statement, so
// PlainClient depends on that connection for its text. Each round sends the work through timed()
// once per path, and medians of the kept rounds are reported. A difference in row counts ends in a
// non-zero exit status.
struct Times {
    double wallMs = 0;
    double cpuMs = 0;
};

// Takes its argument by value, so the sort leaves the caller's samples alone. Five samples give
// index 2, the true middle; an even number would give the upper of the two middle values. The
// vector must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Derives the SQL type of each parameter from its value. Dates are tested first, then numbers, and
// whatever remains is bound as text.
ParamValues bound(const std::map<std::string, Variant> &values)
{
    ParamValues params;
    for (const auto &[name, value] : values)
        params[name] = {value.type() == Variant::Type::DateTime ? SqlType::Date
                        : value.isNumeric()                     ? SqlType::Number
                                                                : SqlType::Text,
                        value};
    return params;
}

// Every row and column of a statement through the layer.
std::size_t readThroughLayer(Connection &connection, const shipping::Statement &statement)
{
    auto cursor = connection.openCursor(statement.text(), bound(statement.values()));
    std::size_t rows = 0;
    // Counting the non-null values makes the result depend on each value read. A result holding
    // nothing but nulls is therefore reported as 0 rows, which run() treats as a failure.
    std::size_t filled = 0;
    while (cursor->next()) {
        for (int c = 0; c < cursor->columnCount(); ++c)
            filled += cursor->value(c).isNull() ? 0 : 1;
        ++rows;
    }
    return filled > 0 ? rows : 0;
}

// A value as libpq's text parameter, as the engine sends it.
std::string wireText(const Variant &value)
{
    // The day count becomes ISO text, which the server reads without ambiguity under the DateStyle
    // set by PlainClient's constructor.
    if (value.type() == Variant::Type::DateTime)
        return toIsoText(fromDayCount(value.toDateTime()));
    if (value.type() == Variant::Type::Integer)
        return std::to_string(value.toInt());
    return value.toString();
}

// libpq alone: one connection prepared as the engine prepares its session
// (the dialect's functions, the ERP role, the date format), the translated
// statements prepared once.
class PlainClient {
public:
    // The order matters: the built-ins run before SET ROLE, so they are created with the rights of
    // the login and not those of the role. Any step that fails ends the process.
    PlainClient(const std::string &uri, const std::string &builtins)
    {
        m_connection = PQconnectdb(uri.c_str());
        // libpq hands back a connection object even when connecting fails, so success shows only
        // in the status, and the object still holds the error text for fail().
        if (PQstatus(m_connection) != CONNECTION_OK)
            fail("connect");
        run(builtins);
        run("SET ROLE kelda_user");
        // The last argument, false, keeps the setting for the whole session; true would drop it at
        // the end of this statement's transaction.
        run("SELECT set_config('erp.nls_date_format', 'DD/MM/YYYY', false)");
        run("SET DateStyle = 'ISO, YMD'");
    }
    ~PlainClient() { PQfinish(m_connection); }
    // The object owns its connection, and a copy would call PQfinish on it a second time.
    PlainClient(const PlainClient &) = delete;
    PlainClient &operator=(const PlainClient &) = delete;

    // Runs one translated statement and returns its row count, or 0 if no value holds a single
    // byte. The statement is prepared the first time its text is seen and reused by name
    // afterwards, so preparation falls into the warm-up round.
    std::size_t read(const oracle::TargetStatement &statement,
                     const std::map<std::string, Variant> &values)
    {
        auto [it, added] = m_prepared.emplace(statement.sql, "");
        if (added) {
            // The map already contains the new entry here, so the first statement is named plain1
            // and the second plain2. Entries are never removed, which keeps the names unique on
            // this connection.
            it->second = "plain" + std::to_string(m_prepared.size());
            // No parameter types are given, so the server infers them from the statement.
            PGresult *r =
                PQprepare(m_connection, it->second.c_str(), statement.sql.c_str(), 0, nullptr);
            check(r, "prepare");
        }
        std::vector<std::string> texts;
        // The translation's parameter list sets the order of the positional values; a name listed
        // twice is sent twice. A name without a value makes at() throw, which main() reports.
        for (const std::string &name : statement.parameters)
            texts.push_back(wireText(values.at(name)));
        // The pointers are collected only once texts is complete, since a growing vector moves its
        // strings and would leave earlier pointers dangling.
        std::vector<const char *> data;
        for (const auto &t : texts)
            data.push_back(t.c_str());
        // The two null arrays mean that all parameters are zero-terminated text, and the final 0
        // asks for the results as text too.
        PGresult *r =
            PQexecPrepared(m_connection, it->second.c_str(), static_cast<int>(data.size()),
                           data.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            check(r, "execute");
        const int rows = PQntuples(r);
        const int columns = PQnfields(r);
        std::size_t bytes = 0;
        for (int row = 0; row < rows; ++row)
            for (int c = 0; c < columns; ++c)
                bytes += PQgetisnull(r, row, c) ? 0 : std::strlen(PQgetvalue(r, row, c));
        // The values returned by PQgetvalue belong to the result, so it is released only after the
        // last one has been measured.
        PQclear(r);
        return bytes > 0 ? static_cast<std::size_t>(rows) : 0;
    }

private:
    void run(const std::string &sql) { check(PQexec(m_connection, sql.c_str()), sql.c_str()); }
    // Takes over the result and frees it, so callers must not clear it again. The status is read
    // before that. Commands such as SET and queries such as SELECT succeed with different codes,
    // and both are accepted.
    void check(PGresult *r, const char *what)
    {
        const ExecStatusType status = PQresultStatus(r);
        PQclear(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            fail(what);
    }
    // Leaves through std::exit, so neither main()'s catch nor the destructors of local objects
    // run.
    [[noreturn]] void fail(const char *what)
    {
        std::fprintf(stderr, "pg_report_bench: %s: %s\n", what, PQerrorMessage(m_connection));
        std::exit(1);
    }

    PGconn *m_connection = nullptr;
    std::map<std::string, std::string> m_prepared;
};

// Stores the work's row count in rows, replacing the previous one, and returns both durations. The
// braced return is evaluated left to right, so the wall clock is stopped before the CPU time is
// read.
template <typename F> Times timed(F &&work, std::size_t &rows)
{
    const auto started = Clock::now();
    const double cpu = bench::cpuMs();
    rows = work();
    return {std::chrono::duration<double, std::milli>(Clock::now() - started).count(),
            bench::cpuMs() - cpu};
}

// A connection of the layer as the host opens one: the ERP role, the
// company, the date format.
std::shared_ptr<Connection> openAsHost(const std::string &target)
{
    // The target alone decides the engine: run() passes a server URI for one connection and a file
    // path for the other, and the session setup is the same for both.
    auto connection = Connection::open(target, erp::demo::managerUser, erp::demo::managerPassword);
    connection->execute(std::string("SET ROLE KELDA_USER IDENTIFIED BY ")
                        + erp::demo::rolePassword);
    connection->execute("BEGIN KELDA.SET_NLS_PARAMETERS; END;");
    connection->session().nlsDateFormat = "DD/MM/YYYY";
    return connection;
}

// A file that cannot be opened gives an empty string and no error here. PlainClient then stops,
// because an empty query returns neither of the statuses that check() accepts.
std::string readFile(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

int run(int argc, char **argv);

// Exit status 2 means the server URI is missing or has the wrong form; 1 means a failed setup, an
// exception or differing row counts.
int main(int argc, char **argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "pg_report_bench: %s\n", e.what());
        return 1;
    }
}

int run(int argc, char **argv)
{
    const char *adminUri = std::getenv("ERPDB_BENCH_PG_URI");
    if (!adminUri) {
        std::fprintf(stderr, "pg_report_bench: ERPDB_BENCH_PG_URI names no server\n");
        return 2;
    }
    const std::int64_t boxes = argc > 1 ? std::atoll(argv[1]) : 100000;
    const std::string admin = adminUri;
    const auto dbAt = admin.find("///postgres?");
    if (dbAt == std::string::npos) {
        std::fprintf(stderr, "pg_report_bench: expected a URI of scripts/pg-cluster\n");
        return 2;
    }
    const std::string database = "erp_report_bench";
    const std::string adminErp =
        admin.substr(0, dbAt) + "///" + database + "?" + admin.substr(dbAt + 12);
    // The ERP's users log in with their own names and passwords.
    const std::string erpTarget = adminErp.substr(0, adminErp.find("&user="));

    // The same demo data on the server and in a file.
    const erp::DemoOptions options{boxes, 1, erp::PasswordCost::Minimum};
    {
        // This connection goes to the postgres database, since a database cannot be dropped while
        // a session is connected to it.
        PGconn *c = PQconnectdb(admin.c_str());
        // The result of the drop is not examined: if the old database survives, the CREATE below
        // fails on the existing name.
        PQclear(PQexec(c, ("DROP DATABASE IF EXISTS " + database).c_str()));
        // template0 allows an encoding that differs from the one of the server's default template.
        // The command is sent on its own because CREATE DATABASE cannot run inside a transaction
        // block.
        PGresult *r = PQexec(
            c, ("CREATE DATABASE " + database + " ENCODING 'UTF8' TEMPLATE template0").c_str());
        const bool made = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        PQfinish(c);
        if (!made) {
            std::fprintf(stderr, "pg_report_bench: cannot create the database\n");
            return 1;
        }
        // Without ON_ERROR_STOP psql would carry on after a failed statement and still exit with
        // 0. -X keeps a personal psqlrc out, and the quotes protect the URI's ? and & from the
        // shell.
        const std::string psql = "psql -X -q -v ON_ERROR_STOP=1 -d '" + adminErp + "' >/dev/null";
        std::FILE *pipe = popen(psql.c_str(), "w");
        erp::pg::writeDemoScript(pipe, options);
        // pclose waits for psql to finish, so the data is complete before any connection below is
        // opened.
        if (pclose(pipe) != 0) {
            std::fprintf(stderr, "pg_report_bench: the demo load failed\n");
            return 1;
        }
    }
    // The process id keeps the files of concurrent runs apart.
    const std::string file = (std::filesystem::temp_directory_path()
                              / ("pg_report_bench_" + std::to_string(::getpid()) + ".db"))
                                 .string();
    erp::createDemoDatabase(file, options);

    auto pg = openAsHost(erpTarget);
    auto sqlite = openAsHost(file);
    // The same login: the report's visibility rules read the session's user.
    PlainClient plain(erpTarget + "&user=" + lowerCase(erp::demo::managerUser)
                          + "&password=" + erp::demo::managerPassword,
                      readFile(ERPDB_PG_BUILTINS_SQL));

    // The two maxima are independent, so the highest load need not be the one with the latest
    // date. An aggregate without GROUP BY yields exactly one row, which is why next() is not
    // tested.
    auto pick = pg->openCursor("SELECT MAX(SEQUENCIAL_ROMANEIO) ROM, MAX(DATA) ULTIMA "
                               "FROM KELDA_VEN.ROMANEIO WHERE CODIGO_EMPRESA = 1");
    pick->next();
    const double loadNumber = pick->value(0).toDouble();
    const double last = pick->value(1).toDateTime();
    pick.reset();
    // floor drops the time of day: a last value of 46100.6 gives a month from 46070 to 46100.
    const double monthStart = std::floor(last) - 30;
    std::printf("%lld boxes; company 1, load %.0f; billed %s to %s\n",
                static_cast<long long>(boxes), loadNumber,
                Variant::fromDateTime(monthStart).toString().c_str(),
                Variant::fromDateTime(std::floor(last)).toString().c_str());

    struct Run {
        std::string name;
        shipping::FilterState state;
    };
    std::vector<Run> runs;
    // Gives four runs, one load and one month for each report type. Both start from a copy of s,
    // so a filter set on one does not reach the other.
    for (auto type : {shipping::ReportType::Analitico, shipping::ReportType::Sintetico}) {
        shipping::FilterState s;
        s.empresa = 1;
        s.filtroDigitacaoPedido = QStringLiteral("R");
        s.tipo = type;
        const char *kind = type == shipping::ReportType::Analitico ? "analytical" : "synthetic";
        Run load{std::string(kind) + ", one load", s};
        load.state.code(FilterRow::Romaneio) = {true, loadNumber, {}};
        Run month{std::string(kind) + ", one month", s};
        month.state.dates(FilterRow::Faturamento) = {true, ui::dayCountToDateTime(monthStart),
                                                     ui::dayCountToDateTime(std::floor(last))};
        runs.push_back(std::move(load));
        runs.push_back(std::move(month));
    }

    constexpr int rounds = 5;
    int failures = 0;
    for (const Run &run : runs) {
        const shipping::RunPlan plan = shipping::assembleRun(run.state).plan;
        // These pointers refer into plan, which therefore has to live as long as the rounds below.
        const shipping::Statement *statements[] = {&plan.detail, &plan.summary};
        std::vector<oracle::TargetStatement> translated;
        for (const auto *s : statements) {
            std::map<std::string, SqlType> types;
            // The bound after the colon is still the function; inside the loop the name means the
            // parameter. Using the same function as the layer's path gives the translation the
            // types that are bound there.
            for (const auto &[name, bound] : bound(s->values()))
                types[name] = bound.type;
            translated.push_back(pg->translate(s->text(), types)->statements.front());
            if (std::getenv("PG_REPORT_BENCH_SQL"))
                std::printf("%s\n", translated.back().sql.c_str());
        }
        std::vector<double> layerWall, layerCpu, plainWall, plainCpu, liteWall, liteCpu;
        std::size_t layerRows = 0, plainRows = 0, liteRows = 0;
        // Six passes are made and the first is discarded. The three paths take turns within each
        // pass, so a drift in the machine's speed affects them alike.
        for (int i = 0; i <= rounds; ++i) {
            const Times layer = timed(
                [&] {
                    std::size_t rows = 0;
                    for (const auto *s : statements)
                        rows += readThroughLayer(*pg, *s);
                    return rows;
                },
                layerRows);
            const Times alone = timed(
                [&] {
                    std::size_t rows = 0;
                    // The index pairs each translated text with the values of the statement it
                    // came from, so both lists must keep the same order.
                    for (std::size_t k = 0; k < translated.size(); ++k)
                        rows += plain.read(translated[k], statements[k]->values());
                    return rows;
                },
                plainRows);
            const Times lite = timed(
                [&] {
                    std::size_t rows = 0;
                    for (const auto *s : statements)
                        rows += readThroughLayer(*sqlite, *s);
                    return rows;
                },
                liteRows);
            if (i == 0)
                continue; // warm-up: plans, caches, translations
            layerWall.push_back(layer.wallMs);
            layerCpu.push_back(layer.cpuMs);
            plainWall.push_back(alone.wallMs);
            plainCpu.push_back(alone.cpuMs);
            liteWall.push_back(lite.wallMs);
            liteCpu.push_back(lite.cpuMs);
        }
        // The counts are those of the last round. Three equal zeros fail as well, since timings of
        // empty reports would say nothing.
        if (layerRows != plainRows || layerRows != liteRows || layerRows == 0) {
            std::fprintf(stderr, "%s: rows differ: layer %zu, libpq %zu, SQLite %zu\n",
                         run.name.c_str(), layerRows, plainRows, liteRows);
            // A mismatch is only counted, so the remaining runs are still measured.
            ++failures;
        }
        const double lw = median(layerWall), pw = median(plainWall), sw = median(liteWall);
        std::printf("%-22s %7zu rows  layer on PostgreSQL %8.1f ms (CPU %7.1f)  libpq alone "
                    "%8.1f ms (CPU %7.1f)  ratio %.2f  layer on SQLite %8.1f ms\n",
                    run.name.c_str(), layerRows, lw, median(layerCpu), pw, median(plainCpu),
                    lw / pw, sw);
        // The limit follows the libpq median: 50 ms there allows the layer 60 ms.
        bench::measure("PostgreSQL " + run.name + ": layer vs libpq alone (wall)", lw, pw, "ms",
                       1.2 * pw, "within 1.2x of the same translated text through libpq alone");
        bench::measure("PostgreSQL " + run.name + ": layer vs libpq alone (client CPU)",
                       median(layerCpu), median(plainCpu), "ms", bench::none,
                       "baseline: the same translated text through libpq alone");
        bench::measure("PostgreSQL " + run.name + ": layer on PostgreSQL vs on SQLite (wall)", lw,
                       sw, "ms", bench::none, "for the record: the layer on the embedded file");
    }

    // Many short statements: single-row look-ups, as the lookups and the
    // window's checks make them, where the round trips per statement count.
    {
        constexpr int lookups = 2000;
        const std::string text =
            "SELECT NOME FROM KELDA_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = :CODIGO";
        // The codes are read once from the server and used for all three paths. The look-ups cycle
        // through them, so with 300 codes look-up 300 takes the first again; at least one code is
        // needed for the modulo.
        std::vector<std::int64_t> codes;
        auto all = pg->openCursor("SELECT CODIGO_FUNCIONARIO FROM KELDA_RH.FUNCIONARIO");
        while (all->next())
            codes.push_back(all->value(0).toInt());
        all.reset();
        const auto translated =
            pg->translate(text, {{"CODIGO", SqlType::Number}})->statements.front();
        // Opens a new cursor for every call, so the cost of binding, executing and closing is part
        // of each look-up.
        auto lookup = [&](Connection &connection, int i) {
            auto cursor = connection.openCursor(
                text,
                {{"CODIGO",
                  {SqlType::Number, Variant(codes[static_cast<std::size_t>(i) % codes.size()])}}});
            std::size_t rows = 0;
            while (cursor->next())
                rows += cursor->value(0).isNull() ? 0 : 1;
            return rows;
        };
        std::vector<double> layerWall, plainWall, liteWall;
        for (int round = 0; round <= rounds; ++round) {
            std::size_t rows = 0;
            const Times layer = timed(
                [&] {
                    std::size_t n = 0;
                    for (int i = 0; i < lookups; ++i)
                        n += lookup(*pg, i);
                    return n;
                },
                rows);
            const Times alone = timed(
                [&] {
                    std::size_t n = 0;
                    for (int i = 0; i < lookups; ++i)
                        n += plain.read(
                            translated,
                            {{"CODIGO",
                              Variant(codes[static_cast<std::size_t>(i) % codes.size()])}});
                    return n;
                },
                rows);
            const Times lite = timed(
                [&] {
                    std::size_t n = 0;
                    for (int i = 0; i < lookups; ++i)
                        n += lookup(*sqlite, i);
                    return n;
                },
                rows);
            if (round == 0)
                continue;
            layerWall.push_back(layer.wallMs);
            plainWall.push_back(alone.wallMs);
            liteWall.push_back(lite.wallMs);
        }
        const double lw = median(layerWall), pw = median(plainWall);
        std::printf("%d single-row look-ups   layer on PostgreSQL %8.1f ms  libpq alone %8.1f ms  "
                    "ratio %.2f  layer on SQLite %8.1f ms\n",
                    lookups, lw, pw, lw / pw, median(liteWall));
        // The name spells out the number 2000 and has to change together with lookups.
        bench::measure("PostgreSQL 2000 single-row look-ups: layer vs libpq alone (wall)", lw, pw,
                       "ms", bench::none, "baseline: the same translated text through libpq alone");
    }

    // Both connections are closed before the SQLite file and its side files are deleted; remove()
    // does not mind if a side file is absent. The server's database stays until the next run drops
    // it.
    pg.reset();
    sqlite.reset();
    std::filesystem::remove(file);
    std::filesystem::remove(file + "-wal");
    std::filesystem::remove(file + "-shm");
    return failures ? 1 : 0;
}
