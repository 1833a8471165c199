// erpdb translate: shows the text the layer runs for an Oracle statement on
// an engine (SQLite, PostgreSQL).
#include "command.h"

#include "db/erp/demo_data.h"
#include "db/erp/sqlite/schema.h"
#include "db/oracle/translator.h"
#include "db/sqlite/sqlite_catalog.h"
#include "db/sqlite/sqlite_errors.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

namespace erpdb::tool {

namespace {

const char *usageText = "usage: erpdb translate [--target sqlite|postgresql] [--db FILE]\n"
                        "                       [--param NAME=float|string|date]... STATEMENT\n"
                        "\n"
                        "Prints the text of an Oracle statement in the SQL of a target engine\n"
                        "(default sqlite), one line per statement (an anonymous block has one per\n"
                        "step), then the parameter of each ?N or $N. Names are resolved against\n"
                        "the tables of the database file FILE, or against the ERP schema when no\n"
                        "FILE is given (the same tables and routines on every engine). Parameters\n"
                        "are typed as bound (untyped when not given).\n";

struct DatabaseCloser {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};

int run(const std::vector<std::string> &args)
{
    std::string file, statement;
    EngineKind target = EngineKind::Sqlite;
    std::map<std::string, SqlType> types;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(usageText, stdout);
            return 0;
        }
        if ((a == "--db" || a == "--param" || a == "--target") && i + 1 >= args.size()) {
            std::fprintf(stderr, "erpdb translate: %s needs a value\n%s", a.c_str(), usageText);
            return 2;
        }
        if (a == "--db") {
            file = args[++i];
        } else if (a == "--target") {
            const std::string &name = args[++i];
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
    try {
        sqlite3 *raw = nullptr;
        const int rc = file.empty()
                           ? sqlite3_open(":memory:", &raw)
                           : sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
        std::unique_ptr<sqlite3, DatabaseCloser> db(raw);
        if (rc != SQLITE_OK)
            throw oraErrorFromSqlite(rc, "");
        if (file.empty())
            erp::createSchema(db.get());
        const SqliteCatalog catalog(db.get());
        const oracle::Translation translation =
            oracle::translate(statement, types, catalog, target);
        if (translation.kind == oracle::Translation::Kind::SetRole) {
            // The password is not shown.
            std::printf("-- SET ROLE %s\n", translation.role.c_str());
            return 0;
        }
        for (const auto &s : translation.statements) {
            std::printf("%s;\n", s.sql.c_str());
            for (std::size_t i = 0; i < s.parameters.size(); ++i)
                std::printf("-- %s%zu = :%s\n", target == EngineKind::Sqlite ? "?" : "$", i + 1,
                            s.parameters[i].c_str());
        }
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

const CommandRegistrar
    registrar({"translate", "print the SQLite or PostgreSQL text of an Oracle statement", run});

} // namespace

} // namespace erpdb::tool
