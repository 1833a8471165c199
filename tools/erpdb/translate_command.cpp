// erpdb translate: shows the text the layer runs for an Oracle statement on
// an engine (SQLite, PostgreSQL).
#include "command.h"

#include "cli/erp_role.h"
#include "db/connection.h"
#include "db/erp/demo_data.h"
#include "db/erp/sqlite/schema.h"
#include "db/oracle/translator.h"
#include "db/sqlite/sqlite_catalog.h"
#include "db/sqlite/sqlite_errors.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

namespace erpdb::tool {

namespace {

const char *usageText =
    "usage: erpdb translate [--target sqlite|postgresql] [--db FILE]\n"
    "                       [--param NAME=float|string|date]... STATEMENT\n"
    "       erpdb translate --db URI --user U [--password P] [--param ...] STATEMENT\n"
    "\n"
    "Prints the text of an Oracle statement in the SQL of a target engine\n"
    "(default sqlite), one line per statement (an anonymous block has one per\n"
    "step), then the parameter of each ?N or $N. Names are resolved against\n"
    "the tables of the database file FILE, or against the ERP schema when no\n"
    "FILE is given (the same tables and routines on every engine). With a\n"
    "PostgreSQL server's libpq URI, the target is postgresql and names are\n"
    "resolved on the server, as user U with the ERP role enabled (password\n"
    "also from ERPDB_PASSWORD). Parameters are typed as bound (untyped when\n"
    "not given).\n";

// Lets a unique_ptr own the handle. sqlite3_close_v2 puts off the real closing while statements on
// the handle are still unfinalized, where sqlite3_close would refuse.
struct DatabaseCloser {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};

// The translation on a server, against its catalog as the ERP's session
// sees it (the ERP role enabled, the session's own tables made).
oracle::Translation serverTranslation(const std::string &uri, const std::string &user,
                                      const std::string &password, const std::string &statement,
                                      const std::map<std::string, SqlType> &types)
{
    const auto connection = Connection::open(uri, user, password);
    connection->execute(tools::enableErpRole);
    // The result is returned by value, so it stays usable after the connection goes out of scope
    // here.
    return *connection->translate(statement, types);
}

int print(const oracle::Translation &translation, EngineKind target)
{
    if (translation.kind == oracle::Translation::Kind::SetRole) {
        // The password is not shown.
        std::printf("-- SET ROLE %s\n", translation.role.c_str());
        return 0;
    }
    for (const auto &s : translation.statements) {
        std::printf("%s;\n", s.sql.c_str());
        // Placeholders count from 1 and start again with each statement. For the parameters A and
        // B this prints "-- ?1 = :A" and "-- ?2 = :B", with $ in place of ? for PostgreSQL. As
        // these lines are SQL comments, the output can be fed to the engine's shell.
        for (std::size_t i = 0; i < s.parameters.size(); ++i)
            std::printf("-- %s%zu = :%s\n", target == EngineKind::Sqlite ? "?" : "$", i + 1,
                        s.parameters[i].c_str());
    }
    return 0;
}

int run(const std::vector<std::string> &args)
{
    std::string file, statement, user;
    const char *envPassword = std::getenv("ERPDB_PASSWORD");
    std::string password = envPassword ? envPassword : "";
    EngineKind target = EngineKind::Sqlite;
    std::map<std::string, SqlType> types;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(usageText, stdout);
            return 0;
        }
        // The branches below read args[++i] unchecked and rely on this test, so an option with a
        // value must be listed here too.
        if ((a == "--db" || a == "--param" || a == "--target" || a == "--user" || a == "--password")
            && i + 1 >= args.size()) {
            std::fprintf(stderr, "erpdb translate: %s needs a value\n%s", a.c_str(), usageText);
            return 2;
        }
        if (a == "--db") {
            file = args[++i];
        } else if (a == "--user") {
            user = args[++i];
        } else if (a == "--password") {
            password = args[++i];
        } else if (a == "--target") {
            const std::string &name = args[++i];
            // The accepted words are the ones engineName returns, so the option follows any change
            // of those names.
            if (name == engineName(EngineKind::Sqlite)) {
                target = EngineKind::Sqlite;
            } else if (name == engineName(EngineKind::Postgresql)) {
                target = EngineKind::Postgresql;
            } else {
                std::fprintf(stderr, "erpdb translate: unknown target '%s'\n%s", name.c_str(),
                             usageText);
                return 2;
            }
        } else if (a == "--param") {
            const std::string &p = args[++i];
            // Without '=' the whole text becomes the name and the type stays empty, which matches
            // no branch below and ends as a bad parameter.
            const std::size_t eq = p.find('=');
            std::string name = p.substr(0, eq);
            for (char &c : name)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            const std::string type = eq == std::string::npos ? "" : p.substr(eq + 1);
            if (type == "float")
                types[name] = SqlType::Number;
            else if (type == "string")
                types[name] = SqlType::Text;
            else if (type == "date" || type == "datetime")
                types[name] = SqlType::Date;
            else {
                std::fprintf(stderr, "erpdb translate: bad parameter '%s'\n", p.c_str());
                return 2;
            }
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 1) {
        std::fputs(usageText, stderr);
        return 2;
    }
    statement = positional[0];
    // A server's URI overrides --target: the server branch below passes PostgreSQL whatever target
    // was chosen.
    const bool server = tools::isServerTarget(file);
    if (server && user.empty()) {
        std::fprintf(stderr, "erpdb translate: a server's URI needs --user\n%s", usageText);
        return 2;
    }
    try {
        if (server)
            return print(serverTranslation(file, user, password, statement, types),
                         EngineKind::Postgresql);
        sqlite3 *raw = nullptr;
        // Without a file the names come from an empty in-memory database that vanishes on closing.
        // A given file is opened read-only, so a mistyped path fails instead of creating a new
        // database, and the file is left unchanged.
        const int rc = file.empty()
                           ? sqlite3_open(":memory:", &raw)
                           : sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
        // Takes ownership before rc is looked at, because SQLite usually returns a handle even
        // when opening fails, and that handle must be closed too.
        std::unique_ptr<sqlite3, DatabaseCloser> db(raw);
        if (rc != SQLITE_OK)
            throw oraErrorFromSqlite(rc, "");
        // The fresh database has no tables yet; the ERP schema must exist before the translator
        // resolves names through the catalog.
        if (file.empty())
            erp::createSchema(db.get());
        // The catalog works on the handle db owns. Declared after db, it is destroyed before the
        // handle is closed.
        const SqliteCatalog catalog(db.get());
        // The catalog supplies the names and target chooses the dialect, so PostgreSQL text can be
        // made from an SQLite catalog without a server. The statement itself is not run.
        return print(oracle::translate(statement, types, catalog, target), target);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

// Adds the command during static initialization; main then finds it by the name given here.
const CommandRegistrar
    registrar({"translate", "print the SQLite or PostgreSQL text of an Oracle statement", run});

} // namespace

} // namespace erpdb::tool
