#pragma once

#include "db/connection.h"
#include "db/engine_kind.h"

#include <memory>
#include <string>
#include <vector>

namespace erpdb::oracle::testing {

// The engines the conformance table runs on here.
std::vector<EngineKind> conformanceBackends();

// Small tables in the ERP's layout (Oracle column types) with rows chosen for
// the edge cases of the conformance table, in a new database of an engine;
// returns its target. The tables are the engine's own DDL, the rows go in as
// Oracle INSERTs through the database layer. Removed at exit.
std::string createConformanceFixture(EngineKind engine);

// Whether a private PostgreSQL cluster is at hand (ERPDB_TEST_PG_CLUSTER).
bool hasPostgresqlCluster();

// A connection to a fixture as VENDEDOR.
std::shared_ptr<Connection> openConformanceFixture(const std::string &target);

} // namespace erpdb::oracle::testing
