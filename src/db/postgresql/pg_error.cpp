/*
 * Turns PostgreSQL and libpq failures into OraError values with Oracle's codes and texts. A failed
 * result is first read into a ServerError; oraErrorFromServer then tries a message already in ORA-
 * form, the states that need their own handling, and last the table of states. A failed connection
 * comes as text alone, so oraErrorFromConnect searches libpq's words instead. Both tables are read
 * from the top and stop at the first match, so a narrow row must stand above a wider one that
 * would also match.
 */
#include "pg_error.h"

#include <libpq-fe.h>

#include <cctype>
#include <cstdio>
#include <optional>

namespace erpdb::postgresql {

namespace {

// What fills "%s" in an Oracle text.
enum class Detail {
    // Gives an empty text; the rows that use it have no "%s" to fill.
    None,
    Message,    // the server's message
    Constraint, // SCHEMA.CONSTRAINT
    Column,     // "SCHEMA"."TABLE"."COLUMN"
    Subject,    // the quoted name in the message: relation "x" does not exist
    Function,   // function x(integer) does not exist
};

// One row per SQLSTATE (five characters) or class (two characters); the
// first row whose state matches and whose text, if any, is in the message
// wins. A state missing here becomes ORA-00600 with the server's words.
struct StateRule {
    // Compared as a prefix: "08" takes the whole class, such as 08006, while 08P01 with the bind
    // words is caught by the row above it.
    std::string_view state;
    // Left empty, it accepts every message of that state.
    std::string_view messageHas;
    int code;
    std::string_view text;
    Detail detail;
};

// Another session holds the lock for longer than the lock timeout (or
// NOWAIT was asked): the words the SQLite backend uses for the same wait.
constexpr std::string_view busyText =
    "resource busy and acquire with NOWAIT specified or timeout expired: the database is busy "
    "(another session kept it locked)";
constexpr std::string_view lostText = "end-of-file on communication channel";
constexpr std::string_view loginText = "invalid username/password; logon denied";

// Where a state has two rows, the one with words must come first. 23503 is raised from both sides
// of a foreign key: "update or delete on" marks the parent side and gives ORA-02292, the rest
// ORA-02291. Likewise 42883 is split into operators and functions, and 22003 into column precision
// and general overflow. The split relies on the server's English messages.
constexpr StateRule stateRules[] = {
    {"23505", "", 1, "unique constraint (%s) violated", Detail::Constraint},
    {"23502", "", 1400, "cannot insert NULL into (%s)", Detail::Column},
    {"23503", "update or delete on", 2292,
     "integrity constraint (%s) violated - child record found", Detail::Constraint},
    {"23503", "", 2291, "integrity constraint (%s) violated - parent key not found",
     Detail::Constraint},
    {"23514", "", 2290, "check constraint (%s) violated", Detail::Constraint},
    {"42P01", "", 942, "table or view does not exist: %s", Detail::Subject},
    {"42703", "", 904, "\"%s\": invalid identifier", Detail::Subject},
    {"42883", "operator does not exist", 932, "inconsistent datatypes: %s", Detail::Message},
    {"42883", "", 904, "\"%s\": invalid identifier", Detail::Function},
    {"42804", "", 932, "inconsistent datatypes: %s", Detail::Message},
    {"42P07", "", 955, "name is already used by an existing object: %s", Detail::Subject},
    {"42601", "", 900, "invalid SQL statement: %s", Detail::Message},
    {"42501", "", 1031, "insufficient privileges", Detail::None},
    {"40P01", "", 60, "deadlock detected while waiting for resource", Detail::None},
    {"40001", "", 8177, "can't serialize access for this transaction", Detail::None},
    {"55P03", "", 54, busyText, Detail::None},
    {"57014", "", 1013, "user requested cancel of current operation", Detail::None},
    {"57P01", "", 3113, lostText, Detail::None},
    {"57P02", "", 3113, lostText, Detail::None},
    {"57P03", "", 1033, "ORACLE initialization or shutdown in progress", Detail::None},
    {"08P01", "bind message supplies", 1008, "not all variables bound", Detail::None},
    {"08", "", 3113, lostText, Detail::None},
    {"28P01", "", 1017, loginText, Detail::None},
    {"28000", "", 1017, loginText, Detail::None},
    {"22P02", "", 1722, "invalid number", Detail::None},
    {"22007", "", 1861, "literal does not match format string", Detail::None},
    {"22003", "numeric field overflow", 1438,
     "value larger than specified precision allowed for this column", Detail::None},
    {"22003", "", 1426, "numeric overflow", Detail::None},
    {"22012", "", 1476, "divisor is equal to zero", Detail::None},
    {"22001", "", 12899, "value too large for column", Detail::None},
    {"21000", "", 1427, "single-row subquery returns more than one row", Detail::None},
    {"25006", "", 16000, "database open for read-only access", Detail::None},
    {"34000", "", 1001, "invalid cursor", Detail::None},
    {"3B001", "", 1086, "savepoint never established in this session or is invalid", Detail::None},
    {"42P18", "", 1008, "not all variables bound", Detail::None},
    {"0A000", "", 3001, "unimplemented feature: %s", Detail::Message},
    {"53100", "", 1653, "unable to extend table", Detail::None},
    {"53200", "", 4030, "out of process memory", Detail::None},
};

// libpq's words for a connection that failed, and the Oracle error for
// each; the first row found in the text wins.
struct ConnectRule {
    std::string_view messageHas;
    int code;
    std::string_view text;
};

// The database row must precede "does not exist": the text FATAL:  database "x" does not exist
// contains both, and should give ORA-12514 rather than a login error. The two spaces after
// "FATAL:" are how libpq prints the severity, so they are part of the match.
constexpr ConnectRule connectRules[] = {
    {"password authentication failed", 1017, loginText},
    {"no password supplied", 1017, loginText},
    {"SCRAM", 1017, loginText},
    {"authentication failed", 1017, loginText},
    {"no pg_hba.conf entry", 1017, loginText},
    {"FATAL:  database \"", 12514,
     "TNS:listener does not currently know of service requested in connect descriptor"},
    {"does not exist", 1017, loginText}, // the role: a wrong user reads as a wrong password
    {"starting up", 1033, "ORACLE initialization or shutdown in progress"},
    {"shutting down", 1033, "ORACLE initialization or shutdown in progress"},
    {"invalid URI", 12154, "TNS:could not resolve the connect identifier specified"},
    {"invalid percent-encoded token", 12154,
     "TNS:could not resolve the connect identifier specified"},
    {"invalid connection option", 12154, "TNS:could not resolve the connect identifier specified"},
    {"missing \"=\"", 12154, "TNS:could not resolve the connect identifier specified"},
    {"could not translate host name", 12154,
     "TNS:could not resolve the connect identifier specified"},
};

// PQresultErrorField returns null for a field the server did not send, and a std::string can't be
// built from null, so a missing field becomes empty.
std::string field(const PGresult *result, int code)
{
    const char *text = PQresultErrorField(result, code);
    return text ? text : "";
}

// Splits "ORA-01403: no data found" into 1403 and "no data found". The outputs count only when it
// returns true, as code may already be changed when a later check fails.
bool parseOraText(const std::string &message, int &code, std::string &text)
{
    // Eleven is the length of a prefix such as "ORA-01403: ", so the fixed positions read below
    // all exist.
    if (message.size() < 11 || message.compare(0, 4, "ORA-") != 0)
        return false;
    code = 0;
    for (std::size_t i = 4; i < 9; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(message[i])))
            return false;
        code = code * 10 + (message[i] - '0');
    }
    if (message.compare(9, 2, ": ") != 0)
        return false;
    text = message.substr(11);
    return true;
}

std::string upper(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// relation "kelda.xyz" does not exist -> KELDA.XYZ; column t.x does not
// exist -> T.X. Unquoted names read in upper case, as Oracle reports them.
std::string subject(const std::string &message)
{
    // The first quoted run wins, which also serves messages with another ending: relation "pedido"
    // already exists gives PEDIDO.
    const auto open = message.find('"');
    if (open != std::string::npos) {
        const auto close = message.find('"', open + 1);
        if (close != std::string::npos)
            return upper(message.substr(open + 1, close - open - 1));
    }
    // Without quotes, the first word (the kind of object) is dropped and the name ends where "
    // does not exist" starts. The end > space test keeps the length from wrapping round when the
    // only space belongs to that ending.
    const auto space = message.find(' ');
    const auto end = message.find(" does not exist");
    if (space != std::string::npos && end != std::string::npos && end > space)
        return upper(message.substr(space + 1, end - space - 1));
    // With no name to be found, the whole message stands in for it, so the server's words are not
    // lost.
    return message;
}

std::string functionName(const std::string &message)
{
    // "function kelda.f(integer) does not exist" gives KELDA.F: the argument types are cut off at
    // the parenthesis. Without a parenthesis the rest of the message is taken, and a message with
    // another start is returned unchanged.
    constexpr std::string_view prefix = "function ";
    if (message.compare(0, prefix.size(), prefix) != 0)
        return message;
    const auto end = message.find('(', prefix.size());
    return upper(
        message.substr(prefix.size(), end == std::string::npos ? end : end - prefix.size()));
}

std::string qualified(const std::string &schema, const std::string &name)
{
    // An empty schema gives the bare name, without a leading dot.
    return upper(schema.empty() ? name : schema + "." + name);
}

std::string detailText(const ServerError &error, Detail detail)
{
    switch (detail) {
    case Detail::None: return {};
    case Detail::Message: return error.message;
    case Detail::Constraint: return qualified(error.schema, error.constraint);
    case Detail::Column: {
        std::string text;
        // A missing part is left out together with its dot: table pedido and column id without a
        // schema give "PEDIDO"."ID".
        for (const std::string *part : {&error.schema, &error.table, &error.column}) {
            if (part->empty())
                continue;
            if (!text.empty())
                text += '.';
            text += '"' + upper(*part) + '"';
        }
        return text;
    }
    case Detail::Subject: return subject(error.message);
    case Detail::Function: return functionName(error.message);
    }
    // Every Detail returns above, so this serves only a value outside the enum.
    return {};
}

std::string fill(std::string_view pattern, const std::string &detail)
{
    std::string text(pattern);
    // Only the first "%s" is replaced and the inserted detail is not searched again, so a percent
    // sign in a server message does no harm.
    if (auto at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, detail);
    return text;
}

// "date/time field value out of range: "2024-13-01"": which field is out
// of range says which Oracle error a date of that text raises.
std::optional<OraError> dateFieldError(const std::string &message)
{
    // Reads year, month and day from just after the first quote. "2024-13-01" gives ORA-01843,
    // "2024-01-32" gives ORA-01847, and "2024-02-30" passes both range checks and so gives
    // ORA-01839. Text that doesn't start with three numbers joined by dashes gives nothing, and
    // the caller picks a general error.
    const auto open = message.find('"');
    int year = 0, month = 0, day = 0;
    if (open == std::string::npos
        || std::sscanf(message.c_str() + open + 1, "%d-%d-%d", &year, &month, &day) != 3)
        return std::nullopt;
    if (month < 1 || month > 12)
        return OraError(1843, "not a valid month");
    if (day < 1 || day > 31)
        return OraError(1847, "day of month must be between 1 and last day of month");
    return OraError(1839, "date not valid for month specified");
}

} // namespace

// Copies the fields into strings, so the error stays usable after the result is cleared.
ServerError serverError(const PGresult *result)
{
    ServerError error;
    error.sqlstate = field(result, PG_DIAG_SQLSTATE);
    error.message = field(result, PG_DIAG_MESSAGE_PRIMARY);
    error.schema = field(result, PG_DIAG_SCHEMA_NAME);
    error.table = field(result, PG_DIAG_TABLE_NAME);
    error.column = field(result, PG_DIAG_COLUMN_NAME);
    error.constraint = field(result, PG_DIAG_CONSTRAINT_NAME);
    if (error.message.empty()) {
        // An error libpq made itself (a lost connection): one line of text.
        error.message = PQresultErrorMessage(result);
        // libpq ends its messages with a newline, which would otherwise end up inside the Oracle
        // text.
        while (!error.message.empty()
               && std::isspace(static_cast<unsigned char>(error.message.back())))
            error.message.pop_back();
    }
    return error;
}

OraError oraErrorFromServer(const ServerError &error)
{
    int code = 0;
    std::string text;
    // Must come before the test for P0001: RAISE EXCEPTION uses that state by default, so a
    // function raising "ORA-01403: no data found" would otherwise be reported as ORA-20000.
    if (parseOraText(error.message, code, text))
        return OraError(code, text);
    // A plain RAISE EXCEPTION becomes ORA-20000, the first of the codes Oracle reserves for
    // application errors.
    if (error.sqlstate == "P0001")
        return OraError(20000, error.message);
    // Handled outside the table because one state leads to several Oracle codes, and which one
    // depends on the numbers in the message.
    if (error.sqlstate == "22008") {
        if (error.message.find("field value out of range") != std::string::npos) {
            if (auto mapped = dateFieldError(error.message))
                return *mapped;
            return OraError(1861, "literal does not match format string");
        }
        return OraError(1841, "(full) year must be between -4713 and +9999, and not be 0");
    }
    for (const auto &rule : stateRules) {
        // An empty sqlstate equals no row's state, so such an error leaves the loop unmatched and
        // reaches the test below it.
        if (error.sqlstate.compare(0, rule.state.size(), rule.state) != 0)
            continue;
        if (!rule.messageHas.empty() && error.message.find(rule.messageHas) == std::string::npos)
            continue;
        return OraError(rule.code, fill(rule.text, detailText(error, rule.detail)));
    }
    // Without a state the error did not come from the server but from libpq itself, and is taken
    // as a lost connection.
    if (error.sqlstate.empty())
        return connectionLost();
    return OraError(600, "internal error code, arguments: [" + error.sqlstate + "], ["
                             + error.message + "]");
}

OraError oraErrorFromConnect(std::string_view libpqMessage)
{
    // The whole text is searched for each row in turn, so when libpq reports several attempts, the
    // order of the table decides and not the order of the lines.
    for (const auto &rule : connectRules) {
        if (libpqMessage.find(rule.messageHas) != std::string_view::npos)
            return OraError(rule.code, std::string(rule.text));
    }
    // Nothing listens where the target points (or the server refused for a
    // reason of its own): libpq's first line says where and why.
    std::string reason(libpqMessage.substr(0, libpqMessage.find('\n')));
    return OraError(12541, "TNS:no listener: " + reason);
}

// Uses the same code and text as the rows for 57P01 and class 08, so a lost session reads alike
// however it was noticed.
OraError connectionLost()
{
    return OraError(3113, std::string(lostText));
}

} // namespace erpdb::postgresql
