#pragma once

#include "ast/statement.h"
#include "db/oracle/translator.h"

#include <map>
#include <string>
#include <string_view>

namespace erpdb::oracle {

// The sources visible to a query block and to the subqueries inside it.
struct Scope {
    const SelectQuery *query = nullptr;
    const std::vector<FromItem> *items = nullptr;
    const Scope *parent = nullptr;
};

// Binds names to sources, routines and built-ins, types every expression,
// expands * and names result columns the way Oracle does.
class Resolver {
public:
    Resolver(std::string_view sql, const std::map<std::string, SqlType> &parameterTypes,
             const Catalog &catalog);

    void resolveQuery(SelectQuery &query, const Scope *parent);
    void resolveStatement(Statement &stmt);
    // Resolves an expression; outerMarks says whether (+) may appear.
    void resolveExpr(Expr &e, const Scope &scope, bool outerMarks);
    // Columns of a stored table or view (DUAL included), or ORA-00942.
    void resolveTable(FromItem &item);

private:
    void resolveColumn(Expr &e, const Scope &scope);
    void resolveFunction(Expr &e, const Scope &scope);
    bool bindColumn(Expr &e, const Scope &scope);
    void nameItems(SelectQuery &query);
    std::string expressionName(const Expr &e) const;
    [[noreturn]] void fail(int code, const std::string &text, std::size_t at) const;

    std::string_view m_sql;
    const std::map<std::string, SqlType> &m_parameterTypes;
    const Catalog &m_catalog;
    std::map<std::string, std::optional<std::vector<ColumnInfo>>> m_tableCache;
};

// A.B: a dotted name as written.
std::string joinNames(const std::vector<std::string> &names);
// "A"."B" as Oracle quotes a dotted name in ORA-00904.
std::string quotedName(const std::vector<std::string> &names);

} // namespace erpdb::oracle
