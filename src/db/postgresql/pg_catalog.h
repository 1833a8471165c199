#pragma once

#include "db/oracle/translator.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace erpdb::postgresql {

class Session;
class Statement;

// The catalog the dialect's resolver reads, from the server's own
// (pg_class, pg_attribute, pg_proc): an Oracle name SCHEMA.OBJECT is the
// relation schema.object in lower case (or as written when the Oracle name
// was quoted with lower-case letters), found as the server finds it
// (to_regclass: the session's temporary tables first for an unqualified
// name); its columns come back under their Oracle names, typed by their
// PostgreSQL types (numeric and the integers NUMBER, the character types
// VARCHAR2, date and timestamp DATE, bytea BLOB). A routine
// SCHEMA.PACKAGE.ROUTINE is the function schema.package__routine; its
// arities and result come from pg_proc, a function returning void is a
// procedure.
//
// What it read is kept until refresh() sees the catalog changed: a digest of
// the user schemas' relations and functions (each row's transaction id)
// read once per call.
class PgCatalog : public oracle::Catalog {
public:
    explicit PgCatalog(Session &session);
    ~PgCatalog() override;
    PgCatalog(const PgCatalog &) = delete;
    PgCatalog &operator=(const PgCatalog &) = delete;

    std::optional<std::vector<oracle::ColumnInfo>>
    columns(const std::string &qualifiedName) const override;
    const RoutineSpec *routine(const std::string &qualifiedName) const override;
    bool sequence(const std::string &qualifiedName) const override;

    // True when the server's catalog changed since the last call (or this is
    // the first): what was read is forgotten.
    bool refresh();

private:
    std::string digest() const;

    Session &m_session;
    mutable std::unique_ptr<Statement> m_columns;
    mutable std::unique_ptr<Statement> m_routine;
    mutable std::unique_ptr<Statement> m_digest;
    mutable std::unique_ptr<Statement> m_sequence;
    mutable std::map<std::string, bool> m_sequences;
    mutable std::map<std::string, std::optional<std::vector<oracle::ColumnInfo>>> m_tables;
    mutable std::map<std::string, std::unique_ptr<RoutineSpec>> m_routines;
    std::string m_digestValue;
    bool m_checked = false;
};

} // namespace erpdb::postgresql
