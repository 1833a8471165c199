#pragma once

#include <string>

namespace erpdb::oracle::testing {

// A demo ERP database file made once per test process (20000 boxes, enough
// for SQLite to plan as it would on real data) and removed at exit.
const std::string &demoDatabasePath();

} // namespace erpdb::oracle::testing
