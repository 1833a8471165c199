// Installs the ERP server side's connection hooks when the library loads.
#include "db/erp/schema_internal.h"
#include "db/erp/users.h"
#include "db/server_hooks.h"

namespace erpdb::erp {

namespace {

// Runs during static initialisation and registers three callbacks: one checks a login, one creates
// the session tables on a new connection, one enables a role. The role joins the session's set, in
// upper case, only after checkRole() has returned.
const bool installed = [] {
    ServerHooks hooks;
    hooks.authenticate = [](sqlite3 *db, const std::string &user, const std::string &password) {
        checkLogin(db, user, password);
    };
    hooks.prepareConnection = [](sqlite3 *db, Session &) { createSessionTables(db); };
    hooks.setRole = [](sqlite3 *db, Session &session, const std::string &role,
                       const std::string &password) {
        checkRole(db, session.user, role, password);
        session.enabledRoles.insert(upperAscii(role));
    };
    installServerHooks(std::move(hooks));
    return true;
}();

} // namespace

} // namespace erpdb::erp
