// expedicao-report on PostgreSQL, as a clerk runs it (a process to a PDF), for
// one load and one month of company 1: against libpq alone running the same
// detail statement (the layer's PostgreSQL translation, in a session prepared
// as the layer prepares it, every row read), and against expedicao-report on
// the embedded file of the same demo data. Wall times, medians of interleaved
// rounds: the server's work is in another process, so the CPU time of ours
// would leave it out.
//
//   pg_report_row FILE EXPEDICAO_REPORT --boxes N [--rounds N]
//
// FILE is the embedded demo of N boxes (seed 1); the server is the one of
// ERPDB_BENCH_PG_URI (an administrator's URI on its database "postgres", as
// scripts/bench starts it), where the same demo is loaded into the database
// erp_report_row_N when it is missing.
#include "support/measure.h"

#include "shipping/run_assembly.h"

#include "db/connection.h"
#include "db/cursor.h"
#include "db/datetime.h"
#include "db/erp/demo_settings.h"
#include "db/erp/postgresql/server_load.h"
#include "db/number_text.h"
#include "platform/core/date_format.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <libpq-fe.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

using erpdb::erp::demo::managerPassword;
using erpdb::erp::demo::managerUser;
using shipping::FilterRow;

// Takes its values by copy, so the sort leaves the caller's vector in measuring order. With an
// even count it gives the upper of the two middle values: for 4 values it reads index 2, the third
// smallest. The vector must not be empty; main keeps rounds at 1 or more, so each list has at
// least one entry.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One filter told twice: state builds the statement that libpq runs, options go on the command
// line of the report. The two have to select the same rows, or the times compared are of different
// work.
struct Case {
    std::string name;
    shipping::FilterState state;
    QStringList options; // expedicao-report's for the same run
};

// A libpq session prepared as the layer prepares one: the dialect's
// functions, the ERP role, the session's date format and company.
class LibpqSession {
public:
    // The constructor leaves the session ready for readAll: connected, functions loaded, role and
    // company set. Any step that fails throws.
    explicit LibpqSession(const std::string &uri)
    {
        // The last argument of PQconnectdbParams, 1, lets "dbname" hold a whole URI. Keywords that
        // follow it override what the URI says, so user and password have to stand after dbname.
        const char *keys[] = {"dbname", "user", "password", nullptr};
        const std::string user = "gerente";
        const char *values[] = {uri.c_str(), user.c_str(), managerPassword, nullptr};
        m_connection = PQconnectdbParams(keys, values, 1);
        if (PQstatus(m_connection) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(m_connection));
        // The whole script goes to the server in one PQexec, which accepts several statements in a
        // string. If the file cannot be opened the text stays empty, PQexec answers
        // PGRES_EMPTY_QUERY, and run throws on that.
        std::ifstream builtins(PG_BUILTINS_SQL);
        std::stringstream text;
        text << builtins.rdbuf();
        run(text.str());
        // The role changes only after the script above has run under the login user. SET ROLE
        // without LOCAL lasts for the session, so it still holds when readAll is called. The
        // company set here, 1, has to agree with --company in reportMs and with base.empresa in
        // main.
        run("SET ROLE kelda_user; SELECT kelda.prepara_sessao(); "
            "SELECT kelda.set_nls_parameters(); SELECT kelda.pkg_kelda__set_empresa(1)");
    }
    ~LibpqSession() { PQfinish(m_connection); }
    // The object owns its connection and closes it in the destructor; a copy would close the same
    // PGconn a second time.
    LibpqSession(const LibpqSession &) = delete;
    LibpqSession &operator=(const LibpqSession &) = delete;

    // Runs the statement with its values as text and reads every row; the
    // rows read.
    int readAll(const std::string &sql, const std::vector<std::string> &values,
                const std::vector<bool> &nulls)
    {
        // The pointers borrow the buffers of values, which must stay unchanged until the call
        // returns. A null pointer is how libpq sends SQL NULL, so an empty text and a NULL remain
        // different. nulls needs an entry for each value.
        std::vector<const char *> pointers;
        for (std::size_t i = 0; i < values.size(); ++i)
            pointers.push_back(nulls[i] ? nullptr : values[i].c_str());
        // No parameter types are given, so the server infers them from the statement. The final 0
        // asks for results as text. PQexecParams returns once the complete result is in our
        // memory, so the transfer of the rows is part of the time measured.
        PGresult *result = PQexecParams(m_connection, sql.c_str(), int(pointers.size()), nullptr,
                                        pointers.data(), nullptr, nullptr, 0);
        if (PQresultStatus(result) != PGRES_TUPLES_OK) {
            // The message lives inside the result, so it is copied before PQclear frees it.
            const std::string message = PQresultErrorMessage(result);
            PQclear(result);
            throw std::runtime_error(message);
        }
        int rows = PQntuples(result);
        // Every value touched, as a reader of the rows does.
        std::size_t bytes = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < PQnfields(result); ++c)
                bytes += std::string_view(PQgetvalue(result, r, c)).size();
        PQclear(result);
        // Using the byte count in the answer keeps the reading loop from being dropped as work
        // without effect. NULLs count as empty text, so a result holding nothing but NULLs and
        // empty texts answers 0.
        return bytes > 0 ? rows : 0;
    }

private:
    // For statements whose rows do not matter. PQexec hands back only the last result of a string
    // of several statements, and a failing statement ends the string, so checking this one status
    // covers them all.
    void run(const std::string &sql)
    {
        PGresult *result = PQexec(m_connection, sql.c_str());
        const auto status = PQresultStatus(result);
        const std::string message = PQresultErrorMessage(result);
        PQclear(result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            throw std::runtime_error(message);
    }

    PGconn *m_connection = nullptr;
};

// One run of expedicao-report to a PDF; its wall time in ms.
double reportMs(const QString &tool, const QString &database, const QStringList &options,
                const QString &pdf)
{
    QProcess process;
    auto environment = QProcessEnvironment::systemEnvironment();
    // The password travels in the environment, not among the arguments, and the offscreen platform
    // lets the report draw without a display.
    environment.insert("EXPEDICAO_PASSWORD", managerPassword);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    // The clock starts before the process does, so the time holds everything a clerk waits for,
    // from the program's start to its exit.
    QElapsedTimer timer;
    timer.start();
    process.start(tool, QStringList{"--db", database, "--user", managerUser, "--company", "1",
                                    "--quiet", "--pdf", pdf}
                            + options);
    // -1 waits without limit; the default of 30 seconds could give up on a long report and leave a
    // time that means nothing.
    process.waitForFinished(-1);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    // A crash or a nonzero exit code stops the whole benchmark with the tool's own error text, so
    // such a run's time does not enter the medians.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("expedicao-report failed on " + database.toStdString() + ": "
                                 + process.readAllStandardError().toStdString());
    return ms;
}

// The administrator's URI on another database of its server.
std::string onDatabase(const std::string &admin, const std::string &database)
{
    const auto at = admin.find("///postgres?");
    if (at == std::string::npos)
        throw std::runtime_error("ERPDB_BENCH_PG_URI: expected postgresql:///postgres?...");
    return admin.substr(0, at) + "///" + database + "?" + admin.substr(at + 12);
}

// The same URI without the administrator's name and password file.
std::string withoutAdmin(std::string uri)
{
    // Each parameter is cut from its "&" up to the next one. When it is the last, find gives npos
    // and the huge count erases to the end: "?host=/s&user=a&passfile=/p" ends as "?host=/s". A
    // key standing directly after the "?" does not match and stays.
    for (const char *key : {"&user=", "&passfile="}) {
        const auto at = uri.find(key);
        if (at != std::string::npos)
            uri.erase(at, uri.find('&', at + 1) - at);
    }
    return uri;
}

// Opens a connection of its own for one command and sends it outside any transaction block, which
// CREATE DATABASE requires.
void adminCommand(const std::string &uri, const std::string &sql)
{
    PGconn *connection = PQconnectdb(uri.c_str());
    PGresult *result = PQexec(connection, sql.c_str());
    const bool ok =
        PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    // The error is taken from the connection because a failed connection gives a null result,
    // which PQresultStatus reports as a fatal error. It is copied before PQfinish frees it.
    const std::string message = PQerrorMessage(connection);
    PQclear(result);
    PQfinish(connection);
    if (!ok)
        throw std::runtime_error(message);
}

// Looks the name up as the catalogue stores it. CREATE DATABASE folds an unquoted name to lower
// case, so the comparison holds because main builds its name in lower case. When the connection
// fails the null result counts as zero rows and the answer is false.
bool databaseExists(const std::string &admin, const std::string &database)
{
    PGconn *connection = PQconnectdb(admin.c_str());
    const char *values[] = {database.c_str()};
    PGresult *result = PQexecParams(connection, "SELECT 1 FROM pg_database WHERE datname = $1", 1,
                                    nullptr, values, nullptr, nullptr, 0);
    const bool found = PQntuples(result) == 1;
    PQclear(result);
    PQfinish(connection);
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::string file;
    QString tool;
    long long boxes = 0;
    int rounds = 3;
    // The i + 1 < argc tests keep an option at the end from reading past the arguments. The first
    // argument that is no option is FILE, the next one the tool.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--boxes" && i + 1 < argc)
            boxes = std::atoll(argv[++i]);
        else if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (file.empty())
            file = arg;
        else
            tool = QString::fromLocal8Bit(argv[i]);
    }
    const char *admin = std::getenv("ERPDB_BENCH_PG_URI");
    if (file.empty() || tool.isEmpty() || boxes <= 0) {
        std::fprintf(stderr, "usage: pg_report_row FILE EXPEDICAO_REPORT --boxes N [--rounds N]\n");
        return 2;
    }
    // Having no server is not an error: the exit code is 0. Wrong arguments are reported first,
    // with 2, whether or not there is a server.
    if (!admin) {
        std::printf("no PostgreSQL server (ERPDB_BENCH_PG_URI): nothing measured\n");
        return 0;
    }
    try {
        // The box count is part of the name, so demos of several sizes can stay on one server and
        // be used again by later runs. Nothing compares N with the boxes in FILE; the caller has
        // to give the matching number.
        const std::string database = "erp_report_row_" + std::to_string(boxes);
        const std::string adminUri = onDatabase(admin, database);
        if (!databaseExists(admin, database)) {
            // template0 accepts an encoding other than that of the server's default template, so
            // the demo is UTF-8 on any cluster.
            adminCommand(admin, "CREATE DATABASE " + database
                                    + " ENCODING 'UTF8' TEMPLATE "
                                      "template0");
            QElapsedTimer timer;
            timer.start();
            erpdb::erp::pg::loadDemoIntoServer(adminUri,
                                               {boxes, 1, erpdb::erp::PasswordCost::Minimum});
            std::printf("demo ERP of %lld boxes loaded onto the server: %.1f s\n", boxes,
                        double(timer.nsecsElapsed()) / 1e9);
        }
        // Creating and loading need the administrator's URI; from here on both the layer and libpq
        // connect as the ERP's manager.
        const std::string uri = withoutAdmin(adminUri);
        // The load and month that shipping_run_bench takes.
        const auto server = erpdb::Connection::open(uri, managerUser, managerPassword);
        server->execute("SET ROLE KELDA_USER");
        server->execute("BEGIN KELDA.SET_NLS_PARAMETERS; END;");
        // The two maxima are independent: the latest date need not be that of the highest load. An
        // aggregate without GROUP BY gives exactly one row, so a single next() is enough.
        auto pick = server->openCursor("SELECT MAX(SEQUENCIAL_ROMANEIO) ROM, MAX(DATA) ULTIMA "
                                       "FROM KELDA_VEN.ROMANEIO WHERE CODIGO_EMPRESA = 1");
        pick->next();
        const double load = pick->asDouble(0);
        // Dates are day counts with the time as a fraction; floor keeps the day, so 46000.75
        // becomes 46000.
        const double last = std::floor(pick->asDateTime(1));
        pick.reset();

        shipping::FilterState base;
        base.empresa = 1;
        base.empresaRazaoSocial = QStringLiteral("( 01) EMPRESA 1");
        base.filtroDigitacaoPedido = QStringLiteral("R");
        base.tipo = shipping::ReportType::Analitico;
        // Goes through an integer because QString::number of a double keeps six digits: 1234567
        // would be written as 1.23457e+06.
        const QString loadText = QString::number(qlonglong(load));
        Case oneLoad{"one load", base, {"--romaneio", loadText}};
        oneLoad.state.code(FilterRow::Romaneio) = {true, load, {}};
        Case month{"one month", base, {}};
        // With a last day of 46000 the range runs from 45970 to 46000. Both ends are whole days,
        // so writing them as dd/MM/yyyy for the command line loses nothing that state still has.
        const QDateTime from = ui::dayCountToDateTime(last - 30);
        const QDateTime to = ui::dayCountToDateTime(last);
        month.state.dates(FilterRow::Faturamento) = {true, from, to};
        month.options = {"--faturamento",
                         from.toString("dd/MM/yyyy") + "," + to.toString("dd/MM/yyyy")};

        // Opened once, ahead of the rounds, so connecting and preparing are not in libpq's times,
        // while each report process pays for its own start and connection.
        LibpqSession libpq(uri);
        const QString pdf = QStringLiteral("/tmp/pg_report_row-%1.pdf").arg(getpid());
        std::printf("company 1, load %s, month billed %s to %s; medians of %d rounds, wall\n",
                    loadText.toStdString().c_str(),
                    from.toString("dd/MM/yyyy").toStdString().c_str(),
                    to.toString("dd/MM/yyyy").toStdString().c_str(), rounds);
        for (const Case &c : {oneLoad, month}) {
            const shipping::Statement detail = shipping::assembleRun(c.state).plan.detail;
            // The translator is told the type of each bind value: dates and numbers by name,
            // everything else as text.
            std::map<std::string, erpdb::SqlType> types;
            const auto values = detail.values();
            for (const auto &[name, value] : values)
                types[name] = value.type() == erpdb::Variant::Type::DateTime ? erpdb::SqlType::Date
                              : value.isNumeric() ? erpdb::SqlType::Number
                                                  : erpdb::SqlType::Text;
            const auto translation = server->translate(detail.text(), types);
            // A reference into translation, which therefore has to live until the last round of
            // this case.
            const erpdb::oracle::TargetStatement &statement = translation->statements.front();
            std::vector<std::string> texts;
            std::vector<bool> nulls;
            // Follows the parameter order of the translated statement, not that of the map, since
            // libpq binds by position. A null also gets a text, so that texts and nulls keep the
            // same indexes; readAll ignores that text.
            for (const std::string &name : statement.parameters) {
                const erpdb::Variant &value = values.at(name);
                nulls.push_back(value.isNull());
                if (value.type() == erpdb::Variant::Type::DateTime)
                    texts.push_back(erpdb::toIsoText(erpdb::fromDayCount(value.toDateTime())));
                else if (value.isNumeric())
                    texts.push_back(erpdb::decimal::shortest(value.toDouble()));
                else
                    texts.push_back(value.toString());
            }
            std::vector<double> alone, onServer, onFile;
            int rows = 0;
            // Runs rounds + 1 times and drops the first: 3 rounds make 4 passes, and the median is
            // index 1 of the 3 kept. Taking the three measurements in turn within a pass spreads a
            // slow spell of the machine over all of them.
            for (int round = 0; round <= rounds; ++round) {
                QElapsedTimer timer;
                timer.start();
                rows = libpq.readAll(statement.sql, texts, nulls);
                const double libpqMs = double(timer.nsecsElapsed()) / 1e6;
                const double serverMs = reportMs(tool, QString::fromStdString(uri), c.options, pdf);
                const double fileMs = reportMs(tool, QString::fromStdString(file), c.options, pdf);
                if (round == 0)
                    continue; // warm-up
                alone.push_back(libpqMs);
                onServer.push_back(serverMs);
                onFile.push_back(fileMs);
            }
            std::printf("%s (%d detail rows): expedicao-report on PostgreSQL %.0f ms, libpq "
                        "alone %.0f ms, expedicao-report on the file %.0f ms\n",
                        c.name.c_str(), rows, median(onServer), median(alone), median(onFile));
            // bench::none stands where the spreadsheet benchmark passes its target: these figures
            // are recorded against a baseline without a limit.
            bench::measure("expedicao-report on PostgreSQL, " + c.name + " to PDF (wall)",
                           median(onServer), median(alone), "ms", bench::none,
                           "baseline: libpq alone reading every row of the same statement");
            bench::measure("expedicao-report on PostgreSQL vs the file, " + c.name + " (wall)",
                           median(onServer), median(onFile), "ms", bench::none,
                           "baseline: expedicao-report on the embedded file");
        }
        std::remove(pdf.toLocal8Bit().constData());
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "pg_report_row: %s\n", e.what());
        return 1;
    }
}
