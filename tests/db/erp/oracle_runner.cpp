/*
 * Runs Oracle SQL through the database layer and returns column names and rows as plain values.
 * The statement is first translated with the parameter types, which gives the columns and the kind
 * of statement. A SELECT is then read through a cursor to its end; other statements are executed
 * and return no rows.
 */
#include "db/erp/oracle_runner.h"

#include "db/cursor.h"
#include "db/server_hooks.h"
#include "db/sqlite/sqlite_engine.h"

#include <stdexcept>

namespace erpdb::erp::test {

namespace {

SqlType typeOf(const Variant &value)
{
    switch (value.type()) {
    case Variant::Type::Integer:
    case Variant::Type::Float: return SqlType::Number;
    case Variant::Type::DateTime: return SqlType::Date;
    case Variant::Type::String: return SqlType::Text;
    // A value of another type, such as null, carries no usable type, so the translation is told
    // Unknown.
    default: return SqlType::Unknown;
    }
}

std::shared_ptr<Connection> openWithoutLogin(const std::string &path, const std::string &user)
{
    // The saved hooks return whether opening succeeds or throws, so the login check is off only
    // during this call.
    const ServerHooks saved = serverHooks();
    ServerHooks withoutLogin = saved;
    withoutLogin.authenticate = nullptr;
    installServerHooks(withoutLogin);
    try {
        auto connection = Connection::open(path, user, "");
        installServerHooks(saved);
        return connection;
    } catch (...) {
        installServerHooks(saved);
        throw;
    }
}

} // namespace

OracleRunner::OracleRunner(const std::string &path, const std::string &user)
    : m_connection(openWithoutLogin(path, user))
{}

OracleRunner::~OracleRunner() = default;

sqlite3 *OracleRunner::db() const
{
    return sqliteHandle(*m_connection);
}

Variant OracleRunner::Result::at(std::size_t row, const std::string &column) const
{
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // Names are compared exactly, case included. An unknown column throws below, and a row
        // past the end throws std::out_of_range from at().
        if (columns[c] == column)
            return rows.at(row).at(c);
    }
    throw std::runtime_error("no column " + column);
}

OracleRunner::Result OracleRunner::run(const std::string &oracleSql,
                                       const std::map<std::string, Variant> &params)
{
    ParamValues values;
    std::map<std::string, SqlType> types;
    for (const auto &[name, value] : params) {
        // An empty variant is bound as an explicit null, while the type is still taken from the
        // original value.
        values[name] = {typeOf(value), value.isEmpty() ? Variant::null() : value};
        types[name] = typeOf(value);
    }
    const auto translation = m_connection->translate(oracleSql, types);
    Result result;
    for (const auto &column : translation->columns)
        result.columns.push_back(column.name);
    if (translation->kind != oracle::Translation::Kind::Select) {
        m_connection->execute(oracleSql, values);
        return result;
    }
    const auto cursor = m_connection->openCursor(oracleSql, values);
    while (cursor->next()) {
        std::vector<Variant> row;
        for (int c = 0; c < cursor->columnCount(); ++c)
            row.push_back(cursor->value(c));
        result.rows.push_back(std::move(row));
    }
    return result;
}

} // namespace erpdb::erp::test
