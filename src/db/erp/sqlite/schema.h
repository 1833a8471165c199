#pragma once

#include "db/erpdb_export.h"

struct sqlite3;

namespace erpdb::erp {

// Creates the ERP schema (tables, indexes, views, users table) in an open,
// empty database, for tests that bring their own rows and for the demo
// data generator.
ERPDB_EXPORT void createSchema(sqlite3 *db);

// The two steps of createSchema, for the generator, which loads its rows
// before it builds the indexes.
ERPDB_EXPORT void createTables(sqlite3 *db);
ERPDB_EXPORT void createIndexes(sqlite3 *db);

} // namespace erpdb::erp
