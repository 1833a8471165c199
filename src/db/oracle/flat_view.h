#pragma once

#include "ast/query.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace erpdb::oracle {

// An outer-joined inline view that is a plain inner join of tables, written
// as a chain of LEFT JOINs of those tables instead of a derived table, so
// that the engine looks its rows up per outer row rather than building the
// whole view (and an index over it) for every run.
//
// It applies when the view has no DISTINCT, grouping, aggregate, analytic
// function, ROWNUM, sequence, ORDER BY or `*`; its sources are stored tables;
// its WHERE is a conjunction of comparisons, each of two columns of its
// tables or of one column with a literal or a bound parameter; its tables are
// connected by column equalities; and the (+) terms that join it name only
// columns the view passes on unchanged. Anything else stays a derived table.
//
// The chain gives the derived table's rows exactly. Each step joins one
// table with the terms whose last table it is, and with EXISTS over the
// tables still to come and every term that names them, so a row is kept
// only when the rest of the join can complete it: an outer row gets one row
// per complete match, as many as the view has, and one all-NULL row when the
// view has none. The first step's EXISTS fails for a partial match; every
// later step joins on an equality with an earlier table of the chain, so a
// NULL there makes the rest NULL too. The view's computed columns are NULL
// without a match (`presence`), as a missing derived row gives them.
struct FlatView {
    struct Term {
        const Expr *expr = nullptr;
        std::size_t lastStep = 0; // the latest step whose table it names
    };
    // The view's tables in join order: the first is the one the (+) terms
    // reach.
    std::vector<const FromItem *> steps;
    // The view's WHERE terms and the (+) terms that join it.
    std::vector<Term> terms;
    // A column of the first table that is NOT NULL exactly when the outer
    // row has a match (it takes part in an equality).
    const FromItem *presenceTable = nullptr;
    std::string presenceColumn;
};

// The chain for an outer-joined view and the (+) terms that name it, or
// nothing when the view is not of that shape.
std::optional<FlatView> flattenOuterJoinedView(const FromItem &view,
                                               const std::vector<const Expr *> &on);

// The column of one of the view's tables that a view column passes on
// unchanged, or null when the view computes it.
const Expr *passedColumn(const FromItem &view, const std::string &column);

} // namespace erpdb::oracle
