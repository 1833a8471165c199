#pragma once

// The demo ERP loaded straight into a PostgreSQL database through libpq:
// the same statements and rows as the psql script (demo_script.h), the rows
// sent with COPY.
#include "db/erp/demo_data.h"

#include <string>

namespace erpdb::erp::pg {

// Loads the demo ERP into the database a libpq URI names, which must hold no
// ERP yet, as one transaction: nothing stays when it fails. The URI's role
// must be able to create schemas, roles and the orafce extension. Throws
// std::runtime_error with the server's message (never a password); in a
// build without libpq it says so.
void loadDemoIntoServer(const std::string &uri, const DemoOptions &options);

} // namespace erpdb::erp::pg
