#pragma once

#include "db/erpdb_export.h"
#include "db/variant.h"

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace erpdb::erp {

// Exported for the demo data generator, which lives outside the library.

// Runs SQL text (one or more statements) and raises std::runtime_error with
// SQLite's message when it fails.
ERPDB_EXPORT void execScript(sqlite3 *db, const char *sql);

// A prepared statement that finalizes itself. Errors raise std::runtime_error
// with SQLite's message; routines turn them into Oracle errors.
class ERPDB_EXPORT Statement {
public:
    Statement(sqlite3 *db, std::string_view sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &bind(int index, const Variant &value);
    Statement &bindNull(int index);
    Statement &bind(int index, std::int64_t value);
    Statement &bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement &bind(int index, double value);
    // Binds NULL for an empty text: the ERP never stores ''.
    Statement &bind(int index, std::string_view value);
    Statement &bind(int index, const char *value) { return bind(index, std::string_view(value)); }
    Statement &bind(int index, const std::string &value)
    {
        return bind(index, std::string_view(value));
    }
    Statement &bindBlob(int index, const void *data, int size);

    // True while there is a row to read.
    bool step();
    // Runs a statement that returns no rows, then resets it for the next use.
    void run();
    void reset();

    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    // The column as a variant: NULL, integer, float, text or bytes.
    Variant value(int column) const;

private:
    [[noreturn]] void fail() const;

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace erpdb::erp
