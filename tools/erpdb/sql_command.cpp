// erpdb sql: runs one Oracle statement on a database file or a PostgreSQL
// server and prints its rows.
#include "command.h"

#include "cli/erp_role.h"
#include "db/connection.h"
#include "db/cursor.h"
#include "db/datetime.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <optional>
#include <string>

namespace erpdb::tool {

namespace {

const char *usageText =
    "usage: erpdb sql FILE|URI [--user U] [--password P] [--session COMPANY]\n"
    "                 [--busy-timeout MS]\n"
    "                 [--param NAME=VALUE[:float|string|date|datetime]]... STATEMENT\n"
    "\n"
    "Runs one Oracle statement or anonymous block on FILE as user U. With\n"
    "--session the session is first prepared as the ERP prepares it: its date\n"
    "format (KELDA.SET_NLS_PARAMETERS) and COMPANY as the current company\n"
    "(KELDA.PKG_KELDA.SET_EMPRESA), so a report statement runs as the window\n"
    "runs it; on a PostgreSQL server (a libpq URI) it first enables the ERP\n"
    "role, whose rights the user has only while it is enabled. A SELECT\n"
    "prints a header line of column names and one tab-separated line per row:\n"
    "NULL is empty, numbers in their shortest exact form with '.', dates as\n"
    "YYYY-MM-DD HH:MM:SS. Parameters are text unless a type follows the value;\n"
    "dates are given as YYYY-MM-DD or DD/MM/YYYY, date-times with HH:MM:SS.\n"
    "The password may also come from the environment variable ERPDB_PASSWORD,\n"
    "which keeps it out of the process list. --busy-timeout sets how long the\n"
    "login and the statement wait for another session's lock (5000 ms by\n"
    "default) before they fail with ORA-00054.\n";

// NAME=VALUE[:type] -> upper-case name and typed value.
bool parseParam(const std::string &text, ParamValues &params)
{
    // The first '=' splits, so a value may hold more of them: A=B=C gives the name A and the value
    // B=C. A text without '=' or without a name is refused.
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0)
        return false;
    std::string name = text.substr(0, eq);
    if (name.front() == ':')
        name.erase(0, 1);
    // toupper is undefined for a negative char, hence the cast to unsigned char first.
    for (char &c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string value = text.substr(eq + 1);
    std::string type = "string";
    // A suffix counts as a type only if it is one of the four words, so a colon inside a value
    // survives: T=12:30 stays the text 12:30. A text that itself ends in such a word needs its
    // type spelled out, as in T=a:date:string, which gives a:date.
    if (const std::size_t colon = value.rfind(':'); colon != std::string::npos) {
        const std::string suffix = value.substr(colon + 1);
        if (suffix == "float" || suffix == "string" || suffix == "date" || suffix == "datetime") {
            type = suffix;
            value.erase(colon);
        }
    }
    BoundValue bound;
    if (type == "float") {
        double x = 0;
        // from_chars reads '.' as the decimal point in every locale. It stops at the first
        // character it can't use, so the end pointer is compared too: 1.5x is refused instead of
        // being read as 1.5.
        const auto r = std::from_chars(value.data(), value.data() + value.size(), x);
        if (r.ec != std::errc() || r.ptr != value.data() + value.size())
            return false;
        bound = {SqlType::Number, Variant(x)};
    } else if (type == "date" || type == "datetime") {
        // Date-times count days, with the time of day as the fraction. Type date drops that part:
        // 45000.75 becomes 45000, midnight of the same day.
        double days = Variant(value).toDateTime();
        if (type == "date")
            days = std::floor(days);
        bound = {SqlType::Date, Variant::fromDateTime(days)};
    } else {
        // Oracle treats an empty string as NULL, so NAME= binds a NULL that still has the type
        // Text.
        bound = {SqlType::Text, value.empty() ? Variant::null() : Variant(value)};
    }
    // A name given twice keeps its last value.
    params[name] = bound;
    return true;
}

// COMPANY of --session: a whole number.
bool parseCompany(const std::string &text, double &company)
{
    long long value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: 12a stops at the a and fails, and a value too large for
    // long long reports an error. The caller's company is written only on success.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || text.empty())
        return false;
    company = static_cast<double>(value);
    return true;
}

// What the ERP runs on every connection before the user's statements.
void prepareErpSession(Connection &connection, double company)
{
    // The role comes first so that the two KELDA calls below already run with its rights. Other
    // engines skip this step.
    if (connection.kind() == EngineKind::Postgresql)
        connection.execute(tools::enableErpRole);
    connection.execute("BEGIN KELDA.SET_NLS_PARAMETERS; END;");
    connection.execute("BEGIN KELDA.PKG_KELDA.SET_EMPRESA(:EMPRESA); END;",
                       {{"EMPRESA", {SqlType::Number, Variant(company)}}});
}

std::string cellText(const Variant &value)
{
    switch (value.type()) {
    case Variant::Type::DateTime: return toIsoText(fromDayCount(value.toDateTime()));
    case Variant::Type::Bytes: {
        static const char hex[] = "0123456789ABCDEF";
        std::string text;
        // The high four bits come first, so the byte 31 is written as 1F.
        for (std::uint8_t b : value.bytes()) {
            text += hex[b >> 4];
            text += hex[b & 15];
        }
        return text;
    }
    default: return value.toString();
    }
}

int run(const std::vector<std::string> &args)
{
    std::string file, user, statement;
    const char *envPassword = std::getenv("ERPDB_PASSWORD");
    // The environment gives the starting value, and a --password on the command line replaces it.
    std::string password = envPassword ? envPassword : "";
    ParamValues params;
    std::optional<double> company;
    int busyTimeoutMs = defaultBusyTimeoutMs;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(usageText, stdout);
            return 0;
        }
        const bool takesValue = a == "--user" || a == "--password" || a == "--param"
                                || a == "--session" || a == "--busy-timeout";
        // This one check lets the branches below read args[++i] without a bounds test. A new
        // option that takes a value must be added to takesValue as well, or it could read past the
        // end when it comes last.
        if (takesValue && i + 1 >= args.size()) {
            std::fprintf(stderr, "erpdb sql: %s needs a value\n%s", a.c_str(), usageText);
            return 2;
        }
        if (a == "--user") {
            user = args[++i];
        } else if (a == "--password") {
            password = args[++i];
        } else if (a == "--busy-timeout") {
            const std::string &text = args[++i];
            int value = 0;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), value);
            // Zero is accepted, a negative number is not. Trailing characters such as in 500ms and
            // numbers beyond the range of int are refused as well.
            if (error != std::errc() || end != text.data() + text.size() || value < 0) {
                std::fprintf(stderr, "erpdb sql: bad busy timeout '%s'\n", text.c_str());
                return 2;
            }
            busyTimeoutMs = value;
        } else if (a == "--session") {
            double value = 0;
            if (!parseCompany(args[++i], value)) {
                std::fprintf(stderr, "erpdb sql: bad company '%s'\n", args[i].c_str());
                return 2;
            }
            company = value;
        } else if (a == "--param") {
            // Converting a date may throw. Caught here, that counts as a usage error with status 2
            // and names the parameter, before a connection is opened.
            try {
                if (!parseParam(args[++i], params)) {
                    std::fprintf(stderr, "erpdb sql: bad parameter '%s'\n", args[i].c_str());
                    return 2;
                }
            } catch (const std::exception &e) {
                std::fprintf(stderr, "erpdb sql: bad parameter '%s': %s\n", args[i].c_str(),
                             e.what());
                return 2;
            }
        } else {
            positional.push_back(a);
        }
    }
    // The statement has to arrive as a single argument, so the shell must be given it in quotes;
    // unquoted, its words would be counted one by one here.
    if (positional.size() != 2) {
        std::fputs(usageText, stderr);
        return 2;
    }
    file = positional[0];
    statement = positional[1];
    try {
        const auto connection = Connection::open(file, user, password, busyTimeoutMs);
        if (connection->isReadOnly())
            std::fprintf(stderr, "erpdb sql: %s\n", readOnlyNotice);
        // This tests whether --session was given, not its number, so company 0 prepares the
        // session too.
        if (company)
            prepareErpSession(*connection, *company);
        // The translator needs the types of the parameters but not their values.
        std::map<std::string, SqlType> types;
        for (const auto &[name, bound] : params)
            types[name] = bound.type;
        // The statement is translated here just to learn its kind. Whatever is not a SELECT is
        // executed and prints nothing; a SELECT goes on to a cursor.
        if (connection->translate(statement, types)->kind != oracle::Translation::Kind::Select) {
            connection->execute(statement, params);
            return 0;
        }
        const auto cursor = connection->openCursor(statement, params);
        std::string line;
        for (int i = 0; i < cursor->columnCount(); ++i) {
            if (i)
                line += '\t';
            line += cursor->columns()[static_cast<std::size_t>(i)].name;
        }
        // The header is printed before the first row is fetched, so a SELECT without rows still
        // shows its column names.
        std::puts(line.c_str());
        while (cursor->next()) {
            line.clear();
            for (int i = 0; i < cursor->columnCount(); ++i) {
                if (i)
                    line += '\t';
                line += cellText(cursor->value(i));
            }
            std::puts(line.c_str());
        }
        return 0;
    } catch (const std::exception &e) {
        // stdout may be buffered. Flushing it first puts the rows already fetched ahead of the
        // error message when both streams go to the same place.
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", e.what());
        // Status 1 means the database work failed; 2 is kept for wrong arguments.
        return 1;
    }
}

// Constructing this object adds the command to the list before main looks it up. Nothing refers to
// it by name, and run is reached through that list.
const CommandRegistrar registrar({"sql", "run one Oracle statement and print its rows", run});

} // namespace

} // namespace erpdb::tool
