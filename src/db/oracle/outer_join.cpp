/*
 * Plans the joins of one query block from its WHERE clause. The clause is split at its top-level
 * ANDs, and each term is scanned for the sources it names with and without (+). Marked terms
 * become ON conditions of their source; the rest become filters and also show which inner sources
 * hang together. Steps are then emitted one by one as their dependencies are placed. Column
 * bindings must be filled in beforehand, and the plan points into the query's expression tree, so
 * the query has to outlive it.
 */
#include "outer_join.h"

#include "db/ora_error.h"
#include "lexer.h"

#include <algorithm>
#include <set>

namespace erpdb::oracle {

namespace {

struct TermInfo {
    const Expr *expr = nullptr;
    std::set<std::size_t> marked;   // sources with (+) in the term
    std::set<std::size_t> unmarked; // other sources of this block it names
};

class TermScanner {
public:
    TermScanner(const SelectQuery &q, std::string_view sql) : m_query(q), m_sql(sql) {}

    // Walks the term depth first and adds what it finds to info. underOrIn is handed down and
    // never reset, so a (+) deep inside an OR operand is still refused.
    void scan(const Expr &e, TermInfo &info, bool underOrIn)
    {
        if (e.kind == Expr::Kind::Column && e.binding.item) {
            std::size_t index = indexOf(e.binding.item);
            // npos means the column is bound to a source of another query block, so this block has
            // no join that the (+) could apply to.
            if (index == npos && e.outerJoin)
                fail(1705, "an outer join cannot be specified on a correlation column", e.offset);
            if (index != npos) {
                if (e.outerJoin) {
                    if (underOrIn)
                        fail(1719, "outer join operator (+) not allowed in operand of OR or IN",
                             e.offset);
                    info.marked.insert(index);
                } else {
                    info.unmarked.insert(index);
                }
            }
        }
        bool nested = underOrIn || e.kind == Expr::Kind::Or || e.kind == Expr::Kind::InList
                      || e.kind == Expr::Kind::InQuery;
        for (const auto &a : e.args)
            if (a)
                scan(*a, info, nested);
        if (e.query)
            scanQuery(*e.query, info);
        if (e.over) {
            for (const auto &p : e.over->partitionBy)
                scan(*p, info, nested);
            for (const auto &o : e.over->orderBy)
                scan(*o, info, nested);
        }
    }

    [[noreturn]] void fail(int code, const std::string &text, std::size_t at) const
    {
        throw OraError(code, text + " at " + describePosition(m_sql, at));
    }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    std::size_t indexOf(const FromItem *item) const
    {
        // Sources are matched by address, not by name. Two uses of one table stay distinct, but
        // the from list must not be copied or grown between binding and planning.
        for (std::size_t i = 0; i < m_query.from.size(); ++i)
            if (&m_query.from[i] == item)
                return i;
        return npos;
    }

    // Correlated references from subqueries count as references of the term.
    void scanQuery(const SelectQuery &q, TermInfo &info)
    {
        TermInfo inner;
        for (const auto &item : q.items)
            if (item.expr)
                scanNoMarks(*item.expr, info);
        if (q.where)
            scanNoMarks(*q.where, info);
        for (const auto &g : q.groupBy)
            scanNoMarks(*g, info);
        if (q.having)
            scanNoMarks(*q.having, info);
        for (const auto &f : q.from)
            if (f.view)
                scanQuery(*f.view, info);
    }

    // Does not look at outerJoin. The subquery's own sources are not in m_query.from, so indexOf
    // gives npos and they drop out; references to the planned block remain.
    void scanNoMarks(const Expr &e, TermInfo &info)
    {
        if (e.kind == Expr::Kind::Column && e.binding.item) {
            std::size_t index = indexOf(e.binding.item);
            if (index != npos)
                info.unmarked.insert(index);
        }
        for (const auto &a : e.args)
            if (a)
                scanNoMarks(*a, info);
        if (e.query)
            scanQuery(*e.query, info);
    }

    const SelectQuery &m_query;
    std::string_view m_sql;
};

// Parentheses can nest AND nodes, so (a AND b) AND c gives three terms. An OR stays whole,
// including an AND below it, because its parts do not hold separately.
void flattenAnd(const Expr *e, std::vector<const Expr *> &out)
{
    if (e->kind == Expr::Kind::And) {
        for (const auto &a : e->args)
            flattenAnd(a.get(), out);
    } else {
        out.push_back(e);
    }
}

} // namespace

JoinPlan planJoins(const SelectQuery &q, std::string_view sql)
{
    JoinPlan plan;
    const std::size_t n = q.from.size();
    std::vector<const Expr *> terms;
    if (q.where)
        flattenAnd(q.where.get(), terms);

    TermScanner scanner(q, sql);
    std::vector<TermInfo> infos;
    for (const Expr *t : terms) {
        TermInfo info;
        info.expr = t;
        scanner.scan(*t, info, false);
        // marked holds distinct sources: b.x(+) = b.y(+) counts one and passes, a.x(+) = b.x(+)
        // counts two and is refused.
        if (info.marked.size() > 1)
            scanner.fail(1468, "a predicate may reference only one outer-joined table", t->offset);
        // Without this, b.x(+) = b.y would make b depend on itself, and it could never become
        // ready.
        for (std::size_t m : info.marked)
            info.unmarked.erase(m);
        infos.push_back(std::move(info));
    }

    // Outer-joined sources: their (+) terms and what those terms depend on.
    std::vector<bool> outer(n, false);
    std::vector<std::vector<const Expr *>> on(n);
    std::vector<std::set<std::size_t>> deps(n);
    for (const auto &info : infos) {
        // A term without a mark stays a filter even when it names an outer-joined source.
        if (info.marked.empty()) {
            plan.filters.push_back(info.expr);
            continue;
        }
        std::size_t o = *info.marked.begin();
        outer[o] = true;
        on[o].push_back(info.expr);
        deps[o].insert(info.unmarked.begin(), info.unmarked.end());
    }

    // Inner sources form components through inner terms. A component that is
    // joined to the rest only through outer-joined sources must follow them;
    // the others lead, in text order, and SQLite may reorder them freely.
    std::vector<std::size_t> component(n);
    for (std::size_t i = 0; i < n; ++i)
        component[i] = i;
    // Union-find lookup; it shortens the parent chain while climbing.
    auto find = [&](std::size_t i) {
        while (component[i] != i)
            i = component[i] = component[component[i]];
        return i;
    };
    std::vector<bool> linkedToOuter(n, false);
    for (const auto &info : infos) {
        if (!info.marked.empty() || info.unmarked.size() < 2)
            continue;
        std::size_t first = n;
        bool touchesOuter = false;
        // Joins the term's inner sources to the lowest-numbered one. Outer-joined sources are
        // skipped so that they do not merge two components.
        for (std::size_t s : info.unmarked) {
            if (outer[s]) {
                touchesOuter = true;
                continue;
            }
            if (first == n)
                first = s;
            else
                component[find(s)] = find(first);
        }
        // The flag goes on a member rather than the root, because a later term may still merge the
        // component under another root. Roots are looked up once merging is done.
        if (touchesOuter && first != n)
            linkedToOuter[first] = true;
    }
    std::vector<bool> lateComponent(n, false);
    for (std::size_t i = 0; i < n; ++i)
        if (!outer[i] && linkedToOuter[i])
            lateComponent[find(i)] = true;
    std::vector<bool> late(n, false);
    bool anyEarly = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (outer[i])
            continue;
        late[i] = lateComponent[find(i)];
        anyEarly = anyEarly || !late[i];
    }
    // Something has to lead. With a.x = b.x(+) AND a.y = b.y, a is the sole inner source yet
    // linked to b, so its component is moved to the front.
    if (!anyEarly) {
        for (std::size_t i = 0; i < n; ++i) {
            if (!outer[i]) {
                std::size_t root = find(i);
                for (std::size_t j = 0; j < n; ++j)
                    if (!outer[j] && find(j) == root)
                        late[j] = false;
                break;
            }
        }
    }

    std::vector<bool> placed(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        if (!outer[i] && !late[i]) {
            plan.steps.push_back({i, false, {}});
            placed[i] = true;
        }
    }
    // An outer-joined source waits for its dependencies and is ready at once if it has none. A
    // late inner source needs an unmarked term whose other sources are placed; a term naming just
    // that source does not count, as it joins nothing.
    auto ready = [&](std::size_t i) {
        if (outer[i]) {
            return std::all_of(deps[i].begin(), deps[i].end(),
                               [&](std::size_t d) { return placed[d]; });
        }
        for (const auto &info : infos) {
            if (!info.marked.empty() || !info.unmarked.count(i))
                continue;
            bool all = true;
            for (std::size_t other : info.unmarked)
                all = all && (other == i || placed[other]);
            if (all && info.unmarked.size() >= 2)
                return true;
        }
        return false;
    };
    // For a.id = b.id(+) AND b.x = c.x over a, b, c, source a is already placed, b follows because
    // it depends on a, and c comes last. Each round searches from index 0, so ties go by text
    // order.
    for (std::size_t count = plan.steps.size(); count < n; ++count) {
        std::size_t pick = n;
        for (std::size_t i = 0; i < n && pick == n; ++i)
            if (!placed[i] && ready(i))
                pick = i;
        // With a.x(+) = b.x AND a.y = b.y(+) both sources wait for each other, which is an error.
        // If just inner sources are left, the first in text order is taken so that the loop moves
        // on.
        if (pick == n) {
            for (std::size_t i = 0; i < n; ++i)
                if (!placed[i] && outer[i])
                    scanner.fail(1416, "two tables cannot be outer-joined to each other",
                                 on[i].front()->offset);
            for (std::size_t i = 0; i < n && pick == n; ++i)
                if (!placed[i])
                    pick = i;
        }
        plan.steps.push_back({pick, outer[pick], on[pick]});
        placed[pick] = true;
    }
    return plan;
}

} // namespace erpdb::oracle
