#pragma once

#include "db/sql_type.h"
#include "db/variant.h"

struct sqlite3_context;
struct sqlite3_stmt;
struct sqlite3_value;

namespace erpdb {

// Moves values between Variants and SQLite. Dates travel as ISO text
// "YYYY-MM-DD HH:MM:SS"; an empty text is NULL, as in Oracle.
void bindValue(sqlite3_stmt *statement, int index, const Variant &value);
// A result column; the column's Oracle type says which texts are dates.
Variant columnValue(sqlite3_stmt *statement, int column, SqlType type);
Variant argumentValue(sqlite3_value *value);
void setResult(sqlite3_context *context, const Variant &value);

} // namespace erpdb
