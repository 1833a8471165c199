// order_writer: another workstation of the ERP, as a process of its own. It
// opens the demo database through the database layer and writes orders onto
// one load without pause, each order with its item and its boxes in one
// transaction, until its standard input is closed.
//
//   order_writer FILE TEMPLATE_BOX LOAD BOXES WEIGHT PAUSE_MS
//
// Every order copies the order, item, box and lot entry of TEMPLATE_BOX;
// its BOXES boxes weigh WEIGHT each; PAUSE_MS between orders keeps the load
// to a size a report run reads quickly. On standard output: "handover N" (the
// hand-over rows this session sees when it starts), then the number of
// orders committed after each commit.
#include "db/connection.h"
#include "db/cursor.h"
#include "db/erp/demo_settings.h"
#include "db/sqlite/sqlite_engine.h"
#include "support/order_statements.h"

#include <sqlite3.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

void exec(sqlite3 *db, const std::string &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(text + " in " + sql);
    }
}

bool inputClosed()
{
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (::poll(&in, 1, 0) <= 0)
        return false;
    char buffer[64];
    return ::read(STDIN_FILENO, buffer, sizeof buffer) <= 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: order_writer FILE TEMPLATE_BOX LOAD BOXES WEIGHT PAUSE_MS\n");
        return 2;
    }
    try {
        const auto connection = erpdb::Connection::open(argv[1], erpdb::erp::demo::managerUser,
                                                        erpdb::erp::demo::managerPassword);
        const long long templateBox = std::atoll(argv[2]);
        const long long load = std::atoll(argv[3]);
        const int boxes = std::atoi(argv[4]);
        const double weight = std::atof(argv[5]);
        const int pauseMs = std::atoi(argv[6]);

        {
            const auto handOver = connection->openCursor(
                "select count(*) from kelda.kelda_session where name like '*BDE*%'");
            handOver->next();
            std::printf("handover %lld\n", static_cast<long long>(handOver->asDouble(0)));
            std::fflush(stdout);
        }
        connection->execute("INSERT INTO kelda.kelda_session (name, c_value, n_value) VALUES "
                            "('*BDE*LANGUAGE', '2', 1)");

        sqlite3 *db = erpdb::sqliteHandle(*connection);
        for (long long n = 1; !inputClosed(); ++n) {
            exec(db, "BEGIN IMMEDIATE");
            try {
                exec(db, orderStatements(n, templateBox, load, boxes, weight));
                exec(db, "COMMIT");
            } catch (...) {
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
            std::printf("%lld\n", n);
            std::fflush(stdout);
            ::usleep(static_cast<useconds_t>(pauseMs) * 1000);
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "order_writer: %s\n", error.what());
        return 1;
    }
    return 0;
}
