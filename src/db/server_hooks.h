#pragma once

#include "erpdb_export.h"
#include "session.h"

#include <functional>
#include <string>

struct sqlite3;

namespace erpdb {

// What the ERP server side adds to every connection the layer opens. The
// server side installs them once, at load.
struct ServerHooks {
    // Checks a login against the database's users. Raises
    // OraError(1017, "invalid username/password; logon denied") on failure.
    std::function<void(sqlite3 *, const std::string &user, const std::string &password)>
        authenticate;
    // Prepares a connection after a successful login (session-private
    // tables and the like).
    std::function<void(sqlite3 *, Session &)> prepareConnection;
    // SET ROLE role IDENTIFIED BY password: enables the role in the session
    // or raises OraError. The password never appears in an error text.
    std::function<void(sqlite3 *, Session &, const std::string &role, const std::string &password)>
        setRole;
};

ERPDB_EXPORT void installServerHooks(ServerHooks hooks);
ERPDB_EXPORT const ServerHooks &serverHooks();

} // namespace erpdb
