#pragma once

// The SQL files of the PostgreSQL ERP, compiled in.
namespace erpdb::erp::pg::sql {
extern const char *const schema_sql;
extern const char *const indexes_sql;
extern const char *const routines_sql;
extern const char *const grants_sql;
// Shared with the embedded database (../error_messages.sql).
extern const char *const error_messages_sql;
} // namespace erpdb::erp::pg::sql
