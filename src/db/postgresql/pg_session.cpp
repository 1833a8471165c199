#include "pg_session.h"

#include "pg_error.h"
#include "pg_statement.h"
#include "pg_values.h"

#include <libpq-fe.h>

namespace erpdb::postgresql {

namespace {

// Every statement of ours runs under this savepoint while a transaction is
// open, so that its failure undoes only its own work.
constexpr const char *statementSavepoint = "erpdb_statement";

// Session settings the value readers rely on: ISO dates, whatever the
// server's or the URI's defaults. And a workstation that dies (killed,
// crashed, its network gone) while the server runs a long statement for it:
// the server looks at the socket every 2 s and ends the statement, rather
// than work on for nobody until it has rows to send.
constexpr const char *sessionSettings =
    "SET DateStyle = 'ISO, YMD'; SET IntervalStyle = 'postgres'; "
    "SET client_connection_check_interval = '2s'";

bool isUri(const std::string &target)
{
    return target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0;
}

// Replaces every occurrence of a secret in a text.
void scrub(std::string &text, const std::string &secret)
{
    if (secret.empty())
        return;
    for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
        text.replace(at, secret.size(), "***");
}

// The password a URI itself holds (postgresql://user:secret@host/...).
std::string uriPassword(const std::string &target)
{
    std::string password;
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(target.c_str(), &error);
    if (error)
        PQfreemem(error);
    if (!options)
        return password;
    for (PQconninfoOption *option = options; option->keyword; ++option) {
        if (std::string_view(option->keyword) == "password" && option->val)
            password = option->val;
    }
    PQconninfoFree(options);
    return password;
}

// The password as the URI writes it, still percent-encoded: libpq quotes
// pieces of a URI it cannot read in its error texts.
std::vector<std::string> rawUriPasswords(const std::string &target)
{
    std::vector<std::string> passwords;
    const auto scheme = target.find("://");
    if (scheme == std::string::npos)
        return passwords;
    const auto start = scheme + 3;
    const auto end = target.find_first_of("/?", start);
    const std::string authority =
        target.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (const auto at = authority.rfind('@'); at != std::string::npos) {
        if (const auto colon = authority.find(':'); colon < at)
            passwords.push_back(authority.substr(colon + 1, at - colon - 1));
    }
    for (auto key = target.find("password=", start); key != std::string::npos;
         key = target.find("password=", key + 1)) {
        const auto value = key + 9;
        const auto next = target.find('&', value);
        passwords.push_back(
            target.substr(value, next == std::string::npos ? std::string::npos : next - value));
    }
    return passwords;
}

void ignoreNotice(void *, const char *) {}

} // namespace

std::unique_ptr<Session> Session::open(const std::string &target, const std::string &user,
                                       const std::string &password)
{
    if (!isUri(target))
        throw OraError(12154, "TNS:could not resolve the connect identifier specified");
    // Keywords after dbname take the place of the URI's values; those before
    // it are defaults the URI may change. A server that does not answer
    // fails the login instead of holding it for minutes.
    const char *keys[] = {
        "connect_timeout", "dbname", "fallback_application_name", "client_encoding", nullptr,
        nullptr,           nullptr};
    const char *values[] = {"15", target.c_str(), "erpdb", "UTF8", nullptr, nullptr, nullptr};
    int n = 4;
    if (!user.empty()) {
        keys[n] = "user";
        values[n++] = user.c_str();
    }
    if (!password.empty()) {
        keys[n] = "password";
        values[n++] = password.c_str();
    }
    PGconn *connection = PQconnectdbParams(keys, values, 1);
    if (!connection)
        throw OraError(4030, "out of process memory");
    if (PQstatus(connection) != CONNECTION_OK) {
        std::string message = PQerrorMessage(connection);
        const char *used = PQpass(connection);
        scrub(message, password);
        scrub(message, uriPassword(target));
        scrub(message, used ? used : "");
        for (const std::string &raw : rawUriPasswords(target))
            scrub(message, raw);
        PQfinish(connection);
        throw oraErrorFromConnect(message);
    }
    std::unique_ptr<Session> session(new Session(connection));
    session->command(sessionSettings);
    return session;
}

Session::Session(PGconn *connection) : m_connection(connection)
{
    PQsetNoticeProcessor(m_connection, ignoreNotice, nullptr);
    m_cancel = PQgetCancel(m_connection);
}

Session::~Session()
{
    if (m_cancel)
        PQfreeCancel(m_cancel);
    PQfinish(m_connection);
}

std::unique_ptr<Statement> Session::prepare(const std::string &sql)
{
    return std::make_unique<Statement>(*this, sql);
}

std::int64_t Session::execute(const std::string &sql, const std::vector<Variant> &values)
{
    // One round trip: parsed, bound and run as the unnamed statement.
    std::vector<WireValue> wire;
    std::vector<Oid> types;
    std::vector<const char *> data;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const Variant &value : values)
        wire.push_back(toWire(value));
    for (const WireValue &value : wire) {
        types.push_back(value.type);
        data.push_back(value.null ? nullptr : value.data.c_str());
        lengths.push_back(static_cast<int>(value.data.size()));
        formats.push_back(value.binary ? 1 : 0);
    }
    PGresult *result = call([&] {
        return PQexecParams(m_connection, sql.c_str(), static_cast<int>(wire.size()), types.data(),
                            data.data(), lengths.data(), formats.data(), 0);
    });
    const char *changed = PQcmdTuples(result);
    const std::int64_t rows = changed && *changed ? std::stoll(changed) : 0;
    PQclear(result);
    return rows;
}

void Session::executeScript(const std::string &sql)
{
    PQclear(call([&] { return PQexec(m_connection, sql.c_str()); }));
}

void Session::begin()
{
    if (m_implicitTransaction) {
        m_implicitTransaction = false;
        return;
    }
    if (status() == PQTRANS_IDLE)
        command("BEGIN");
}

void Session::commit()
{
    if (status() != PQTRANS_IDLE)
        command("COMMIT");
    transactionEnded();
}

void Session::rollback()
{
    if (status() != PQTRANS_IDLE)
        command("ROLLBACK");
    transactionEnded();
}

void Session::savepoint(const std::string &name)
{
    begin();
    char *quoted = PQescapeIdentifier(m_connection, name.data(), name.size());
    if (!quoted)
        throw OraError(1086, "savepoint '" + name + "' never established in this session");
    const std::string sql = std::string("SAVEPOINT ") + quoted;
    PQfreemem(quoted);
    command(sql);
}

bool Session::savepointInOpenTransaction(const std::string &name)
{
    if (status() == PQTRANS_IDLE)
        return false;
    char *quoted = PQescapeIdentifier(m_connection, name.data(), name.size());
    if (!quoted)
        throw OraError(1086, "savepoint '" + name + "' never established in this session");
    const std::string sql = std::string("SAVEPOINT ") + quoted;
    PQfreemem(quoted);
    command(sql);
    return true;
}

void Session::rollbackToSavepoint(const std::string &name)
{
    onEstablishedSavepoint("ROLLBACK TO SAVEPOINT ", name);
}

void Session::releaseSavepoint(const std::string &name)
{
    onEstablishedSavepoint("RELEASE SAVEPOINT ", name);
}

void Session::onEstablishedSavepoint(const char *command, const std::string &name)
{
    char *quoted = PQescapeIdentifier(m_connection, name.data(), name.size());
    if (!quoted || status() == PQTRANS_IDLE) {
        if (quoted)
            PQfreemem(quoted);
        throw OraError(1086, "savepoint '" + name + "' never established in this session");
    }
    const std::string sql = command + std::string(quoted);
    PQfreemem(quoted);
    this->command(sql);
}

bool Session::inTransaction() const
{
    return !m_pendingEnd && !m_implicitTransaction
           && PQtransactionStatus(m_connection) != PQTRANS_IDLE;
}

bool Session::cancel() noexcept
{
    // PQcancel only reads the cancel object and writes into this buffer:
    // safe from another thread and from a signal handler.
    char error[256];
    return m_cancel && PQcancel(m_cancel, error, sizeof error) == 1;
}

std::string Session::user() const
{
    const char *name = PQuser(m_connection);
    return name ? name : "";
}

bool Session::isConnected() const
{
    return PQstatus(m_connection) == CONNECTION_OK;
}

PGresult *Session::call(const std::function<PGresult *()> &request)
{
    const bool guarded = status() == PQTRANS_INTRANS;
    // What runs in a cursor's own transaction may write: it is committed,
    // and waited for, when the last cursor closes.
    if (m_implicitTransaction)
        m_implicitWrites = true;
    if (guarded)
        command(std::string("SAVEPOINT ") + statementSavepoint);
    PGresult *result = request();
    const ExecStatusType outcome = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (outcome == PGRES_COMMAND_OK || outcome == PGRES_TUPLES_OK) {
        if (guarded) {
            try {
                command(std::string("RELEASE SAVEPOINT ") + statementSavepoint);
            } catch (...) {
                PQclear(result);
                throw;
            }
        }
        return result;
    }
    if (guarded && status() == PQTRANS_INERROR) {
        PGresult *undo =
            PQexec(m_connection, (std::string("ROLLBACK TO SAVEPOINT ") + statementSavepoint
                                  + "; RELEASE SAVEPOINT " + statementSavepoint)
                                     .c_str());
        PQclear(undo);
    }
    fail(result);
}

PGresult *Session::query(const std::string &sql)
{
    if (status() != PQTRANS_INTRANS)
        return call([&] { return PQexec(m_connection, sql.c_str()); });
    // The savepoint, the command and the release travel together: one
    // round trip instead of three, page after page.
    const std::string batch = std::string("SAVEPOINT ") + statementSavepoint + "; " + sql
                              + "; RELEASE SAVEPOINT " + statementSavepoint;
    if (!PQsendQuery(m_connection, batch.c_str()))
        fail(nullptr);
    PGresult *rows = nullptr;
    PGresult *error = nullptr;
    while (PGresult *result = PQgetResult(m_connection)) {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_TUPLES_OK && !rows) {
            rows = result;
        } else if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && !error) {
            error = result;
        } else {
            PQclear(result);
        }
    }
    if (!error)
        return rows;
    PQclear(rows);
    if (status() == PQTRANS_INERROR) {
        PQclear(PQexec(m_connection, (std::string("ROLLBACK TO SAVEPOINT ") + statementSavepoint
                                      + "; RELEASE SAVEPOINT " + statementSavepoint)
                                         .c_str()));
    }
    fail(error);
}

PGresult *Session::openCursor(const std::string &statementName, int count,
                              const char *const *values, const int *lengths, const int *formats,
                              const std::string &fetch)
{
    const bool idle = status() == PQTRANS_IDLE;
    const std::string savepoint = std::string("SAVEPOINT ") + statementSavepoint;
    const std::string release = std::string("RELEASE SAVEPOINT ") + statementSavepoint;
    if (!PQenterPipelineMode(m_connection))
        fail(nullptr);
    auto send = [&](const std::string &sql) {
        return PQsendQueryParams(m_connection, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr,
                                 0)
               == 1;
    };
    int commands = 0;
    bool sent = true;
    // Outside a transaction the cursor's own transaction guards it: a failure
    // rolls it back whole. Inside one, the savepoint does. The cursor's own
    // transaction keeps its first snapshot, so that the queries opened while
    // it lasts (a report's detail and summary) see the database as of one
    // moment, as reads on the embedded file do.
    sent = sent && send(idle ? "BEGIN ISOLATION LEVEL REPEATABLE READ" : savepoint) && ++commands;
    sent = sent
           && PQsendQueryPrepared(m_connection, statementName.c_str(), count, values, lengths,
                                  formats, 0)
                  == 1
           && ++commands;
    sent = sent && send(fetch) && ++commands;
    if (!idle)
        sent = sent && send(release) && ++commands;
    sent = sent && PQpipelineSync(m_connection) == 1;
    PGresult *rows = nullptr;
    PGresult *error = nullptr;
    // Each command's results end with a null; the sync comes last.
    while (sent && commands > 0) {
        PGresult *result = PQgetResult(m_connection);
        if (!result) {
            --commands;
            continue;
        }
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_TUPLES_OK && !rows)
            rows = result;
        else if (status == PGRES_FATAL_ERROR && !error)
            error = result;
        else
            PQclear(result);
    }
    if (sent) {
        while (PGresult *result = PQgetResult(m_connection)) {
            const bool sync = PQresultStatus(result) == PGRES_PIPELINE_SYNC;
            PQclear(result);
            if (sync)
                break;
        }
    }
    PQexitPipelineMode(m_connection);
    if (sent && !error && rows) {
        if (idle)
            m_implicitTransaction = true;
        ++m_openCursors;
        return rows;
    }
    PQclear(rows);
    if (PQstatus(m_connection) == CONNECTION_OK) {
        if (idle && status() != PQTRANS_IDLE)
            PQclear(PQexec(m_connection, "ROLLBACK"));
        else if (!idle && status() == PQTRANS_INERROR)
            PQclear(PQexec(m_connection, (std::string("ROLLBACK TO SAVEPOINT ") + statementSavepoint
                                          + "; " + release)
                                             .c_str()));
    }
    fail(error);
}

int Session::status()
{
    settle();
    return PQtransactionStatus(m_connection);
}

void Session::settle()
{
    if (!m_pendingEnd)
        return;
    m_pendingEnd = false;
    // The COMMIT of a transaction in which nothing but cursors ran: should
    // it fail all the same, the failure is raised here, at the next call,
    // rather than lost.
    PGresult *error = nullptr;
    while (PGresult *result = PQgetResult(m_connection)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK && !error)
            error = result;
        else
            PQclear(result);
    }
    if (error)
        fail(error);
}

void Session::command(const std::string &sql)
{
    settle();
    PGresult *result = PQexec(m_connection, sql.c_str());
    if (!result || PQresultStatus(result) != PGRES_COMMAND_OK)
        fail(result);
    PQclear(result);
}

void Session::fail(PGresult *result)
{
    const bool lost = PQstatus(m_connection) != CONNECTION_OK;
    ServerError error;
    if (result) {
        error = serverError(result);
    } else {
        error.message = PQerrorMessage(m_connection);
        while (!error.message.empty() && error.message.back() == '\n')
            error.message.pop_back();
    }
    PQclear(result);
    if (lost) {
        transactionEnded();
        throw scrubbed(error.sqlstate.empty() ? connectionLost() : oraErrorFromServer(error));
    }
    if (error.sqlstate.empty()) // libpq's own failure on a live connection
        throw scrubbed(
            OraError(600, "internal error code, arguments: [libpq], [" + error.message + "]"));
    throw scrubbed(oraErrorFromServer(error));
}

OraError Session::scrubbed(const OraError &error) const
{
    std::string text = error.text();
    const char *password = PQpass(m_connection);
    scrub(text, password ? password : "");
    return OraError(error.code(), text);
}

std::string Session::nextName(const char *prefix)
{
    return prefix + std::to_string(++m_names);
}

void Session::cursorClosed(std::uint64_t generation)
{
    if (generation != m_generation)
        return; // its transaction has ended already
    if (m_openCursors > 0)
        --m_openCursors;
    if (m_openCursors == 0 && m_implicitTransaction) {
        const bool failed = status() == PQTRANS_INERROR;
        m_implicitTransaction = false;
        if (!failed && !m_implicitWrites && PQsendQuery(m_connection, "COMMIT") == 1) {
            // Only cursors ran in it: its COMMIT travels without a wait of
            // its own, the answer read at the next call (one round trip less
            // for every short query).
            m_pendingEnd = true;
        } else {
            command(failed ? "ROLLBACK" : "COMMIT");
        }
        transactionEnded();
    }
}

void Session::transactionEnded()
{
    m_implicitWrites = false;
    m_implicitTransaction = false;
    m_openCursors = 0;
    ++m_generation;
}

} // namespace erpdb::postgresql
