#pragma once

#include "db/erpdb_export.h"
#include "db/ora_error.h"

#include <string>

struct sqlite3;

namespace erpdb {

// The Oracle error closest to what SQLite reported. Texts that already carry
// an "ORA-NNNNN: " prefix (raised by Oracle built-ins and server routines)
// keep their code and text.
ERPDB_EXPORT OraError oraErrorFromSqlite(int resultCode, const std::string &message);
// The same for the last error of a connection.
ERPDB_EXPORT OraError oraErrorFromSqlite(sqlite3 *db, int resultCode);

} // namespace erpdb
