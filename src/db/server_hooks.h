#pragma once

#include "engine_kind.h"
#include "erpdb_export.h"
#include "session.h"

#include <functional>
#include <string>

namespace erpdb {

class EngineConnection;

// What the ERP server side adds to every connection of an engine: the engine
// calls them. The server side installs them once, at load, per engine. The
// embedded file holds no server code of its own, so all three are the ERP's
// there; a server checks logins itself, and its hooks only prepare what the
// ERP's sessions need (the session's own tables when the ERP role is
// enabled).
struct ServerHooks {
    // Checks a login against the database's users. Raises
    // OraError(1017, "invalid username/password; logon denied") on failure.
    std::function<void(EngineConnection &, const std::string &user, const std::string &password)>
        authenticate;
    // Prepares a connection after a successful login (session-private
    // tables and the like).
    std::function<void(EngineConnection &, Session &)> prepareConnection;
    // SET ROLE role IDENTIFIED BY password: enables the role in the session
    // or raises OraError. The password never appears in an error text.
    std::function<void(EngineConnection &, Session &, const std::string &role,
                       const std::string &password)>
        setRole;
};

// The hooks of an engine kind; without a kind, the embedded engine's.
ERPDB_EXPORT void installServerHooks(EngineKind kind, ServerHooks hooks);
ERPDB_EXPORT const ServerHooks &serverHooks(EngineKind kind);
ERPDB_EXPORT void installServerHooks(ServerHooks hooks);
ERPDB_EXPORT const ServerHooks &serverHooks();

} // namespace erpdb
