#pragma once

#include "db/oracle/translator.h"
#include "expression.h"

#include <memory>
#include <string>
#include <vector>

namespace erpdb::oracle {

// A source in a FROM list: a stored table or view, DUAL, or an inline view.
struct FromItem {
    std::size_t offset = 0;
    std::string schema;                // "" when not qualified
    std::string object;                // table or view name as stored
    std::unique_ptr<SelectQuery> view; // inline view
    std::string alias;                 // as written (folded unless quoted)

    // Filled by the resolver.
    std::vector<ColumnInfo> columns;
    bool dual = false;
    // The name by which the source is referenced in the emitted SQL.
    std::string emittedName;
    std::string qualifiedName() const { return schema.empty() ? object : schema + "." + object; }
};

struct SelectItem {
    ExprPtr expr;
    std::string alias; // "" when none was written
    // The Oracle name of the result column (filled by the resolver).
    std::string name;
};

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
    // Explicit NULLS FIRST/LAST; otherwise Oracle's default.
    int nulls = 0; // 0 default, 1 first, 2 last
    // Position (1-based) of the select item this item names, 0 if none.
    int selectPosition = 0;
};

struct SelectQuery {
    std::size_t offset = 0;
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<FromItem> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    std::vector<OrderItem> orderBy;

    // Filled by the resolver: the typed result columns after * expansion.
    std::vector<ColumnInfo> columns;
    bool aggregate = false; // has aggregates and no GROUP BY
};

inline Expr::~Expr() = default;

} // namespace erpdb::oracle
