// Installs the ERP server side's connection hooks when the library loads.
#include "db/erp/sqlite/session_tables.h"
#include "db/erp/sqlite/users.h"
#include "db/server_hooks.h"
#include "db/sqlite/sqlite_engine.h"

namespace erpdb::erp {

namespace {

// Initialising this constant is what installs the hooks; its value only gives the lambda a reason
// to run.
const bool installed = [] {
    ServerHooks hooks;
    hooks.authenticate = [](EngineConnection &engine, const std::string &user,
                            const std::string &password) {
        checkLogin(sqliteHandle(engine), user, password);
    };
    // SQLite's TEMP tables belong to a single connection, so each new one has to make its own.
    hooks.prepareConnection = [](EngineConnection &engine, Session &) {
        createSessionTables(sqliteHandle(engine));
    };
    hooks.setRole = [](EngineConnection &engine, Session &session, const std::string &role,
                       const std::string &password) {
        // The check comes before the insert, so a role whose check throws is not recorded as
        // enabled.
        checkRole(sqliteHandle(engine), session.user, role, password);
        session.enabledRoles.insert(upperAscii(role));
    };
    installServerHooks(std::move(hooks));
    return true;
}();

} // namespace

} // namespace erpdb::erp
