// load_writer: a workstation of the ERP that keeps writing orders while the
// load test runs, each order with its item, boxes and lot entries in one
// transaction (the statements of the two-session test's writer).
//
//   load_writer TARGET TEMPLATE_BOX LOAD BOXES WEIGHT PAUSE_MS SECONDS INDEX
//
// TARGET is a database file (written as the demo manager through the
// database layer) or the administrator's URI of a server (the ERP's roles
// may not write business tables there). INDEX keeps the writers' keys
// apart. On standard output at the end: "COMMITS n" and "BUSY n" (commits
// that waited past the busy timeout and were given up).
#include "db/connection.h"
#include "db/erp/demo_settings.h"
#include "db/sqlite/sqlite_engine.h"
#include "support/order_statements.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

// Commits one order's statements; false when the database stayed busy.
using Commit = std::function<bool(const std::string &)>;

Commit fileWriter(const std::string &path, std::shared_ptr<erpdb::Connection> &keep)
{
    keep = erpdb::Connection::open(path, erpdb::erp::demo::managerUser,
                                   erpdb::erp::demo::managerPassword);
    sqlite3 *db = erpdb::sqliteHandle(*keep);
    return [db](const std::string &sql) {
        const std::string whole = "BEGIN IMMEDIATE;" + sql + "COMMIT;";
        char *error = nullptr;
        const int status = sqlite3_exec(db, whole.c_str(), nullptr, nullptr, &error);
        const std::string text = error ? error : "";
        sqlite3_free(error);
        if (status == SQLITE_OK)
            return true;
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (status == SQLITE_BUSY)
            return false;
        throw std::runtime_error(text);
    };
}

Commit serverWriter(const std::string &uri, PGconn *&connection)
{
    connection = PQconnectdb(uri.c_str());
    if (PQstatus(connection) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(connection));
    return [connection](const std::string &sql) {
        PGresult *result = PQexec(connection, ("BEGIN;" + sql + "COMMIT;").c_str());
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        const std::string text = PQerrorMessage(connection);
        PQclear(result);
        if (!ok) {
            PQclear(PQexec(connection, "ROLLBACK"));
            throw std::runtime_error(text);
        }
        return true;
    };
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 9) {
        std::fprintf(stderr, "usage: load_writer TARGET TEMPLATE_BOX LOAD BOXES WEIGHT PAUSE_MS "
                             "SECONDS INDEX\n");
        return 2;
    }
    const std::string target = argv[1];
    const long long templateBox = std::atoll(argv[2]);
    const long long load = std::atoll(argv[3]);
    const int boxes = std::atoi(argv[4]);
    const double weight = std::atof(argv[5]);
    const int pauseMs = std::atoi(argv[6]);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[7]));
    const long long first = std::atoll(argv[8]) * 1000000;
    const bool server =
        target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0;

    std::shared_ptr<erpdb::Connection> file;
    PGconn *connection = nullptr;
    long long commits = 0;
    long long busy = 0;
    try {
        const Commit commit = server ? serverWriter(target, connection) : fileWriter(target, file);
        for (long long n = first + 1; std::chrono::steady_clock::now() < deadline; ++n) {
            const std::string sql =
                orderStatements(n, templateBox, load, boxes, weight,
                                server ? OrderDialect::Server : OrderDialect::File);
            if (commit(sql))
                ++commits;
            else
                ++busy;
            ::usleep(static_cast<useconds_t>(pauseMs) * 1000);
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "load_writer: %s\n", error.what());
        std::printf("COMMITS %lld\nBUSY %lld\n", commits, busy);
        if (connection)
            PQfinish(connection);
        return 1;
    }
    std::printf("COMMITS %lld\nBUSY %lld\n", commits, busy);
    if (connection)
        PQfinish(connection);
    return 0;
}
