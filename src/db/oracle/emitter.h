#pragma once

#include "ast/statement.h"
#include "db/oracle/translator.h"
#include "target.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace erpdb::oracle {

// Writes a resolved statement in a target's SQL, applying Oracle's implicit
// conversions, NULL rules and outer joins on the way; what the target writes
// its own way comes from its rules.
class Emitter {
public:
    Emitter(std::string_view sql, const TargetRules &target) : m_sql(sql), m_target(target) {}

    Translation translate(const Statement &stmt);

    // For the function rules.
    std::string value(const Expr &e);
    std::string as(const Expr &e, SqlType type);
    std::string condition(const Expr &e);
    std::string query(const SelectQuery &q, bool top);
    [[noreturn]] void fail(int code, const std::string &text, std::size_t at) const;

private:
    TargetStatement dml(const Statement &stmt);
    std::string source(const FromItem &item);
    std::string fromClause(const SelectQuery &q, std::vector<const Expr *> &where);
    std::string concat(const Expr &e);
    std::string arithmetic(const Expr &e);
    std::string compare(const Expr &l, const std::string &op, const Expr &r);
    std::string scalarSubquery(const Expr &e);
    std::string caseExpr(const Expr &e);
    std::string call(const Expr &e);
    std::string parameter(const std::string &name, SqlType type);
    // A column of a FROM source, qualified by the name the source goes by.
    std::string column(const FromItem &item, const std::string &name);
    bool grouped(const Expr &e, const SelectQuery &q, const std::set<std::string> &groups);
    void checkGrouping(const SelectQuery &q);

    std::string_view m_sql;
    const TargetRules &m_target;
    std::vector<std::string> *m_parameters = nullptr;
};

// SQL text helpers.
std::string quoteIdentifier(const std::string &name);
std::string quoteText(const std::string &text);
// Oracle's type for comparing a and b (ORA-00932 when they do not mix).
SqlType comparisonType(SqlType a, SqlType b);

} // namespace erpdb::oracle
