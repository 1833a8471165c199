#pragma once

#include "ast/expression.h"

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>

namespace erpdb::oracle {

class Emitter;

// An Oracle built-in as the translator's front end knows it: how many
// arguments it takes and the type of its result. How it is written in SQL is
// each target's (target.h).
struct FunctionRule {
    enum class Kind { Scalar, Aggregate, Analytic };
    const char *name;
    int minArgs;
    int maxArgs;
    Kind kind;
    SqlType (*type)(const Expr &call);
};

// nullptr when Oracle has no such built-in in the supported subset.
const FunctionRule *findFunction(const std::string &upperName);
// Every rule, and a rule's position among them (its row in a target's
// function table).
const FunctionRule *functionRules();
std::size_t functionCount();
std::size_t functionIndex(const FunctionRule &rule);

// Helpers of the targets' emits.

// The call's arguments, each converted to the type at its position (NUMBER
// past the end of the list), separated by commas.
std::string callArguments(Emitter &em, const Expr &call, std::initializer_list<SqlType> types);
// fn(arguments).
std::string plainCall(const char *fn, Emitter &em, const Expr &call,
                      std::initializer_list<SqlType> types);
bool isLiteral(const Expr &e);
// Whether two literals match as DECODE compares them (in the type of the
// first search value); nothing when only the database can tell.
std::optional<bool> literalsMatch(const Expr &a, const Expr &b, SqlType common);

// COALESCE(arguments), each in the call's type: NVL and COALESCE.
std::string emitCoalesce(Emitter &em, const Expr &call);
// DECODE as a CASE: the first match wins, NULL matches NULL through the
// target's null-safe equality (`nullSafeEquals`, e.g. " IS "), and every
// value compares in the type of the first search value. A literal subject
// is decided here, so that DECODE(0, 0, col, 0) leaves the column bare for
// the database's index.
std::string emitDecode(Emitter &em, const Expr &call, const char *nullSafeEquals);
// fn([DISTINCT] argument in argType, or *), with the call's window if any.
std::string emitAggregate(const char *fn, Emitter &em, const Expr &call, SqlType argType);
// TO_CHAR and TO_DATE through the target's ora_date_text/ora_num_text and
// ora_to_date, whose names start with `prefix` ("" or "pg_temp.").
std::string emitToChar(const char *prefix, Emitter &em, const Expr &call);
std::string emitToDate(const char *prefix, Emitter &em, const Expr &call);
// fn(a) and fn(a, b) of SQL already written.
std::string call1(const char *fn, const std::string &a);
std::string call2(const char *fn, const std::string &a, const std::string &b);

} // namespace erpdb::oracle
