#include "engine.h"

#include "postgresql/pg_engine.h"
#include "sqlite/sqlite_engine.h"

namespace erpdb {

std::unique_ptr<EngineConnection> openEngine(const std::string &target, const EngineLogin &login,
                                             Session &session)
{
    // A libpq URI names a PostgreSQL database; anything else is a database
    // file's path, the embedded engine's.
    if (isPostgresqlTarget(target))
        return openPostgresqlEngine(target, login, session);
    return openSqliteEngine(target, login, session);
}

} // namespace erpdb
