#pragma once

#include "ast/query.h"
#include "db/engine_kind.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>

namespace erpdb::oracle {

class Emitter;
struct FromItem;
struct FunctionRule;

// How a built-in's call is written in a target's SQL.
using EmitFunction = std::string (*)(Emitter &emitter, const Expr &call);

// Everything the emitter writes differently per target: the built-ins (one
// emit per function rule) and the few constructs whose spelling is the
// target's. The rest of the emitter (joins, grouping, NULL rules, implicit
// conversions) is shared; a new target is a new table, not branches through
// the emitter.
struct TargetRules {
    EngineKind kind;

    // The (index+1)th parameter of a statement, bound as a value of that
    // type (Unknown: NULL or not bound).
    std::string (*parameter)(std::size_t index, SqlType type);
    // A table or view of the ERP schema, by qualified upper-case name.
    std::string (*table)(const FromItem &item);
    // A column of a table or view of the schema (not of an inline view), by
    // the name the catalog gave it.
    std::string (*column)(const std::string &name);
    // ROWID of a FROM source, by the name it is referenced by.
    std::string (*rowid)(const std::string &quotedSource);
    // A server routine called with arguments already written.
    std::string (*routineCall)(const std::string &qualifiedName, const std::string &arguments);
    // A number literal as written in the statement (Oracle's NUMBER).
    std::string (*numberLiteral)(const std::string &text);
    // What joins two FROM sources without a condition (", " or
    // " CROSS JOIN "): an outer join's ON after it may refer to either.
    const char *crossJoin;
    // Rows that a grouped query's ORDER BY leaves tied follow in the order of
    // their grouping keys (ascending, NULL first), as the embedded engine,
    // which groups by sorting, gives them: the same report whatever the
    // engine and whatever plan it chose.
    bool orderTiesByGroup = false;
    // An outer-joined view that is a plain join of tables is written as a
    // chain of LEFT JOINs of them (flat_view.h): for an engine that would
    // otherwise build the whole view for every statement.
    bool flattenOuterJoinedViews = false;
    // SYSDATE and USER.
    const char *sysdate;
    const char *user;

    // Implicit conversions of a value already written in SQL.
    std::string (*numberToText)(const std::string &sql);
    std::string (*dateToText)(const std::string &sql);
    std::string (*textToNumber)(const std::string &sql);
    std::string (*textToDate)(const std::string &sql);
    // A computed number rounded to what NUMBER holds.
    std::string (*roundNumber)(const std::string &sql);

    // Date arithmetic: date + days, and date - date in days.
    std::string (*dateAdd)(const std::string &date, const std::string &days);
    std::string (*daysBetween)(const std::string &a, const std::string &b);
    // Division as Oracle divides (ORA-01476 for zero).
    std::string (*divide)(const std::string &a, const std::string &b);

    // subject LIKE pattern: with a literal pattern (no escape), or any other.
    std::string (*likeLiteral)(const std::string &subject, const std::string &pattern);
    std::string (*like)(const std::string &subject, const std::string &pattern,
                        const std::string &escape);

    // SEQUENCE.NEXTVAL (next) or CURRVAL of a sequence the catalog knows.
    std::string (*sequenceValue)(const std::string &qualifiedName, bool next);

    // The row count a ROWNUM term keeps ("ROWNUM op bound"), no more than
    // `previous` (another term's count, "" when none): an expression a LIMIT
    // takes.
    std::string (*rowLimit)(const char *op, const std::string &bound, const std::string &previous);

    // A scalar subquery that may give several rows: ORA-01427 for more than
    // one, NULL for none. column is the quoted name of its only column.
    std::string (*singleRow)(const std::string &query, const std::string &column);

    // The built-ins' emits, in the order of the function rules.
    std::array<EmitFunction, 64> functions{};
};

// The rules of a target.
const TargetRules &targetRules(EngineKind target);

// Fills a target's function table from (name, emit) pairs; raises
// std::logic_error when a function rule has no emit in it.
void fillFunctions(TargetRules &rules, const std::pair<const char *, EmitFunction> *emits,
                   std::size_t count);

// The SQLite target.
const TargetRules &sqliteTarget();
// The PostgreSQL target.
const TargetRules &postgresqlTarget();

} // namespace erpdb::oracle
