#pragma once

#include "db/connection.h"
#include "db/oracle/translator.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace erpdb::oracle::testing {

// A bound value as a test writes it.
struct Param {
    SqlType type = SqlType::Unknown; // Unknown binds NULL
    std::string text;                // Text, Date (ISO) or the number as written

    static Param number(const std::string &n) { return {SqlType::Number, n}; }
    static Param string(const std::string &s) { return {SqlType::Text, s}; }
    static Param date(const std::string &iso) { return {SqlType::Date, iso}; }
    static Param null() { return {}; }
};

// Opens a connection as a user without checking a password: for files that
// hold no ERP users (the server side's other hooks stay in place).
std::shared_ptr<Connection> openWithoutLogin(const std::string &target, const std::string &user);

// SYSDATE of the tests' sessions: 2025-03-14 10:30:00 while it lives.
class FixedServerClock {
public:
    FixedServerClock();
    ~FixedServerClock();
    FixedServerClock(const FixedServerClock &) = delete;
    FixedServerClock &operator=(const FixedServerClock &) = delete;
};

// Oracle statements run on a connection of the database layer, as the
// product runs them: translated for the connection's engine, bound, stepped.
class OracleSession {
public:
    explicit OracleSession(std::shared_ptr<Connection> connection);

    // Runs an Oracle statement; the rows of a SELECT come back as "a|b|c",
    // NULL as "NULL", numbers as %.15g, dates as "YYYY-MM-DD HH:MM:SS".
    // Raises OraError with the database's message.
    std::vector<std::string> run(const std::string &oracleSql,
                                 const std::map<std::string, Param> &params = {});
    std::shared_ptr<const Translation> translate(const std::string &oracleSql,
                                                 const std::map<std::string, Param> &params = {});
    // The same for a SELECT translated with the rewrites chosen (the
    // connection's cache only holds the product's own translations), run on
    // the engine directly.
    Translation translate(const std::string &oracleSql, const std::map<std::string, Param> &params,
                          Rewrites rewrites);
    std::vector<std::string> run(const std::string &oracleSql,
                                 const std::map<std::string, Param> &params, Rewrites rewrites);
    // The plan SQLite chooses for a translated SELECT, one line per step.
    std::string sqlitePlan(const std::string &oracleSql,
                           const std::map<std::string, Param> &params = {});

    Session &session() { return m_connection->session(); }
    Connection &connection() { return *m_connection; }

private:
    std::shared_ptr<Connection> m_connection;
};

} // namespace erpdb::oracle::testing
