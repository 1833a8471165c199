#pragma once

#include "db/erp/password_cost.h"

#include <cstdint>
#include <string>

namespace erpdb::erp {

namespace demo {
class RowSink;
}

struct DemoOptions {
    // Number of shipped boxes.
    std::int64_t boxes = 20000;
    std::uint64_t seed = 1;
    // Cost of the demo users' password hashes; tests pick Minimum.
    PasswordCost passwordCost = PasswordCost::Interactive;
};

// Writes a new ERP database file with the schema and deterministic demo data
// for the seed. Fails when the file exists. Part of the static library
// erpdb_demo, which the erpdb tool and the tests link: the database layer a
// plant installs carries no demo data.
void createDemoDatabase(const std::string &path, const DemoOptions &options);

// The demo's rows for the options, written to a sink: the same rows in the
// same order whatever the sink, so that every database made from one seed
// holds the same data.
void writeDemoRows(demo::RowSink &sink, const DemoOptions &options);

} // namespace erpdb::erp
