#pragma once

struct sqlite3;

namespace erpdb::erp {

// The session-private TEMP tables every connection gets.
void createSessionTables(sqlite3 *db);

} // namespace erpdb::erp
