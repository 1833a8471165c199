#pragma once

#include "db/engine.h"
#include "db/erpdb_export.h"

#include <memory>
#include <string>

struct sqlite3;

namespace erpdb {

class Connection;

// Opens a database file (which must exist, never created) as the engine of a
// connection: write-ahead log, the Oracle built-ins and the server routines
// as SQL functions, and the ERP server side's hooks (login, session tables,
// roles).
std::unique_ptr<EngineConnection> openSqliteEngine(const std::string &path,
                                                   const EngineLogin &login, Session &session);

// The SQLite handle under an engine connection of that kind, for the ERP
// server side on the file, its tests and benchmarks; raises
// std::logic_error for another engine.
ERPDB_EXPORT sqlite3 *sqliteHandle(EngineConnection &engine);
ERPDB_EXPORT sqlite3 *sqliteHandle(Connection &connection);

} // namespace erpdb
