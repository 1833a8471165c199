#pragma once

#include "support/test_executor.h"

namespace erpdb::oracle::testing {

// Small tables in the ERP's layout ("SCHEMA.TABLE", Oracle column types)
// with rows chosen for the edge cases of the conformance table.
void loadConformanceFixture(TestDatabase &db);

} // namespace erpdb::oracle::testing
