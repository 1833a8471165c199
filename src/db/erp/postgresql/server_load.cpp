#include "db/erp/postgresql/server_load.h"

#include "db/erp/postgresql/demo_script.h"

#include <libpq-fe.h>

#include <memory>
#include <stdexcept>

namespace erpdb::erp::pg {

namespace {

struct ConnectionCloser {
    void operator()(PGconn *connection) const { PQfinish(connection); }
};
struct ResultClearer {
    void operator()(PGresult *result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultClearer>;

class ServerTarget : public CopyTarget {
public:
    explicit ServerTarget(PGconn *connection) : m_connection(connection) {}

    void execute(std::string_view sql) override
    {
        // The simple query protocol: a text of several statements in one
        // round trip.
        const Result result(PQexec(m_connection, std::string(sql).c_str()));
        check(result.get(), PGRES_COMMAND_OK);
        drain();
    }

    void copy(const std::string &table, std::string_view rows) override
    {
        const Result start(PQexec(m_connection, ("COPY " + table + " FROM STDIN").c_str()));
        check(start.get(), PGRES_COPY_IN);
        if (PQputCopyData(m_connection, rows.data(), static_cast<int>(rows.size())) != 1
            || PQputCopyEnd(m_connection, nullptr) != 1)
            fail(PQerrorMessage(m_connection));
        const Result end(PQgetResult(m_connection));
        check(end.get(), PGRES_COMMAND_OK);
        drain();
    }

private:
    void check(PGresult *result, ExecStatusType wanted)
    {
        const ExecStatusType status = PQresultStatus(result);
        // A script's last statement may return rows (a SELECT of a DO-less
        // check): that is no failure.
        if (status == wanted || (wanted == PGRES_COMMAND_OK && status == PGRES_TUPLES_OK))
            return;
        fail(result ? PQresultErrorMessage(result) : PQerrorMessage(m_connection));
    }

    // The results left after the one read, up to the end of the command.
    void drain()
    {
        while (PGresult *rest = PQgetResult(m_connection))
            PQclear(rest);
    }

    [[noreturn]] static void fail(const char *message)
    {
        std::string text = message ? message : "the server gave no message";
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        throw std::runtime_error(text);
    }

    PGconn *m_connection;
};

} // namespace

void loadDemoIntoServer(const std::string &uri, const DemoOptions &options)
{
    const std::unique_ptr<PGconn, ConnectionCloser> connection(PQconnectdb(uri.c_str()));
    if (PQstatus(connection.get()) != CONNECTION_OK) {
        std::string text = PQerrorMessage(connection.get());
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        throw std::runtime_error(text);
    }
    // An ERP already there is refused before anything is written: the load
    // is for an empty database.
    const Result found(
        PQexec(connection.get(), "SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname = 'kelda'"));
    if (PQresultStatus(found.get()) != PGRES_TUPLES_OK)
        throw std::runtime_error(PQresultErrorMessage(found.get()));
    if (PQntuples(found.get()) > 0)
        throw std::runtime_error("the database already holds an ERP (schema kelda): "
                                 "create it in an empty database");
    ServerTarget target(connection.get());
    try {
        loadDemo(target, options);
    } catch (...) {
        // The load is one transaction: a failure leaves nothing behind.
        PQclear(PQexec(connection.get(), "ROLLBACK"));
        throw;
    }
}

} // namespace erpdb::erp::pg
