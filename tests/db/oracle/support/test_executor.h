#pragma once

#include "db/oracle/translator.h"
#include "db/session.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

struct sqlite3;

namespace erpdb::oracle::testing {

// A bound value as the executor hands it to SQLite.
struct Param {
    SqlType type = SqlType::Unknown; // Unknown binds NULL
    std::string text;                // Text, Date (ISO) or the number as written

    static Param number(const std::string &n) { return {SqlType::Number, n}; }
    static Param string(const std::string &s) { return {SqlType::Text, s}; }
    static Param date(const std::string &iso) { return {SqlType::Date, iso}; }
    static Param null() { return {}; }
};

// An in-memory database with the dialect's built-ins and the registered
// routines, running Oracle statements the way the database layer does:
// translate, prepare, bind by the translation's parameter names, step.
class TestDatabase {
public:
    TestDatabase();
    // Opens a database file instead of an empty in-memory one.
    explicit TestDatabase(const std::string &path);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    // Runs plain SQLite text (schema and rows of a fixture).
    void exec(const std::string &sqliteSql);
    // Runs an Oracle statement; rows come back as "a|b|c" with NULL as
    // "NULL". Raises OraError with the database's message.
    std::vector<std::string> run(const std::string &oracleSql,
                                 const std::map<std::string, Param> &params = {});
    Translation translate(const std::string &oracleSql,
                          const std::map<std::string, Param> &params = {});
    // The plan SQLite chooses for a translated SELECT, one line per step.
    std::string plan(const std::string &oracleSql, const std::map<std::string, Param> &params = {});

    sqlite3 *handle() const { return m_db; }
    Session session;

private:
    sqlite3 *m_db = nullptr;
    std::deque<std::pair<const RoutineSpec *, Session *>> m_routines;
};

} // namespace erpdb::oracle::testing
