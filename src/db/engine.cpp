#include "engine.h"

#include "sqlite/sqlite_engine.h"

namespace erpdb {

std::unique_ptr<EngineConnection> openEngine(const std::string &target, const EngineLogin &login,
                                             Session &session)
{
    // A target is a database file's path: the embedded engine's.
    return openSqliteEngine(target, login, session);
}

} // namespace erpdb
