#pragma once

// The demo ERP database for PostgreSQL as one psql script: schema, rows (COPY
// blocks), keys and indexes, server routines, the ERP role and its grants,
// the demo users. Run it in an empty UTF8 database by a role that may create
// schemas, roles and the orafce extension:
//     erpdb create-pg-sql - | psql -X -q -d DB
// It runs as one transaction and stops at the first error.
#include "db/erp/demo_data.h"
#include "db/erp/postgresql/copy_sink.h"

#include <cstdio>
#include <string>

namespace erpdb::erp::pg {

// The SQL texts of the PostgreSQL ERP, in the order they run.
struct SchemaTexts {
    const char *schema;        // schemas, tables, the view
    std::string errorMessages; // rows of kelda.mensagem_erro
    const char *indexes;       // keys, indexes, statistics
    const char *routines;      // PL/pgSQL
    const char *grants;        // the ERP role and what it may do
};
SchemaTexts schemaTexts();

// The advisory lock a load holds from its role statements to its commit:
// roles are the cluster's, shared by every database, and two loads (or
// anything else that changes the same roles) at once would race on them.
constexpr long long rolesLockKey = 730100;

// The whole load, in one transaction, statement by statement and COPY block
// by COPY block.
void loadDemo(CopyTarget &target, const DemoOptions &options);

// loadDemo as a psql script; throws std::runtime_error when the output fails.
void writeDemoScript(std::FILE *out, const DemoOptions &options);

} // namespace erpdb::erp::pg
