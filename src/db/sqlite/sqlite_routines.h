#pragma once

#include "db/session.h"

struct sqlite3;

namespace erpdb {

class EngineConnection;

// Makes every routine of the registry callable from SQL on this connection
// under the SQLite target's routine function name. An OraError raised by a
// routine becomes an SQLite error carrying the full "ORA-NNNNN: text", which
// the engine turns back into the same OraError.
void registerRoutineFunctions(sqlite3 *db, EngineConnection &engine, Session &session);

// Installs Oracle's built-ins (and what the SQLite translation calls) as SQL
// functions on a connection. The session gives the NLS date format, USER and
// SYSDATE; it must outlive the connection.
void registerBuiltins(sqlite3 *db, Session &session);

} // namespace erpdb
