#pragma once

#include "db/erp/password_cost.h"
#include "db/erpdb_export.h"

#include <string>

struct sqlite3;

namespace erpdb::erp {

// Adds a database user (name folded to upper case, as Oracle does for
// unquoted names) with a salted slow hash of the password.
ERPDB_EXPORT void createUser(sqlite3 *db, const std::string &name, const std::string &password,
                             PasswordCost cost = PasswordCost::Interactive);
// Adds a password-protected role and grants it to a user.
ERPDB_EXPORT void createRole(sqlite3 *db, const std::string &role, const std::string &password,
                             PasswordCost cost = PasswordCost::Interactive);
ERPDB_EXPORT void grantRole(sqlite3 *db, const std::string &user, const std::string &role);

// Raises OraError(1017) unless the user exists and the password matches.
ERPDB_EXPORT void checkLogin(sqlite3 *db, const std::string &user, const std::string &password);
// Raises OraError(1924) when the role does not exist or is not granted to
// the user, OraError(1979) when the password is wrong.
ERPDB_EXPORT void checkRole(sqlite3 *db, const std::string &user, const std::string &role,
                            const std::string &password);

ERPDB_EXPORT std::string upperAscii(std::string text);

} // namespace erpdb::erp
