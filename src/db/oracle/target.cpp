/*
 * Picks the rule table for an engine and fills a table's built-in emits. Each target passes its
 * pairs by name, and they are stored at the index of the matching function rule, so the emit for a
 * rule is found by position. A gap is raised as a logic error while the table is being built.
 */
#include "target.h"

#include "functions.h"

#include <cstring>
#include <stdexcept>

namespace erpdb::oracle {

void fillFunctions(TargetRules &rules, const std::pair<const char *, EmitFunction> *emits,
                   std::size_t count)
{
    if (functionCount() > rules.functions.size())
        throw std::logic_error("too many function rules for a target's table");
    for (std::size_t i = 0; i < functionCount(); ++i) {
        const FunctionRule &rule = functionRules()[i];
        // The scan does not stop at a match, so the last of two pairs with the same name wins; a
        // pair that matches no rule is ignored.
        for (std::size_t e = 0; e < count; ++e)
            if (std::strcmp(emits[e].first, rule.name) == 0)
                rules.functions[i] = emits[e].second;
        if (!rules.functions[i])
            throw std::logic_error(std::string("no emit for ") + rule.name + " in target "
                                   + engineName(rules.kind));
    }
}

const TargetRules &targetRules(EngineKind target)
{
    switch (target) {
    // SQLite leaves the switch to share the final return, which also serves a value outside the
    // enumerators.
    case EngineKind::Sqlite: break;
    case EngineKind::Postgresql: return postgresqlTarget();
    }
    return sqliteTarget();
}

} // namespace erpdb::oracle
