#pragma once

#include "session.h"

struct sqlite3;

namespace erpdb {

// Makes every routine of the registry callable from SQL on this connection
// under sqliteFunctionName(). An OraError raised by a routine becomes an
// SQLite error carrying the full "ORA-NNNNN: text", which the executor turns
// back into the same OraError.
void registerRoutineFunctions(sqlite3 *db, Session &session);

} // namespace erpdb
