/*
 * Answers questions about tables, routines and sequences from PostgreSQL's system catalog and
 * remembers the answers, negative ones included. Each lookup checks its map first, then runs a
 * statement that is prepared on first use and kept, and stores the outcome under the Oracle name.
 * refresh() compares a digest of the server's catalog with the previous one and empties the maps
 * when it differs, so an object created after a failed lookup stays unknown until then.
 */
#include "pg_catalog.h"

#include "db/oracle/postgresql_names.h"
#include "pg_session.h"
#include "pg_statement.h"

namespace erpdb::postgresql {

namespace {

// Expects the spelling of format_type with a NULL modifier, which has no length or precision: a
// varchar(20) column arrives as "character varying". A type not listed, such as boolean, becomes
// Unknown.
SqlType typeOf(const std::string &type)
{
    if (type == "numeric" || type == "integer" || type == "bigint" || type == "smallint"
        || type == "double precision" || type == "real")
        return SqlType::Number;
    if (type == "character varying" || type == "text" || type == "character" || type == "name"
        || type == "\"char\"")
        return SqlType::Text;
    if (type == "timestamp without time zone" || type == "timestamp with time zone"
        || type == "date")
        return SqlType::Date;
    if (type == "bytea")
        return SqlType::Blob;
    return SqlType::Unknown;
}

} // namespace

PgCatalog::PgCatalog(Session &session) : m_session(session) {}

PgCatalog::~PgCatalog() = default;

std::optional<std::vector<oracle::ColumnInfo>>
PgCatalog::columns(const std::string &qualifiedName) const
{
    // A stored "nothing" is returned here too, so an unknown table costs one query between
    // refreshes.
    if (const auto it = m_tables.find(qualifiedName); it != m_tables.end())
        return it->second;
    const std::string relation = oracle::postgresqlTableName(qualifiedName);
    // to_regclass gives NULL for a name it can't find, so an unknown table yields no rows instead
    // of an error. System columns have negative numbers, and a dropped column keeps its row in
    // pg_attribute, hence the two filters.
    if (!m_columns)
        m_columns = m_session.prepare(
            "SELECT a.attname::text, format_type(a.atttypid, NULL) FROM pg_catalog.pg_attribute a "
            "WHERE a.attrelid = to_regclass($1) AND a.attnum > 0 AND NOT a.attisdropped "
            "ORDER BY a.attnum");
    m_columns->bind(1, Variant(relation));
    std::vector<oracle::ColumnInfo> found;
    while (m_columns->next())
        found.push_back({oracle::oracleName(std::string(m_columns->text(0))),
                         typeOf(std::string(m_columns->text(1)))});
    m_columns->reset();
    std::optional<std::vector<oracle::ColumnInfo>> result;
    if (!found.empty())
        result = std::move(found);
    m_tables.emplace(qualifiedName, result);
    return result;
}

const RoutineSpec *PgCatalog::routine(const std::string &qualifiedName) const
{
    if (const auto it = m_routines.find(qualifiedName); it != m_routines.end())
        return it->second.get();
    const std::vector<std::string> parts = oracle::splitDotted(qualifiedName);
    std::unique_ptr<RoutineSpec> spec;
    // A name of one part has no schema to search; the server is not asked and a null spec is
    // stored.
    if (parts.size() >= 2) {
        const std::string function =
            oracle::postgresqlRoutineName({parts.begin() + 1, parts.end()});
        // Overloads are folded into one row: f(a) beside f(a, b, c DEFAULT 0) gives a minimum of 1
        // and a maximum of 3, and it counts as a procedure only if all of them return void. HAVING
        // is needed because the aggregates would otherwise return a row of NULLs for an unknown
        // function.
        if (!m_routine)
            m_routine = m_session.prepare(
                "SELECT min(p.pronargs - p.pronargdefaults)::integer, max(p.pronargs)::integer, "
                "bool_and(p.prorettype = 'void'::regtype), min(format_type(p.prorettype, NULL)), "
                "bool_or(p.provariadic <> 0) "
                "FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n "
                "ON n.oid = p.pronamespace WHERE n.nspname = $1 AND p.proname = $2 "
                "AND p.prokind = 'f' HAVING count(*) > 0");
        m_routine->bind(1, Variant(oracle::postgresqlName(parts[0])));
        m_routine->bind(2, Variant(function));
        if (m_routine->next()) {
            spec = std::make_unique<RoutineSpec>();
            spec->name = qualifiedName;
            spec->minArgs = static_cast<int>(m_routine->value(0).toInt());
            spec->maxArgs = static_cast<int>(m_routine->value(1).toInt());
            spec->procedure = m_routine->text(2) == "t";
            spec->result = typeOf(std::string(m_routine->text(3)));
            // A maximum below the minimum marks a variadic function: with minArgs 2, maxArgs
            // becomes 1.
            if (m_routine->text(4) == "t")
                spec->maxArgs = spec->minArgs - 1; // any number of arguments
        }
        m_routine->reset();
    }
    // Taken before the move empties spec. The map owns the object, so the pointer handed out is
    // valid only until refresh() clears the map.
    const RoutineSpec *result = spec.get();
    m_routines.emplace(qualifiedName, std::move(spec));
    return result;
}

bool PgCatalog::sequence(const std::string &qualifiedName) const
{
    if (const auto it = m_sequences.find(qualifiedName); it != m_sequences.end())
        return it->second;
    if (!m_sequence)
        m_sequence = m_session.prepare("SELECT 1 FROM pg_catalog.pg_class "
                                       "WHERE oid = to_regclass($1) AND relkind = 'S'");
    m_sequence->bind(1, Variant(oracle::postgresqlQualifiedName(qualifiedName)));
    const bool found = m_sequence->next();
    m_sequence->reset();
    m_sequences.emplace(qualifiedName, found);
    return found;
}

std::string PgCatalog::digest() const
{
    // Gives a text such as "3/2150/1/730": count and xmin sum of the relations, then of the
    // functions. A rewritten row gets a new xmin, which moves the sum. The 'pg\_t%' pattern leaves
    // out the pg_temp and pg_toast schemas, so temporary objects don't count as a change.
    if (!m_digest)
        m_digest = m_session.prepare(
            "WITH ns AS (SELECT oid FROM pg_catalog.pg_namespace WHERE nspname NOT IN "
            "('pg_catalog', 'information_schema') AND nspname NOT LIKE 'pg\\_t%') "
            "SELECT (SELECT count(*) || '/' || coalesce(sum(c.xmin::text::bigint), 0) "
            "FROM pg_catalog.pg_class c WHERE c.relkind IN ('r', 'v', 'm', 'p', 'f', 'S') "
            "AND c.relnamespace IN (SELECT oid FROM ns)) || '/' || "
            "(SELECT count(*) || '/' || coalesce(sum(p.xmin::text::bigint), 0) "
            "FROM pg_catalog.pg_proc p WHERE p.pronamespace IN (SELECT oid FROM ns))");
    std::string value;
    if (m_digest->next())
        value = std::string(m_digest->text(0));
    m_digest->reset();
    return value;
}

bool PgCatalog::refresh()
{
    const std::string now = digest();
    // m_checked makes the first call report a change whatever the digest is.
    if (m_checked && now == m_digestValue)
        return false;
    m_checked = true;
    m_digestValue = now;
    m_tables.clear();
    m_routines.clear();
    m_sequences.clear();
    return true;
}

} // namespace erpdb::postgresql
