#pragma once

#include "db/erp/users.h"
#include "db/erpdb_export.h"

#include <cstdint>
#include <string>

struct sqlite3;

namespace erpdb::erp {

struct DemoOptions {
    // Number of shipped boxes.
    std::int64_t boxes = 20000;
    std::uint64_t seed = 1;
    // Cost of the demo users' password hashes; tests pick Minimum.
    PasswordCost passwordCost = PasswordCost::Interactive;
};

// Writes a new ERP database file with the schema and deterministic demo data
// for the seed. Fails when the file exists.
ERPDB_EXPORT void createDemoDatabase(const std::string &path, const DemoOptions &options);

// Creates the ERP schema (tables, indexes, views, users table) in an open,
// empty database; used by createDemoDatabase and by tests that bring their
// own rows.
ERPDB_EXPORT void createSchema(sqlite3 *db);

} // namespace erpdb::erp
