#pragma once

#include "db/oracle/translator.h"
#include "db/session.h"
#include "db/variant.h"

#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

namespace erpdb::erp::test {

// Runs Oracle statements on an ERP database file the way a connection of the
// database layer does: the dialect's translation, its built-ins, the server
// routines as SQL functions and the session-private tables.
class OracleRunner {
public:
    OracleRunner(const std::string &path, const std::string &user);
    ~OracleRunner();
    OracleRunner(const OracleRunner &) = delete;
    OracleRunner &operator=(const OracleRunner &) = delete;

    struct Result {
        std::vector<std::string> columns;
        std::vector<std::vector<Variant>> rows;
        // The value of a named column in a row.
        Variant at(std::size_t row, const std::string &column) const;
    };

    // Parameters by upper-case name; a variant's type gives the bound type
    // (numbers, texts, dates as DateTime).
    Result run(const std::string &oracleSql, const std::map<std::string, Variant> &params = {});

    sqlite3 *db() const { return m_db; }
    Session &session() { return m_session; }

private:
    sqlite3 *m_db = nullptr;
    Session m_session;
};

} // namespace erpdb::erp::test
