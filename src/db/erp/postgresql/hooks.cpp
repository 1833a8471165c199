// Installs the ERP's connection hooks for the PostgreSQL engine when the
// library loads. The server checks logins and role membership itself; what
// the ERP adds is the session's own tables, made by the database's routine
// kelda.prepara_sessao() as soon as a role that may run it is enabled.
#include "db/engine.h"
#include "db/ora_error.h"
#include "db/oracle/postgresql_names.h"
#include "db/server_hooks.h"
#include "db/text_case.h"

namespace erpdb::erp {

namespace {

// The preparation runs only where the database has it and the enabled role
// may run it (a database without the ERP, a role that is not the ERP's):
// looked up in the catalogs, which need no right on the ERP's schemas.
constexpr const char *prepareSession =
    "SELECT kelda.prepara_sessao() FROM pg_catalog.pg_proc p "
    "JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
    "WHERE n.nspname = 'kelda' AND p.proname = 'prepara_sessao' AND p.pronargs = 0 "
    "AND has_schema_privilege(n.oid, 'USAGE') AND has_function_privilege(p.oid, 'EXECUTE')";

// The server's own membership test, asked first so that a role not granted
// is Oracle's ORA-01924 and not the server's wording.
constexpr const char *isMember = "SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = $1::text "
                                 "AND pg_has_role(session_user, oid, 'MEMBER')";

void run(EngineConnection &engine, const std::string &sql)
{
    auto statement = engine.prepare(sql);
    while (statement->step()) {
    }
}

const bool installed = [] {
    ServerHooks hooks;
    // Membership is the server's check: SET ROLE fails with ORA-01924 for a
    // role the user was not granted. The ERP role has no password on the
    // server, so the statement's password has nothing to be checked against
    // and is not used.
    hooks.setRole = [](EngineConnection &engine, Session &session, const std::string &role,
                       const std::string &) {
        auto member = engine.prepare(isMember);
        member->bind(1, Variant(oracle::postgresqlName(role)));
        if (!member->step())
            throw OraError(1924, "role '" + upperCase(role) + "' not granted or does not exist");
        member.reset();
        run(engine, "SET ROLE " + oracle::quotedPostgresqlName(role));
        run(engine, prepareSession);
        session.enabledRoles.insert(upperCase(role));
    };
    installServerHooks(EngineKind::Postgresql, std::move(hooks));
    return true;
}();

} // namespace

} // namespace erpdb::erp
