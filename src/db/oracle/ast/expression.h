#pragma once

#include "db/sql_type.h"

#include <memory>
#include <string>
#include <vector>

namespace erpdb {
struct RoutineSpec;
}

namespace erpdb::oracle {

struct SelectQuery;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

// What a column reference was bound to by the resolver.
struct FromItem;
struct ColumnBinding {
    // The FROM source the column belongs to (in this query block or an
    // enclosing one).
    const FromItem *item = nullptr;
    std::string column; // as stored ("" for ROWID)
    bool rowid = false;
};

// Analytic clause: OVER (PARTITION BY ... ORDER BY ...).
struct OverClause {
    std::vector<ExprPtr> partitionBy;
    std::vector<ExprPtr> orderBy;
    std::vector<bool> descending;
};

// One node of an expression tree. The families share one node type; the
// kind says which fields are used.
struct Expr {
    enum class Kind {
        StringLiteral, // text
        NumberLiteral, // text (as written)
        Null,
        Parameter, // text = upper-case name
        Column,    // names = [qualifiers..., column]; outerJoin = (+)
        Star,      // names = qualifiers (empty for *)
        Unary,     // op "-" / "+" ; args[0]
        Binary,    // op + - * / || ; args[0], args[1]
        Compare,   // op = <> < <= > >= ; args[0], args[1]
        And,       // args
        Or,        // args
        Not,       // args[0]
        IsNull,    // args[0]; negated
        Between,   // args[0..2]; negated
        Like,      // args[0] like args[1] [escape args[2]]; negated
        InList,    // args[0] in (args[1..]); negated
        InQuery,   // args[0] in (query); negated
        Exists,    // query
        Case,      // args: [operand?] when/then pairs [else]; hasOperand, hasElse
        Function,  // names; args; distinct; starArgument; over
        Subquery,  // scalar subquery: query
        SysDate,
        User,
        RowNum,   // the row's number as it passes its block's WHERE
        Sequence, // SEQUENCE.NEXTVAL / CURRVAL: text = sequence, op = which
    };

    Kind kind;
    std::size_t offset = 0; // position in the statement
    std::size_t endOffset = 0;
    std::string text;
    std::string op;
    std::vector<std::string> names;
    std::vector<ExprPtr> args;
    std::unique_ptr<SelectQuery> query;
    std::unique_ptr<OverClause> over;
    bool negated = false;
    bool outerJoin = false;
    bool distinct = false;
    bool starArgument = false;
    bool hasOperand = false;
    bool hasElse = false;

    // Filled by the resolver.
    SqlType type = SqlType::Unknown;
    ColumnBinding binding;
    const RoutineSpec *routine = nullptr;
    const struct FunctionRule *function = nullptr;

    explicit Expr(Kind k, std::size_t at = 0) : kind(k), offset(at) {}
    ~Expr();
};

} // namespace erpdb::oracle
