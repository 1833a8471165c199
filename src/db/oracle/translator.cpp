#include "db/oracle/translator.h"

#include "emitter.h"
#include "parser.h"
#include "resolver.h"

namespace erpdb::oracle {

Translation translate(std::string_view oracleSql,
                      const std::map<std::string, SqlType> &parameterTypes, const Catalog &catalog)
{
    Parser parser(oracleSql);
    StatementPtr stmt = parser.parseStatement();
    Resolver resolver(oracleSql, parameterTypes, catalog);
    resolver.resolveStatement(*stmt);
    Emitter emitter(oracleSql);
    return emitter.translate(*stmt);
}

const Translation &TranslationCache::get(std::string_view oracleSql,
                                         const std::map<std::string, SqlType> &parameterTypes,
                                         const Catalog &catalog)
{
    std::string key(oracleSql);
    key += '\0';
    for (const auto &[name, type] : parameterTypes) {
        key += name;
        key += '=';
        key += static_cast<char>('0' + static_cast<int>(type));
        key += ';';
    }
    auto it = m_entries.find(key);
    if (it != m_entries.end())
        return it->second;
    if (m_entries.size() >= m_capacity)
        m_entries.clear();
    return m_entries.emplace(std::move(key), translate(oracleSql, parameterTypes, catalog))
        .first->second;
}

} // namespace erpdb::oracle
