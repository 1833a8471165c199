/*
 * Answers lookups of table columns and server routines, reading columns from the live SQLite
 * schema. Column lists are cached by name, absent tables included, and checkSchema() empties the
 * cache when the main or temp schema version changes. columns() runs that check itself only while
 * m_checked is unset, so otherwise the cache is as fresh as the last check. Statements are
 * prepared at first use and kept until destruction.
 */
#include "sqlite_catalog.h"

#include <sqlite3.h>

#include <cctype>

namespace erpdb {

using oracle::ColumnInfo;

namespace {

// The dialect's view of a declared Oracle column type.
SqlType typeOfDeclaration(const std::string &declared)
{
    // Only the word before a size or space counts: "Number(10,2)" is compared as "NUMBER".
    std::string t;
    for (char c : declared) {
        if (c == '(' || c == ' ')
            break;
        t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (t == "NUMBER" || t == "INTEGER" || t == "INT" || t == "FLOAT" || t == "DECIMAL"
        || t == "NUMERIC" || t == "REAL" || t == "SMALLINT")
        return SqlType::Number;
    if (t == "VARCHAR2" || t == "VARCHAR" || t == "CHAR" || t == "NVARCHAR2" || t == "NCHAR"
        || t == "CLOB" || t == "TEXT" || t == "LONG")
        return SqlType::Text;
    if (t == "DATE" || t == "TIMESTAMP")
        return SqlType::Date;
    if (t == "BLOB" || t == "RAW" || t == "LONGRAW")
        return SqlType::Blob;
    return SqlType::Unknown;
}

} // namespace

// Must run before the connection closes, since open statements keep sqlite3_close from succeeding.
// Finalizing a statement that was never prepared does nothing.
SqliteCatalog::~SqliteCatalog()
{
    sqlite3_finalize(m_columns);
    sqlite3_finalize(m_mainVersion);
    sqlite3_finalize(m_tempVersion);
}

std::pair<int, int> SqliteCatalog::schemaVersions() const
{
    auto read = [this](sqlite3_stmt *&stmt, const char *sql) {
        if (!stmt
            && sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr)
                   != SQLITE_OK)
            return -1;
        int version = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
        // Without the reset the statement would stay active after its row was read.
        sqlite3_reset(stmt);
        return version;
    };
    return {read(m_mainVersion, "PRAGMA main.schema_version"),
            read(m_tempVersion, "PRAGMA temp.schema_version")};
}

bool SqliteCatalog::checkSchema() const
{
    m_checked = true;
    const std::pair<int, int> versions = schemaVersions();
    // A version of -1 means the read failed; it never counts as unchanged, so the cache is dropped
    // rather than relied on.
    if (versions == m_cachedVersions && versions.first >= 0 && versions.second >= 0)
        return false;
    m_cache.clear();
    m_cachedVersions = versions;
    return true;
}

std::optional<std::vector<ColumnInfo>>
SqliteCatalog::columns(const std::string &qualifiedName) const
{
    if (!m_checked)
        checkSchema();
    auto cached = m_cache.find(qualifiedName);
    if (cached != m_cache.end())
        return cached->second;
    auto found = readColumns(qualifiedName);
    m_cache.emplace(qualifiedName, found);
    return found;
}

std::optional<std::vector<ColumnInfo>>
SqliteCatalog::readColumns(const std::string &qualifiedName) const
{
    // Without a schema argument the pragma looks in temp first, then main,
    // as SQLite resolves the emitted name.
    if (!m_columns
        && sqlite3_prepare_v3(m_db, "SELECT name, type, hidden FROM pragma_table_xinfo(?1)", -1,
                              SQLITE_PREPARE_PERSISTENT, &m_columns, nullptr)
               != SQLITE_OK)
        return std::nullopt;
    sqlite3_stmt *stmt = m_columns;
    sqlite3_bind_text(stmt, 1, qualifiedName.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<ColumnInfo> out;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        if (sqlite3_column_int(stmt, 2) == 1)
            continue; // hidden columns of virtual tables
        const char *name = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        const char *type = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1));
        out.push_back({name ? name : "", typeOfDeclaration(type ? type : "")});
    }
    // A statement must be reset before it can be bound again for the next table.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (out.empty())
        return std::nullopt;
    return out;
}

const RoutineSpec *SqliteCatalog::routine(const std::string &qualifiedName) const
{
    // Routines come from the registry in memory, so schema changes do not affect them.
    return findRoutine(qualifiedName);
}

} // namespace erpdb
