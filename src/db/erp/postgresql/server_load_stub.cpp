// A build without libpq: the demo cannot be loaded into a server.
#include "db/erp/postgresql/server_load.h"

#include <stdexcept>

namespace erpdb::erp::pg {

void loadDemoIntoServer(const std::string &, const DemoOptions &)
{
    throw std::runtime_error("this build has no PostgreSQL client (scripts/bootstrap installs "
                             "libpq-dev)");
}

} // namespace erpdb::erp::pg
