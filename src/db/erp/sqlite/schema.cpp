#include "db/erp/sqlite/schema.h"
#include "db/erp/sqlite/embedded_sql.h"
#include "db/erp/sqlite/session_tables.h"
#include "db/erp/sqlite/statement.h"

namespace erpdb::erp {

void createTables(sqlite3 *db)
{
    execScript(db, sql::schema_tables_sql);
    execScript(db, sql::error_messages_sql);
}

void createIndexes(sqlite3 *db)
{
    execScript(db, sql::schema_indexes_sql);
}

void createSessionTables(sqlite3 *db)
{
    // Session-private objects: the host's hand-over rows, the accounting work
    // table (cleared wholesale by its readers, so it must never hold another
    // session's rows).
    execScript(db, R"(
CREATE TEMP TABLE IF NOT EXISTS "KELDA.KELDA_SESSION" (
    NAME VARCHAR2(100),
    C_VALUE VARCHAR2(4000),
    N_VALUE NUMBER,
    D_VALUE DATE
);
CREATE TEMP TABLE IF NOT EXISTS "KELDA_FIS.INCONSISTENCIA_CONTABILIZACAO" (
    CODIGO_EMPRESA NUMBER(4),
    DATA DATE,
    CHAVE NUMBER(12),
    ESPECIE VARCHAR2(40),
    DOCUMENTO VARCHAR2(40),
    DESCRICAO_ERRO VARCHAR2(4000)
);
)");
}

void createSchema(sqlite3 *db)
{
    execScript(db, "BEGIN");
    try {
        createTables(db);
        createIndexes(db);
        execScript(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace erpdb::erp
