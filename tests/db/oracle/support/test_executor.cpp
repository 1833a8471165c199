/*
 * Runs Oracle statements on a SQLite connection and turns the outcome into text rows or exceptions
 * a test can compare. The constructor readies the connection with the built-ins, the optional
 * server hook and the routines; `run` then translates, binds and steps. A routine called from SQL
 * re-enters C++ through `callRoutine`, and what it throws travels as SQLite's error text until it
 * is thrown again as an `OraError`. The registered functions point into `m_routines` and
 * `session`, so both must outlive the connection.
 */
#include "test_executor.h"

#include "db/datetime.h"
#include "db/number_text.h"
#include "db/ora_error.h"
#include "db/routines.h"
#include "db/server_hooks.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace erpdb::oracle::testing {

namespace {

// Recovers the code from the text: "ORA-01008: not all" gives 1008 from offset 4, where atoi stops
// at the colon, and "not all" from offset 11. A message without that prefix, or with nothing after
// it, stays a plain runtime_error.
[[noreturn]] void raiseFrom(sqlite3 *db)
{
    std::string message = sqlite3_errmsg(db);
    if (message.rfind("ORA-", 0) == 0 && message.size() > 11)
        throw OraError(std::atoi(message.c_str() + 4), message.substr(11));
    throw std::runtime_error("sqlite: " + message);
}

// NULL needs its own case: sqlite3_value_text returns a null pointer for it, which std::string
// must not be given.
Variant toVariant(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Variant(static_cast<std::int64_t>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return Variant(sqlite3_value_double(v));
    case SQLITE_NULL: return Variant::null();
    default: return Variant(std::string(reinterpret_cast<const char *>(sqlite3_value_text(v))));
    }
}

// Routines reach SQL as functions named after them, as on every connection
// the database layer opens.
void callRoutine(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto *binding =
        static_cast<std::pair<const RoutineSpec *, Session *> *>(sqlite3_user_data(ctx));
    const RoutineSpec *spec = binding->first;
    std::vector<Variant> args;
    for (int i = 0; i < argc; ++i)
        args.push_back(toVariant(argv[i]));
    try {
        CallContext call{sqlite3_context_db_handle(ctx), *binding->second};
        Variant r = spec->body(call, args);
        switch (r.type()) {
        case Variant::Type::Integer: sqlite3_result_int64(ctx, r.toInt()); break;
        case Variant::Type::Float: sqlite3_result_double(ctx, r.toDouble()); break;
        case Variant::Type::String: {
            // Oracle does not tell '' from NULL, so an empty result leaves as NULL.
            std::string s = r.toString();
            if (s.empty())
                sqlite3_result_null(ctx);
            else
                sqlite3_result_text(ctx, s.c_str(), -1, SQLITE_TRANSIENT);
            break;
        }
        default: sqlite3_result_null(ctx);
        }
    } catch (const std::exception &e) {
        // An exception must not unwind through SQLite's C frames. Its text becomes the statement's
        // error, from which the ORA- code is read back.
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

} // namespace

TestDatabase::TestDatabase() : TestDatabase(":memory:") {}

TestDatabase::TestDatabase(const std::string &path)
{
    if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK)
        throw std::runtime_error("cannot open " + path);
    session.user = "VENDEDOR";
    session.statementTime = toDayCount({2025, 3, 14, 10, 30, 0});
    registerBuiltins(m_db, session);
    if (serverHooks().prepareConnection)
        serverHooks().prepareConnection(m_db, session);
    for (const RoutineSpec &r : allRoutines()) {
        // SQLite keeps the address of this pair as user data. A deque leaves its elements in place
        // as it grows; a vector would move them and leave the functions registered earlier with
        // dangling pointers.
        m_routines.emplace_back(&r, &session);
        sqlite3_create_function_v2(m_db, sqliteFunctionName(r.name).c_str(), -1, SQLITE_UTF8,
                                   &m_routines.back(), callRoutine, nullptr, nullptr, nullptr);
    }
}

TestDatabase::~TestDatabase()
{
    // sqlite3_close refuses while a statement is open, so `run` finalizes its statement before it
    // throws. The pairs in `m_routines` are destroyed after this body.
    sqlite3_close(m_db);
}

void TestDatabase::exec(const std::string &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error("fixture: " + message);
    }
}

Translation TestDatabase::translate(const std::string &sql,
                                    const std::map<std::string, Param> &params)
{
    std::map<std::string, SqlType> types;
    for (const auto &[name, p] : params)
        types[name] = p.type;
    SqliteCatalog catalog(m_db);
    return oracle::translate(sql, types, catalog);
}

std::vector<std::string> TestDatabase::run(const std::string &sql,
                                           const std::map<std::string, Param> &params)
{
    Translation t = translate(sql, params);
    std::vector<std::string> rows;
    for (const SqliteStatement &s : t.statements) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, s.sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            raiseFrom(m_db);
        // Entry i belongs to placeholder ?i+1. Names arrive in upper case, so `params` must be
        // keyed that way: :Data is looked up as DATA.
        for (std::size_t i = 0; i < s.parameters.size(); ++i) {
            auto it = params.find(s.parameters[i]);
            if (it == params.end()) {
                sqlite3_finalize(stmt);
                throw OraError(1008, "not all variables bound: :" + s.parameters[i]);
            }
            const Param &p = it->second;
            int index = static_cast<int>(i) + 1;
            // An empty Text or Date falls through to NULL, as Oracle would store it, and so does
            // an Unknown.
            if (p.type == SqlType::Number)
                sqlite3_bind_double(stmt, index, decimal::parse(p.text).value_or(0.0));
            else if ((p.type == SqlType::Text || p.type == SqlType::Date) && !p.text.empty())
                sqlite3_bind_text(stmt, index, p.text.c_str(), -1, SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(stmt, index);
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            // A procedure call in a block is itself a SELECT and yields a row; it is stepped past
            // so that the statement completes, but not reported.
            if (t.kind != Translation::Kind::Select)
                continue;
            std::string row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                if (c)
                    row += '|';
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_NULL: row += "NULL"; break;
                case SQLITE_INTEGER: row += std::to_string(sqlite3_column_int64(stmt, c)); break;
                case SQLITE_FLOAT: {
                    row += decimal::general(sqlite3_column_double(stmt, c), 15);
                    break;
                }
                default: row += reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
                }
            }
            rows.push_back(row);
        }
        if (rc != SQLITE_DONE) {
            // Copied before the finalize, and not left to `raiseFrom`, which would throw with the
            // statement still open.
            std::string message = sqlite3_errmsg(m_db);
            sqlite3_finalize(stmt);
            if (message.rfind("ORA-", 0) == 0 && message.size() > 11)
                throw OraError(std::atoi(message.c_str() + 4), message.substr(11));
            throw std::runtime_error("sqlite: " + message);
        }
        sqlite3_finalize(stmt);
    }
    return rows;
}

std::string TestDatabase::plan(const std::string &sql, const std::map<std::string, Param> &params)
{
    Translation t = translate(sql, params);
    // Explains the first statement alone; `at` throws when the translation has none, as for SET
    // ROLE. Parameters stay unbound, since `params` only supplies types here.
    std::string explain = "EXPLAIN QUERY PLAN " + t.statements.at(0).sql;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, explain.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        raiseFrom(m_db);
    std::string out;
    // Column 3 of EXPLAIN QUERY PLAN holds the readable detail.
    while (sqlite3_step(stmt) == SQLITE_ROW)
        out += std::string(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3))) + "\n";
    sqlite3_finalize(stmt);
    return out;
}

} // namespace erpdb::oracle::testing
