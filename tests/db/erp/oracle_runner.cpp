#include "db/erp/oracle_runner.h"

#include "db/datetime.h"
#include "db/ora_error.h"
#include "db/routines.h"
#include "db/server_hooks.h"

#include <chrono>
#include <stdexcept>

namespace erpdb::erp::test {

namespace {

struct RoutineCall {
    const RoutineSpec *spec;
    Session *session;
};

Variant fromValue(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: return Variant(static_cast<std::int64_t>(sqlite3_value_int64(value)));
    case SQLITE_FLOAT: return Variant(sqlite3_value_double(value));
    case SQLITE_TEXT:
        return Variant(std::string(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                                   static_cast<std::size_t>(sqlite3_value_bytes(value))));
    default: return Variant::null();
    }
}

void callRoutine(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto *call = static_cast<RoutineCall *>(sqlite3_user_data(ctx));
    std::vector<Variant> args;
    for (int i = 0; i < argc; ++i)
        args.push_back(fromValue(argv[i]));
    try {
        CallContext context{sqlite3_context_db_handle(ctx), *call->session};
        const Variant result = call->spec->body(context, args);
        if (result.isNull() || result.isEmpty())
            sqlite3_result_null(ctx);
        else if (result.type() == Variant::Type::Integer)
            sqlite3_result_int64(ctx, result.toInt());
        else if (result.isNumeric())
            sqlite3_result_double(ctx, result.toDouble());
        else {
            const std::string text = result.toString();
            sqlite3_result_text(ctx, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

SqlType typeOf(const Variant &value)
{
    switch (value.type()) {
    case Variant::Type::Integer:
    case Variant::Type::Float: return SqlType::Number;
    case Variant::Type::DateTime: return SqlType::Date;
    case Variant::Type::String: return SqlType::Text;
    default: return SqlType::Unknown;
    }
}

void bind(sqlite3_stmt *stmt, int index, const Variant &value)
{
    switch (value.type()) {
    case Variant::Type::Integer: sqlite3_bind_int64(stmt, index, value.toInt()); break;
    case Variant::Type::Float: sqlite3_bind_double(stmt, index, value.toDouble()); break;
    case Variant::Type::DateTime: {
        const std::string iso = toIsoText(fromDayCount(value.toDateTime()));
        sqlite3_bind_text(stmt, index, iso.c_str(), -1, SQLITE_TRANSIENT);
        break;
    }
    case Variant::Type::String: {
        const std::string text = value.toString();
        if (text.empty())
            sqlite3_bind_null(stmt, index);
        else
            sqlite3_bind_text(stmt, index, text.c_str(), -1, SQLITE_TRANSIENT);
        break;
    }
    default: sqlite3_bind_null(stmt, index);
    }
}

} // namespace

OracleRunner::OracleRunner(const std::string &path, const std::string &user)
{
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open " + path);
    m_session.user = user;
    oracle::registerBuiltins(m_db, m_session);
    for (const RoutineSpec &spec : allRoutines()) {
        sqlite3_create_function_v2(m_db, sqliteFunctionName(spec.name).c_str(), -1, SQLITE_UTF8,
                                   new RoutineCall{&spec, &m_session}, callRoutine, nullptr,
                                   nullptr, [](void *p) { delete static_cast<RoutineCall *>(p); });
    }
    serverHooks().prepareConnection(m_db, m_session);
}

OracleRunner::~OracleRunner()
{
    sqlite3_close(m_db);
}

Variant OracleRunner::Result::at(std::size_t row, const std::string &column) const
{
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (columns[c] == column)
            return rows.at(row).at(c);
    }
    throw std::runtime_error("no column " + column);
}

OracleRunner::Result OracleRunner::run(const std::string &oracleSql,
                                       const std::map<std::string, Variant> &params)
{
    std::map<std::string, SqlType> types;
    for (const auto &[name, value] : params)
        types[name] = typeOf(value);
    const oracle::Translation translation =
        oracle::translate(oracleSql, types, oracle::SqliteCatalog(m_db));
    Result result;
    for (const auto &column : translation.columns)
        result.columns.push_back(column.name);
    if (translation.kind == oracle::Translation::Kind::SetRole) {
        serverHooks().setRole(m_db, m_session, translation.role, translation.password);
        return result;
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    m_session.statementTime =
        25569.0 + std::chrono::duration_cast<std::chrono::seconds>(now).count() / 86400.0;
    for (const auto &statement : translation.statements) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, statement.sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(m_db)) + " in: " + statement.sql);
        for (std::size_t i = 0; i < statement.parameters.size(); ++i) {
            const auto it = params.find(statement.parameters[i]);
            if (it == params.end()) {
                sqlite3_finalize(stmt);
                throw std::runtime_error("parameter " + statement.parameters[i] + " not bound");
            }
            bind(stmt, static_cast<int>(i + 1), it->second);
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (translation.kind != oracle::Translation::Kind::Select)
                continue;
            std::vector<Variant> row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                row.push_back(fromValue(sqlite3_column_value(stmt, c)));
            result.rows.push_back(std::move(row));
        }
        const std::string message = sqlite3_errmsg(m_db);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(message);
    }
    return result;
}

} // namespace erpdb::erp::test
