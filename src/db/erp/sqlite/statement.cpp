/*
 * Wraps SQLite's C calls so that a failed script, prepare, bind or step surfaces as
 * std::runtime_error. A statement is compiled on construction, its parameters are bound by 1-based
 * index, and each step moves to the next row, whose columns are read by 0-based position. Column
 * values are meaningful only after a step that returned true. Before a statement is bound again it
 * must be reset, which also drops its old bindings.
 */
#include "db/erp/sqlite/statement.h"

#include <stdexcept>
#include <vector>

namespace erpdb::erp {

void execScript(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The text is copied before sqlite3_free releases SQLite's buffer; the connection's own
        // message stands in when none was allocated.
        std::string message = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

Statement::Statement(sqlite3 *db, std::string_view sql) : m_db(db)
{
    // A failed prepare leaves m_stmt null, so the throw leaks nothing although the destructor will
    // not run.
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr)
        != SQLITE_OK)
        fail();
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::fail() const
{
    throw std::runtime_error(sqlite3_errmsg(m_db));
}

Statement &Statement::bind(int index, const Variant &value)
{
    switch (value.type()) {
    case Variant::Type::Empty:
    case Variant::Type::Null: return bindNull(index);
    case Variant::Type::Integer: return bind(index, value.toInt());
    case Variant::Type::Float: return bind(index, value.toDouble());
    // Dates are bound in their text form, and an empty string becomes NULL in the text overload.
    case Variant::Type::DateTime:
    case Variant::Type::String: return bind(index, std::string_view(value.toString()));
    case Variant::Type::Bytes:
        return bindBlob(index, value.bytes().data(), static_cast<int>(value.bytes().size()));
    }
    return *this;
}

Statement &Statement::bindNull(int index)
{
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        fail();
    return *this;
}

Statement &Statement::bind(int index, std::int64_t value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        fail();
    return *this;
}

Statement &Statement::bind(int index, double value)
{
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK)
        fail();
    return *this;
}

Statement &Statement::bind(int index, std::string_view value)
{
    if (value.empty())
        return bindNull(index);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a caller may pass a temporary, as the
    // variant overload does with toString().
    if (sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT)
        != SQLITE_OK)
        fail();
    return *this;
}

Statement &Statement::bindBlob(int index, const void *data, int size)
{
    if (sqlite3_bind_blob(m_stmt, index, data, size, SQLITE_TRANSIENT) != SQLITE_OK)
        fail();
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The message is copied before the reset, since later calls on the connection may replace it.
    const std::string message = sqlite3_errmsg(m_db);
    sqlite3_reset(m_stmt);
    throw std::runtime_error(message);
}

void Statement::run()
{
    // Rows, if there are some, are discarded. When a step throws, the reset below is skipped: step
    // has already reset the statement, but its bindings remain.
    while (step()) {
    }
    reset();
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

std::int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

std::string Statement::text(int column) const
{
    // Fetching the text first makes the byte count below the UTF-8 length. NULL reads as an empty
    // string, so only isNull tells the two apart.
    const auto *text = sqlite3_column_text(m_stmt, column);
    return text ? std::string(reinterpret_cast<const char *>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)))
                : std::string();
}

Variant Statement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER: return Variant(integer(column));
    case SQLITE_FLOAT: return Variant(real(column));
    case SQLITE_TEXT: return Variant(text(column));
    case SQLITE_BLOB: {
        const auto *data = static_cast<const std::uint8_t *>(sqlite3_column_blob(m_stmt, column));
        return Variant::fromBytes(
            std::vector<std::uint8_t>(data, data + sqlite3_column_bytes(m_stmt, column)));
    }
    default: return Variant::null();
    }
}

} // namespace erpdb::erp
