#pragma once

#include "db/engine_kind.h"
#include "db/erpdb_export.h"
#include "db/routines.h"
#include "db/session.h"
#include "db/sql_type.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace erpdb::oracle {

struct ColumnInfo {
    std::string name;
    SqlType type = SqlType::Unknown;
};

// What the translator may ask of the database it translates for.
class Catalog {
public:
    virtual ~Catalog() = default;
    // Columns of a table or view, by qualified upper-case name as written
    // ("KELDA_VEN.PEDIDO", "KELDA.KELDA_SESSION"); nothing when unknown.
    virtual std::optional<std::vector<ColumnInfo>>
    columns(const std::string &qualifiedName) const = 0;
    // The routine of that qualified upper-case name, or nullptr.
    virtual const RoutineSpec *routine(const std::string &qualifiedName) const = 0;
    // Whether a sequence of that qualified upper-case name exists (an engine
    // without sequences has none).
    virtual bool sequence(const std::string &qualifiedName) const
    {
        static_cast<void>(qualifiedName);
        return false;
    }
};

// One statement in the target's SQL. Parameters are numbered in it from 1
// (written as the target writes them); parameters[i] is the upper-case Oracle
// name bound to the (i+1)th (":1" gives "1"). Every occurrence of one Oracle
// name maps to the same index.
struct TargetStatement {
    std::string sql;
    std::vector<std::string> parameters;
};

struct Translation {
    enum class Kind { Select, Dml, Block, SetRole };
    Kind kind = Kind::Select;
    // One statement for SELECT and DML; one per step of an anonymous block
    // (a procedure call becomes "SELECT <routine function>(args)").
    std::vector<TargetStatement> statements;
    // Result columns of a SELECT, named as Oracle names them (unquoted names
    // and expressions in upper case) and typed.
    std::vector<ColumnInfo> columns;
    // SET ROLE: the role (upper case) and its password.
    std::string role;
    std::string password;
};

// Rewrites that only change how fast a target runs a statement, never its
// rows; each applies on the targets whose plans need it. Tests turn them off
// to compare the rows.
struct Rewrites {
    // An outer-joined inline view that is a plain join of tables becomes
    // a chain of LEFT JOINs of them (flat_view.h).
    bool flattenOuterJoinedViews = true;
};

// Translates one Oracle statement into the SQL of a target. parameterTypes
// gives the bound type of each parameter by upper-case name; a parameter used
// but absent there is typed Unknown. Raises OraError for anything outside the
// supported subset, naming the construct and its position.
ERPDB_EXPORT Translation translate(std::string_view oracleSql,
                                   const std::map<std::string, SqlType> &parameterTypes,
                                   const Catalog &catalog, EngineKind target,
                                   Rewrites rewrites = {});

} // namespace erpdb::oracle
