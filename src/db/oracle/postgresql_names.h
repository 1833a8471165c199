#pragma once

// The ERP's Oracle names on PostgreSQL, for the dialect's target and the
// engine's catalog alike: an unquoted (upper-case) Oracle name is the same
// name in lower case, so that an unquoted name reaches it as written; a name
// with lower-case letters (quoted in Oracle) stays as it is. A routine
// SCHEMA.PACKAGE.ROUTINE is the function schema.package__routine.
#include <string>
#include <vector>

namespace erpdb::oracle {

std::string postgresqlName(const std::string &oracleName);
std::string oracleName(const std::string &postgresqlName);

// One name, quoted: KELDA_USER -> "kelda_user".
std::string quotedPostgresqlName(const std::string &oracleName);

// SCHEMA.OBJECT -> {"SCHEMA", "OBJECT"}.
std::vector<std::string> splitDotted(const std::string &dotted);

// The PostgreSQL function name of a routine's parts after its schema
// (PACKAGE, ROUTINE -> package__routine).
std::string postgresqlRoutineName(const std::vector<std::string> &partsAfterSchema);

// A table's or a routine's dotted Oracle name as a quoted PostgreSQL name:
// KELDA_VEN.PEDIDO -> "kelda_ven"."pedido", KELDA.PKG_KELDA.SET_EMPRESA ->
// "kelda"."pkg_kelda__set_empresa".
std::string postgresqlQualifiedName(const std::string &dotted);

// A table's dotted Oracle name on PostgreSQL: postgresqlQualifiedName, except
// the ERP's session-private tables, which are the session's temporary
// tables (KELDA.KELDA_SESSION -> pg_temp.kelda_session).
std::string postgresqlTableName(const std::string &dotted);

} // namespace erpdb::oracle
