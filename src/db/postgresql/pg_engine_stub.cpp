// The PostgreSQL engine of a build without libpq: a PostgreSQL target fails
// to open, saying why.
#include "pg_engine.h"

#include "db/ora_error.h"

namespace erpdb {

bool isPostgresqlTarget(const std::string &target)
{
    return target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0;
}

std::unique_ptr<EngineConnection> openPostgresqlEngine(const std::string &, const EngineLogin &,
                                                       Session &)
{
    throw OraError(12154, "TNS:could not resolve the connect identifier specified: this build "
                          "has no PostgreSQL client (libpq-dev was not installed)");
}

} // namespace erpdb
