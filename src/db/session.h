#pragma once

#include "variant.h"

#include <map>
#include <set>
#include <string>

namespace erpdb {

// What the database server keeps per connection.
struct Session {
    // The connection's database user, upper case (Oracle's USER).
    std::string user;
    // NLS_DATE_FORMAT: Oracle's default until KELDA.SET_NLS_PARAMETERS runs.
    std::string nlsDateFormat = "DD-MON-RR";
    // Package variables of server routines, by qualified name
    // (e.g. "KELDA.PKG_KELDA.EMPRESA").
    std::map<std::string, Variant> packageState;
    // Roles enabled with SET ROLE, upper case.
    std::set<std::string> enabledRoles;
    // SYSDATE of the statement being run, as a day count: set once before each
    // execution so that SYSDATE is one value throughout a statement.
    double statementTime = 0;
};

} // namespace erpdb
