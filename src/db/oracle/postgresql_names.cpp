/*
 * Turns Oracle names into PostgreSQL ones and back by looking at letter case alone. The dotted
 * forms split a name, take its first part as the schema and fold everything after it into one
 * identifier, quoting both. Table names are first compared with a fixed list of session tables,
 * whose replacements are returned as they stand, unquoted.
 */
#include "postgresql_names.h"

#include "emitter.h"

#include "db/text_case.h"

namespace erpdb::oracle {

std::string postgresqlName(const std::string &oracle)
{
    // PEDIDO becomes pedido, while Pedido differs from its own upper-case form and is returned
    // unchanged.
    return upperCase(oracle) == oracle ? lowerCase(oracle) : oracle;
}

std::string oracleName(const std::string &postgresql)
{
    return lowerCase(postgresql) == postgresql ? upperCase(postgresql) : postgresql;
}

std::string quotedPostgresqlName(const std::string &oracle)
{
    return quoteIdentifier(postgresqlName(oracle));
}

std::vector<std::string> splitDotted(const std::string &dotted)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t dot = dotted.find('.'); dot != std::string::npos;
         dot = dotted.find('.', start)) {
        parts.push_back(dotted.substr(start, dot - start));
        start = dot + 1;
    }
    // The text after the last dot, or the whole input when there is no dot, so even an empty name
    // gives one part and parts[0] can be read.
    parts.push_back(dotted.substr(start));
    return parts;
}

std::string postgresqlRoutineName(const std::vector<std::string> &partsAfterSchema)
{
    std::string name;
    for (const std::string &part : partsAfterSchema)
        name += (name.empty() ? "" : "__") + postgresqlName(part);
    return name;
}

std::string postgresqlQualifiedName(const std::string &dotted)
{
    const std::vector<std::string> parts = splitDotted(dotted);
    if (parts.size() == 1)
        return quotedPostgresqlName(parts[0]);
    return quotedPostgresqlName(parts[0]) + "."
           + quoteIdentifier(postgresqlRoutineName({parts.begin() + 1, parts.end()}));
}

namespace {

// The ERP's session-private tables: temporary tables of each session on
// PostgreSQL (made when the session enables the ERP role), which live in the
// session's own schema whatever Oracle schema names them.
struct SessionTable {
    const char *oracle;
    const char *postgresql;
};
constexpr SessionTable sessionTables[] = {
    {"KELDA.KELDA_SESSION", "pg_temp.kelda_session"},
    {"KELDA_FIS.INCONSISTENCIA_CONTABILIZACAO", "pg_temp.inconsistencia_contabilizacao"},
};

} // namespace

std::string postgresqlTableName(const std::string &dotted)
{
    // The match ignores case but needs the schema: a bare KELDA_SESSION takes the ordinary path.
    const std::string upper = upperCase(dotted);
    for (const SessionTable &table : sessionTables)
        if (upper == table.oracle)
            return table.postgresql;
    return postgresqlQualifiedName(dotted);
}

} // namespace erpdb::oracle
