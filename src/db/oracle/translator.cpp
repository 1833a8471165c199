/*
 * Turns one Oracle statement into target SQL by passing one syntax tree through three steps: the
 * parser builds it, the resolver works on it with the catalog, the emitter writes it out.
 */
#include "db/oracle/translator.h"

#include "emitter.h"
#include "parser.h"
#include "resolver.h"

namespace erpdb::oracle {

Translation translate(std::string_view oracleSql,
                      const std::map<std::string, SqlType> &parameterTypes, const Catalog &catalog,
                      EngineKind target, Rewrites rewrites)
{
    Parser parser(oracleSql);
    StatementPtr stmt = parser.parseStatement();
    Resolver resolver(oracleSql, parameterTypes, catalog);
    resolver.resolveStatement(*stmt);
    Emitter emitter(oracleSql, targetRules(target), rewrites);
    return emitter.translate(*stmt);
}

} // namespace erpdb::oracle
