#pragma once

#include "db/erpdb_export.h"
#include "db/oracle/translator.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace erpdb {

// The catalog of an SQLite file laid out as the ERP schema is: a table or view
// "SCHEMA.OBJECT" is stored under that quoted name (dot included), in the main
// or the temp schema; its declared types are Oracle's (NUMBER, VARCHAR2(n),
// DATE, BLOB). Routines come from the routine registry.
//
// What it reads of a table is kept while the main and temp schema versions
// hold. The versions are read at the first lookup and again at each
// checkSchema(): a catalog that outlives one translation (a connection's)
// calls it before each one, so a schema changed meanwhile, by this or another
// connection, is read anew.
class ERPDB_EXPORT SqliteCatalog : public oracle::Catalog {
public:
    explicit SqliteCatalog(sqlite3 *db) : m_db(db) {}
    ~SqliteCatalog() override;
    SqliteCatalog(const SqliteCatalog &) = delete;
    SqliteCatalog &operator=(const SqliteCatalog &) = delete;
    std::optional<std::vector<oracle::ColumnInfo>>
    columns(const std::string &qualifiedName) const override;
    const RoutineSpec *routine(const std::string &qualifiedName) const override;

    // Reads the schema versions and forgets every table when they changed
    // since the last reading, or cannot be read; true when it forgot them.
    bool checkSchema() const;

private:
    // main and temp schema versions: the cache below is good while they hold.
    std::pair<int, int> schemaVersions() const;
    std::optional<std::vector<oracle::ColumnInfo>>
    readColumns(const std::string &qualifiedName) const;

    sqlite3 *m_db;
    // The statements, prepared once per catalog.
    mutable sqlite3_stmt *m_columns = nullptr;
    mutable sqlite3_stmt *m_mainVersion = nullptr;
    mutable sqlite3_stmt *m_tempVersion = nullptr;
    mutable std::pair<int, int> m_cachedVersions{-1, -1};
    mutable bool m_checked = false;
    mutable std::map<std::string, std::optional<std::vector<oracle::ColumnInfo>>> m_cache;
};

} // namespace erpdb
