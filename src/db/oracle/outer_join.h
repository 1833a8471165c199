#pragma once

#include "ast/query.h"

#include <string_view>
#include <vector>

namespace erpdb::oracle {

// How one query block's comma list and its (+) conditions become joins that
// SQLite can run left to right: each outer-joined source gets a LEFT JOIN
// with the (+) terms that name it, placed after every source those terms
// depend on; inner sources reachable only through outer-joined ones come
// after them, so that no step is a cross product.
struct JoinStep {
    std::size_t source = 0; // index in SelectQuery::from
    bool outer = false;
    std::vector<const Expr *> on; // outer joins: the (+) terms
};

struct JoinPlan {
    std::vector<JoinStep> steps;       // in emission order
    std::vector<const Expr *> filters; // WHERE terms, in text order
};

// Raises OraError for the misuses Oracle rejects (ORA-01719, ORA-01468,
// ORA-01416).
JoinPlan planJoins(const SelectQuery &query, std::string_view sql);

} // namespace erpdb::oracle
