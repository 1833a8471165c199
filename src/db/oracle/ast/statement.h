#pragma once

#include "query.h"

#include <memory>
#include <string>
#include <vector>

namespace erpdb::oracle {

struct Statement;
using StatementPtr = std::unique_ptr<Statement>;

// A top-level statement or one step of an anonymous block.
struct Statement {
    enum class Kind { Select, Insert, Update, Delete, Call, Block, SetRole, Null };
    Kind kind;
    std::size_t offset = 0;

    std::unique_ptr<SelectQuery> select; // Select; Insert ... SELECT
    FromItem target;                     // Insert (Update, Delete before resolution)
    std::vector<FromItem> scopeItems;    // Update, Delete: the resolved target
    std::vector<std::string> insertColumns;
    std::vector<ExprPtr> values;                              // Insert VALUES
    std::vector<std::pair<std::string, ExprPtr>> assignments; // Update SET
    ExprPtr where;                                            // Update, Delete
    ExprPtr call;                                             // Call: a Function or Column node
    std::vector<StatementPtr> steps;                          // Block
    std::string role;                                         // SetRole
    std::string password;

    explicit Statement(Kind k, std::size_t at = 0) : kind(k), offset(at) {}
};

} // namespace erpdb::oracle
