#pragma once

#include "erpdb_export.h"
#include "session.h"
#include "sql_type.h"
#include "variant.h"

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace erpdb {

class EngineConnection;

// What a server routine sees of the connection that calls it.
struct CallContext {
    EngineConnection &connection;
    Session &session;
};

// A server routine (package function or procedure) callable from SQL and
// from anonymous blocks. The server side registers its routines once, at load.
struct RoutineSpec {
    // Qualified name in upper case: "KELDA.PKG_KELDA.GET_EMPRESA".
    std::string name;
    int minArgs = 0;
    int maxArgs = 0;
    // A procedure can only be called as a statement of an anonymous block;
    // a function only inside an expression.
    bool procedure = false;
    SqlType result = SqlType::Unknown;
    // Raises OraError to fail; a procedure's result is ignored.
    std::function<Variant(CallContext &, const std::vector<Variant> &)> body;
};

ERPDB_EXPORT void registerRoutine(RoutineSpec spec);
// nullptr when no routine has that qualified upper-case name.
ERPDB_EXPORT const RoutineSpec *findRoutine(std::string_view qualifiedName);
// In order of registration; addresses stay valid as routines arrive.
ERPDB_EXPORT const std::deque<RoutineSpec> &allRoutines();

} // namespace erpdb
