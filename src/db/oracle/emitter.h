#pragma once

#include "ast/statement.h"
#include "db/oracle/translator.h"
#include "flat_view.h"
#include "target.h"

#include <map>
#include <optional>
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
    Emitter(std::string_view sql, const TargetRules &target, Rewrites rewrites = {})
        : m_sql(sql), m_target(target),
          m_flattenViews(rewrites.flattenOuterJoinedViews && target.flattenOuterJoinedViews)
    {}

    Translation translate(const Statement &stmt);

    // For the function rules.
    std::string value(const Expr &e);
    std::string as(const Expr &e, SqlType type);
    std::string condition(const Expr &e);
    // " OVER (...)" of an analytic call, "" without one.
    std::string overClause(const Expr &call);
    std::string query(const SelectQuery &q, bool top);
    [[noreturn]] void fail(int code, const std::string &text, std::size_t at) const;

private:
    TargetStatement dml(const Statement &stmt);
    std::string source(const FromItem &item);
    // The name a FROM source goes by in the emitted SQL.
    const std::string &sourceName(const FromItem &item) const;
    std::string fromClause(const SelectQuery &q, std::vector<const Expr *> &where);
    std::string concat(const Expr &e);
    std::string arithmetic(const Expr &e);
    std::string compare(const Expr &l, const std::string &op, const Expr &r);
    std::string scalarSubquery(const Expr &e);
    std::string sequenceValue(const Expr &e);
    std::string caseExpr(const Expr &e);
    std::string call(const Expr &e);
    std::string parameter(const std::string &name, SqlType type);
    // A column (or the ROWID) of a FROM source, qualified by the name the
    // source goes by, or read from the rows a ROWNUM limit kept of it.
    std::string column(const FromItem &item, const std::string &name);
    std::string rowid(const FromItem &item);
    std::optional<std::string> keptColumn(const FromItem &item, const std::string &name) const;
    // ROWNUM terms of a WHERE (emitter_rownum.cpp): takes them out of the
    // block's filters and gives the row count they keep ("" when none).
    std::string takeRowLimit(std::vector<const Expr *> &filters);
    // The rows a ROWNUM limit keeps, as a source that the rest of the block
    // (grouping, DISTINCT, ORDER BY) reads its columns from.
    bool readsKeptRows(const SelectQuery &q, const std::string &limit) const;
    std::string keptRows(const SelectQuery &q, const std::string &fromWhere,
                         const std::string &limit);
    // ROWNUM in the block being written.
    std::string rowNumber() const;
    // An outer-joined view written as a chain of LEFT JOINs of its tables
    // (emitter_flat_view.cpp): the joins, and its columns read from them.
    std::string flatJoins(const FromItem &view, const FlatView &flat);
    std::string flatColumn(const FromItem &view, const std::string &name);
    bool grouped(const Expr &e, const SelectQuery &q, const std::set<std::string> &groups);
    void checkGrouping(const SelectQuery &q);

    std::string_view m_sql;
    const TargetRules &m_target;
    std::vector<std::string> *m_parameters = nullptr;
    // Blocks whose sources are read from the rows their ROWNUM limit kept,
    // innermost last.
    std::vector<const SelectQuery *> m_keptRows;
    // The block being written.
    const SelectQuery *m_block = nullptr;
    // Whether the last query written ends in a LIMIT of its own.
    bool m_endsInLimit = false;
    // Where a sequence may be named (a top select list, VALUES, SET) and
    // the sequences whose NEXTVAL the statement has drawn.
    bool m_sequencesAllowed = false;
    std::set<std::string> m_drawnSequences;
    // Outer-joined views written as chains of their tables, and the names
    // their tables go by there (unique in the statement, so that no
    // subquery's own source hides them).
    const bool m_flattenViews;
    std::map<const FromItem *, FlatView> m_flatViews;
    std::map<const FromItem *, std::string> m_sourceNames;
    std::set<std::string> m_takenNames;
};

// The first ROWNUM of e's own block in e, or null (a subquery's ROWNUM is its
// own).
const Expr *findRowNum(const Expr &e);

// SQL text helpers.
std::string quoteIdentifier(const std::string &name);
std::string quoteText(const std::string &text);
// Oracle's type for comparing a and b (ORA-00932 when they do not mix).
SqlType comparisonType(SqlType a, SqlType b);

} // namespace erpdb::oracle
