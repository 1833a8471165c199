#pragma once

// The SQL data files of the ERP server side, compiled into the library.
namespace erpdb::erp::sql {
extern const char *const schema_tables_sql;
extern const char *const schema_indexes_sql;
extern const char *const error_messages_sql;
} // namespace erpdb::erp::sql
