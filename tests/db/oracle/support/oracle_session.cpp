/*
 * Runs Oracle SQL for the tests along two routes. Without rewrites, a statement goes to the
 * connection, which executes it or opens a cursor. With rewrites given, a SELECT is translated
 * here against the engine's catalog, then prepared, bound and stepped on the engine itself. Both
 * routes convert parameters with bound and write cells with cellText, so their row texts can be
 * compared directly.
 */
#include "oracle_session.h"

#include "db/cursor.h"
#include "db/datetime.h"
#include "db/number_text.h"
#include "db/ora_error.h"
#include "db/server_hooks.h"
#include "db/sqlite/sqlite_engine.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace erpdb::oracle::testing {

namespace {

// Turns the text of a test parameter into a typed value and throws std::invalid_argument when the
// text does not fit the type.
BoundValue bound(const Param &p)
{
    switch (p.type) {
    case SqlType::Number: {
        double x = 0;
        // from_chars ignores the locale. The whole text must be consumed: "1,5" stops at the comma
        // and is refused, as is a leading blank or plus sign.
        const auto r = std::from_chars(p.text.data(), p.text.data() + p.text.size(), x);
        if (r.ec != std::errc() || r.ptr != p.text.data() + p.text.size())
            throw std::invalid_argument("not a number: " + p.text);
        return {SqlType::Number, Variant(x)};
    }
    case SqlType::Date: {
        if (p.text.empty())
            return {SqlType::Date, Variant::null()};
        const auto days = isoTextDayCount(p.text);
        if (!days)
            throw std::invalid_argument("not an ISO date: " + p.text);
        return {SqlType::Date, Variant::fromDateTime(*days)};
    }
    case SqlType::Text: return {SqlType::Text, Variant(p.text)};
    // The value is NULL and the type stays Unknown, which is how Param::null() arrives here.
    default: return {SqlType::Unknown, Variant::null()};
    }
}

ParamValues bound(const std::map<std::string, Param> &params)
{
    ParamValues values;
    for (const auto &[name, p] : params)
        values.emplace(name, bound(p));
    return values;
}

std::string cellText(const Variant &v)
{
    switch (v.type()) {
    case Variant::Type::Empty:
    case Variant::Type::Null: return "NULL";
    case Variant::Type::Integer: return std::to_string(v.toInt());
    // Fifteen significant digits hide binary noise, so 0.1 + 0.2 is written as 0.3.
    case Variant::Type::Float: return decimal::general(v.toDouble(), 15);
    case Variant::Type::DateTime: return toIsoText(fromDayCount(v.toDateTime()));
    case Variant::Type::Bytes: return "<" + std::to_string(v.bytes().size()) + " bytes>";
    case Variant::Type::String: break;
    }
    return v.toString();
}

} // namespace

std::shared_ptr<Connection> openWithoutLogin(const std::string &target, const std::string &user)
{
    // The hooks are replaced only while the connection is opened. They are put back on success and
    // on failure alike, or later logins would go without the check as well.
    const ServerHooks saved = serverHooks();
    ServerHooks withoutLogin = saved;
    withoutLogin.authenticate = nullptr;
    installServerHooks(withoutLogin);
    try {
        auto connection = Connection::open(target, user, "");
        installServerHooks(saved);
        return connection;
    } catch (...) {
        installServerHooks(saved);
        throw;
    }
}

FixedServerClock::FixedServerClock()
{
    // Computed once and captured by value, so each reading of the clock gives the same moment.
    const double now = toDayCount({2025, 3, 14, 10, 30, 0});
    setServerClock([now] { return now; });
}

FixedServerClock::~FixedServerClock()
{
    // Hands over an empty function and not the clock set before, so two of these objects should
    // not be nested.
    setServerClock({});
}

OracleSession::OracleSession(std::shared_ptr<Connection> connection)
    : m_connection(std::move(connection))
{}

std::shared_ptr<const Translation>
OracleSession::translate(const std::string &oracleSql, const std::map<std::string, Param> &params)
{
    // Translation gets only the types of the parameters; their values come in when the statement
    // runs.
    std::map<std::string, SqlType> types;
    for (const auto &[name, p] : params)
        types[name] = p.type;
    return m_connection->translate(oracleSql, types);
}

Translation OracleSession::translate(const std::string &oracleSql,
                                     const std::map<std::string, Param> &params, Rewrites rewrites)
{
    std::map<std::string, SqlType> types;
    for (const auto &[name, p] : params)
        types[name] = p.type;
    // This route bypasses the connection's own translate, so the catalog is refreshed here before
    // names are looked up in it.
    m_connection->engine().refreshCatalog();
    return oracle::translate(oracleSql, types, m_connection->engine().catalog(),
                             m_connection->kind(), rewrites);
}

std::vector<std::string> OracleSession::run(const std::string &oracleSql,
                                            const std::map<std::string, Param> &params,
                                            Rewrites rewrites)
{
    const Translation translation = translate(oracleSql, params, rewrites);
    if (translation.kind != Translation::Kind::Select)
        throw std::invalid_argument("not a SELECT: " + oracleSql);
    const TargetStatement &statement = translation.statements.at(0);
    auto prepared = m_connection->engine().prepare(statement.sql);
    const ParamValues values = bound(params);
    // Positions count from 1, and parameters holds the name for each of them. A name missing from
    // params makes at throw std::out_of_range.
    for (std::size_t i = 0; i < statement.parameters.size(); ++i)
        prepared->bind(static_cast<int>(i) + 1, values.at(statement.parameters[i]).value);
    std::vector<std::string> rows;
    while (prepared->step()) {
        std::string row;
        // The translated column type is passed along to tell the engine how to read the stored
        // value.
        for (std::size_t c = 0; c < translation.columns.size(); ++c)
            row += (c ? "|" : "")
                   + cellText(prepared->value(static_cast<int>(c), translation.columns[c].type));
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> OracleSession::run(const std::string &oracleSql,
                                            const std::map<std::string, Param> &params)
{
    const auto translation = translate(oracleSql, params);
    std::vector<std::string> rows;
    // The kind decides the route: anything but a SELECT is executed and yields an empty list.
    if (translation->kind != Translation::Kind::Select) {
        m_connection->execute(oracleSql, bound(params));
        return rows;
    }
    const auto cursor = m_connection->openCursor(oracleSql, bound(params));
    while (cursor->next()) {
        std::string row;
        for (int c = 0; c < cursor->columnCount(); ++c)
            row += (c ? "|" : "") + cellText(cursor->value(c));
        rows.push_back(row);
    }
    return rows;
}

std::string OracleSession::sqlitePlan(const std::string &oracleSql,
                                      const std::map<std::string, Param> &params)
{
    // Only the first translated statement is explained. Its parameters can stay unbound, since the
    // query itself is not run.
    const std::string explain =
        "EXPLAIN QUERY PLAN " + translate(oracleSql, params)->statements.at(0).sql;
    sqlite3 *db = sqliteHandle(*m_connection);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, explain.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    std::string out;
    // Column 3 of each plan row holds the readable description of the step.
    while (sqlite3_step(stmt) == SQLITE_ROW)
        out += std::string(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3))) + "\n";
    sqlite3_finalize(stmt);
    return out;
}

} // namespace erpdb::oracle::testing
