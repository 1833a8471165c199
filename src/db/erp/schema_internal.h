#pragma once

struct sqlite3;

namespace erpdb::erp {

// The parts of createSchema, for the generator (which loads its rows before
// it builds the indexes) and the connection hooks.
void createTables(sqlite3 *db);
void createIndexes(sqlite3 *db);
// The session-private TEMP tables every connection gets.
void createSessionTables(sqlite3 *db);

} // namespace erpdb::erp
