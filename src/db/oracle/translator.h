#pragma once

#include "db/erpdb_export.h"
#include "db/routines.h"
#include "db/session.h"
#include "db/sql_type.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace erpdb::oracle {

struct ColumnInfo {
    std::string name;
    SqlType type = SqlType::Unknown;
};

// What the translator may ask of the database it translates for.
class Catalog {
public:
    virtual ~Catalog() = default;
    // Columns of a table or view, by qualified upper-case name as written
    // ("KELDA_VEN.PEDIDO", "KELDA.KELDA_SESSION"); nothing when unknown.
    virtual std::optional<std::vector<ColumnInfo>>
    columns(const std::string &qualifiedName) const = 0;
    // The routine of that qualified upper-case name, or nullptr.
    virtual const RoutineSpec *routine(const std::string &qualifiedName) const = 0;
};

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
class ERPDB_EXPORT SqliteCatalog : public Catalog {
public:
    explicit SqliteCatalog(sqlite3 *db) : m_db(db) {}
    ~SqliteCatalog() override;
    SqliteCatalog(const SqliteCatalog &) = delete;
    SqliteCatalog &operator=(const SqliteCatalog &) = delete;
    std::optional<std::vector<ColumnInfo>> columns(const std::string &qualifiedName) const override;
    const RoutineSpec *routine(const std::string &qualifiedName) const override;

    // Reads the schema versions and forgets every table when they changed
    // since the last reading, or cannot be read; true when it forgot them.
    bool checkSchema() const;

private:
    // main and temp schema versions: the cache below is good while they hold.
    std::pair<int, int> schemaVersions() const;
    std::optional<std::vector<ColumnInfo>> readColumns(const std::string &qualifiedName) const;

    sqlite3 *m_db;
    // The statements, prepared once per catalog.
    mutable sqlite3_stmt *m_columns = nullptr;
    mutable sqlite3_stmt *m_mainVersion = nullptr;
    mutable sqlite3_stmt *m_tempVersion = nullptr;
    mutable std::pair<int, int> m_cachedVersions{-1, -1};
    mutable bool m_checked = false;
    mutable std::map<std::string, std::optional<std::vector<ColumnInfo>>> m_cache;
};

// One SQLite statement. Parameters are written in it as ?1, ?2, ...;
// parameters[i] is the upper-case Oracle name bound to ?(i+1) (":1" gives "1").
// Every occurrence of one Oracle name maps to the same index.
struct SqliteStatement {
    std::string sql;
    std::vector<std::string> parameters;
};

struct Translation {
    enum class Kind { Select, Dml, Block, SetRole };
    Kind kind = Kind::Select;
    // One statement for SELECT and DML; one per step of an anonymous block
    // (a procedure call becomes "SELECT <routine function>(args)").
    std::vector<SqliteStatement> statements;
    // Result columns of a SELECT, named as Oracle names them (unquoted names
    // and expressions in upper case) and typed.
    std::vector<ColumnInfo> columns;
    // SET ROLE: the role (upper case) and its password.
    std::string role;
    std::string password;
};

// Translates one Oracle statement. parameterTypes gives the bound type of each
// parameter by upper-case name; a parameter used but absent there is typed
// Unknown. Raises OraError for anything outside the supported subset, naming
// the construct and its position.
ERPDB_EXPORT Translation translate(std::string_view oracleSql,
                                   const std::map<std::string, SqlType> &parameterTypes,
                                   const Catalog &catalog);

// Installs Oracle's built-ins (and what the rewrite calls) as SQLite functions
// on a connection. The session gives the NLS date format, USER and SYSDATE; it
// must outlive the connection.
ERPDB_EXPORT void registerBuiltins(sqlite3 *db, Session &session);

} // namespace erpdb::oracle
