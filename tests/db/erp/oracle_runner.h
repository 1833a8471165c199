#pragma once

#include "db/connection.h"
#include "db/session.h"
#include "db/variant.h"

#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace erpdb::erp::test {

// Runs Oracle statements on an ERP database file through a connection of the
// database layer, as the user (without a password check), and collects the
// rows.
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

    // The file's SQLite handle, for plans and timings of SQLite alone.
    sqlite3 *db() const;
    Session &session() { return m_connection->session(); }

private:
    std::shared_ptr<Connection> m_connection;
};

} // namespace erpdb::erp::test
