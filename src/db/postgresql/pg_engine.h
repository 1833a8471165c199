#pragma once

#include "db/engine.h"

#include <memory>
#include <string>

namespace erpdb {

// Whether a target names a PostgreSQL database: a libpq URI,
// "postgresql://..." or "postgres://...".
bool isPostgresqlTarget(const std::string &target);

// Opens a session on a PostgreSQL server (target: a libpq URI) as the engine
// of a connection: logs in with the login's user and password (never those of
// the URI's text in an error), creates the dialect's functions in the
// session's temporary schema (pg_builtins.sql) and reads the catalog from
// the server's. In a build without libpq it raises ORA-12154 saying so.
std::unique_ptr<EngineConnection> openPostgresqlEngine(const std::string &target,
                                                       const EngineLogin &login, Session &session);

} // namespace erpdb
