#pragma once

#include "ast/expression.h"

#include <string>

namespace erpdb::oracle {

class Emitter;

// An Oracle built-in as the translator knows it: how many arguments it
// takes, the type of its result and the SQLite text it becomes.
struct FunctionRule {
    enum class Kind { Scalar, Aggregate, Analytic };
    const char *name;
    int minArgs;
    int maxArgs;
    Kind kind;
    SqlType (*type)(const Expr &call);
    std::string (*emit)(Emitter &emitter, const Expr &call);
};

// nullptr when Oracle has no such built-in in the supported subset.
const FunctionRule *findFunction(const std::string &upperName);

} // namespace erpdb::oracle
