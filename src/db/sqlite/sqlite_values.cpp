/*
 * Carries values between Variant and SQLite in both directions, for statement parameters and
 * result columns as well as for the arguments and results of SQL functions. Two conventions hold
 * throughout: empty text becomes NULL, as in Oracle, and a date is written as ISO text. Result
 * columns are read with the type the caller asks for, while function arguments have only their
 * storage class to go by.
 */
#include "sqlite_values.h"

#include "db/datetime.h"

#include <sqlite3.h>

#include <charconv>
#include <string>
#include <string_view>

namespace erpdb {

namespace {

// Shared by parameters and function results, so that dates leave in one text form whichever way
// they go.
std::string isoText(double days)
{
    return toIsoText(fromDayCount(days));
}

void bindText(sqlite3_stmt *statement, int index, const std::string &text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text at once; callers pass temporaries that are gone
    // before the statement steps.
    if (text.empty())
        sqlite3_bind_null(statement, index);
    else
        sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
}

} // namespace

void bindValue(sqlite3_stmt *statement, int index, const Variant &value)
{
    switch (value.type()) {
    case Variant::Type::Empty:
    case Variant::Type::Null: sqlite3_bind_null(statement, index); break;
    case Variant::Type::Integer: sqlite3_bind_int64(statement, index, value.toInt()); break;
    case Variant::Type::Float: sqlite3_bind_double(statement, index, value.toDouble()); break;
    case Variant::Type::DateTime: bindText(statement, index, isoText(value.toDateTime())); break;
    case Variant::Type::String: bindText(statement, index, value.toString()); break;
    case Variant::Type::Bytes: {
        const auto &bytes = value.bytes();
        // Empty bytes are bound as NULL, so a column storing them reads back as null, not as an
        // empty byte array.
        if (bytes.empty())
            sqlite3_bind_null(statement, index);
        else
            sqlite3_bind_blob(statement, index, bytes.data(), static_cast<int>(bytes.size()),
                              SQLITE_TRANSIENT);
        break;
    }
    }
}

Variant columnValue(sqlite3_stmt *statement, int column, SqlType type)
{
    // One look-up of the column, then the value's own readers, which skip the
    // statement checks every sqlite3_column_* call repeats. The value is read
    // at once on the connection's only thread, as its unprotected form allows.
    sqlite3_value *value = sqlite3_column_value(statement, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 n = sqlite3_value_int64(value);
        // A number in a column read as a date is taken as a day count; for other types it stays an
        // integer.
        return type == SqlType::Date ? Variant::fromDateTime(static_cast<double>(n))
                                     : Variant(static_cast<std::int64_t>(n));
    }
    case SQLITE_FLOAT: {
        const double x = sqlite3_value_double(value);
        return type == SqlType::Date ? Variant::fromDateTime(x) : Variant(x);
    }
    case SQLITE_TEXT: {
        // This view points into SQLite's own memory, which the next step or reset may release, so
        // the string returned below is a copy.
        const std::string_view text(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                                    static_cast<std::size_t>(sqlite3_value_bytes(value)));
        if (text.empty())
            return Variant::null();
        if (type == SqlType::Date) {
            // Text that does not parse as an ISO date falls through and is returned as a string,
            // so a caller asking for a date can still receive text.
            if (const auto days = isoTextDayCount(text))
                return Variant::fromDateTime(*days);
        } else if (type == SqlType::Number) {
            // A number the column holds as text (e.g. typed into a text
            // column by other software) still reads as a number.
            double x = 0;
            // The whole text must be a number: "12.5" gives 12.5, but "12 kg" stops at the space
            // and stays a string. The parsing ignores the locale, so the decimal separator is
            // always a point.
            const auto r = std::from_chars(text.data(), text.data() + text.size(), x);
            if (r.ec == std::errc() && r.ptr == text.data() + text.size())
                return Variant(x);
        }
        return Variant(std::string(text));
    }
    case SQLITE_BLOB: {
        // For a zero-length blob SQLite returns a null pointer; with size 0 that makes an empty
        // range, hence empty bytes.
        const auto *data = static_cast<const std::uint8_t *>(sqlite3_value_blob(value));
        const int size = sqlite3_value_bytes(value);
        return Variant::fromBytes(std::vector<std::uint8_t>(data, data + size));
    }
    default: return Variant::null();
    }
}

// With no requested type, dates and numbers held as text reach a routine as strings; nothing is
// parsed here as it is for columns.
Variant argumentValue(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: return Variant(static_cast<std::int64_t>(sqlite3_value_int64(value)));
    case SQLITE_FLOAT: return Variant(sqlite3_value_double(value));
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        // Read after the text, so that the size counts the bytes of the UTF-8 form just obtained.
        const int size = sqlite3_value_bytes(value);
        if (size == 0)
            return Variant::null();
        return Variant(std::string(text, static_cast<std::size_t>(size)));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const std::uint8_t *>(sqlite3_value_blob(value));
        const int size = sqlite3_value_bytes(value);
        return Variant::fromBytes(std::vector<std::uint8_t>(data, data + size));
    }
    default: return Variant::null();
    }
}

// The counterpart of bindValue for function results. Text and blobs are passed with
// SQLITE_TRANSIENT because the local strings and the routine's returned Variant die before SQLite
// uses the result.
void setResult(sqlite3_context *context, const Variant &value)
{
    switch (value.type()) {
    case Variant::Type::Empty:
    case Variant::Type::Null: sqlite3_result_null(context); break;
    case Variant::Type::Integer: sqlite3_result_int64(context, value.toInt()); break;
    case Variant::Type::Float: sqlite3_result_double(context, value.toDouble()); break;
    case Variant::Type::DateTime: {
        const std::string text = isoText(value.toDateTime());
        sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    }
    case Variant::Type::String: {
        const std::string text = value.toString();
        // An empty string result is NULL to the calling SQL, so IS NULL holds for it as in Oracle.
        if (text.empty())
            sqlite3_result_null(context);
        else
            sqlite3_result_text(context, text.data(), static_cast<int>(text.size()),
                                SQLITE_TRANSIENT);
        break;
    }
    case Variant::Type::Bytes: {
        const auto &bytes = value.bytes();
        sqlite3_result_blob(context, bytes.data(), static_cast<int>(bytes.size()),
                            SQLITE_TRANSIENT);
        break;
    }
    }
}

} // namespace erpdb
