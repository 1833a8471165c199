#include "flat_view.h"

#include "functions.h"

#include <algorithm>
#include <set>

namespace erpdb::oracle {

namespace {

using K = Expr::Kind;
constexpr std::size_t npos = static_cast<std::size_t>(-1);

std::size_t indexOf(const std::vector<const FromItem *> &items, const FromItem *item)
{
    const auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? npos : static_cast<std::size_t>(it - items.begin());
}

void conjuncts(const Expr &e, std::vector<const Expr *> &out)
{
    if (e.kind == K::And) {
        for (const auto &a : e.args)
            conjuncts(*a, out);
    } else {
        out.push_back(&e);
    }
}

bool constant(const Expr &e)
{
    return e.kind == K::StringLiteral || e.kind == K::NumberLiteral || e.kind == K::Parameter;
}

// A value the view computes that the outer block can compute as well: it
// names no row number, sequence, aggregate or analytic function of the
// view's own block (a subquery inside is a block of its own).
bool movable(const Expr &e)
{
    switch (e.kind) {
    case K::RowNum:
    case K::Sequence:
    case K::Star: return false;
    case K::Column:
        if (e.outerJoin || e.binding.rowid)
            return false;
        break;
    case K::Function:
        if (e.over || (e.function && e.function->kind != FunctionRule::Kind::Scalar))
            return false;
        break;
    default: break;
    }
    return std::all_of(e.args.begin(), e.args.end(),
                       [](const ExprPtr &a) { return !a || movable(*a); });
}

bool hasQuery(const Expr &e)
{
    return e.query || std::any_of(e.args.begin(), e.args.end(), [](const ExprPtr &a) {
               return a && hasQuery(*a);
           });
}

class Planner {
public:
    Planner(const FromItem &view) : m_view(view), m_query(*view.view) {}

    std::optional<FlatView> plan(const std::vector<const Expr *> &on)
    {
        if (!shapeAllows())
            return std::nullopt;
        std::vector<std::vector<const FromItem *>> viewTerms;
        std::vector<const Expr *> where;
        if (m_query.where)
            conjuncts(*m_query.where, where);
        for (const Expr *term : where) {
            auto tables = viewTermTables(*term);
            if (tables.empty())
                return std::nullopt;
            viewTerms.push_back(std::move(tables));
        }
        std::vector<std::vector<const FromItem *>> onTerms;
        for (const Expr *term : on) {
            std::vector<const FromItem *> tables;
            if (hasQuery(*term) || !onTermTables(*term, tables) || tables.empty())
                return std::nullopt;
            onTerms.push_back(std::move(tables));
        }
        FlatView flat;
        // The table the (+) terms reach first, then each table joined to
        // one already placed by a comparison of their columns.
        flat.steps.push_back(onTerms.front().front());
        while (flat.steps.size() < m_query.from.size()) {
            const FromItem *next = nullptr;
            for (const auto &candidate : m_query.from) {
                if (indexOf(flat.steps, &candidate) != npos)
                    continue;
                for (const auto &tables : viewTerms)
                    if (tables.size() == 2 && indexOf(tables, &candidate) != npos
                        && (indexOf(flat.steps, tables[0]) != npos
                            || indexOf(flat.steps, tables[1]) != npos))
                        next = &candidate;
                if (next)
                    break;
            }
            if (!next)
                return std::nullopt; // a table without a join: a cross product
            flat.steps.push_back(next);
        }
        auto add = [&](const Expr *term, const std::vector<const FromItem *> &tables) {
            std::size_t last = 0;
            for (const FromItem *t : tables)
                last = std::max(last, indexOf(flat.steps, t));
            flat.terms.push_back({term, last});
        };
        for (std::size_t i = 0; i < where.size(); ++i)
            add(where[i], viewTerms[i]);
        for (std::size_t i = 0; i < on.size(); ++i)
            add(on[i], onTerms[i]);
        if (!findPresence(flat))
            return std::nullopt;
        return flat;
    }

private:
    bool shapeAllows() const
    {
        const SelectQuery &q = m_query;
        if (q.distinct || q.aggregate || !q.groupBy.empty() || q.having || !q.orderBy.empty()
            || q.from.empty() || q.items.size() != q.columns.size())
            return false;
        for (const auto &source : q.from)
            if (source.view || source.dual)
                return false;
        std::set<std::string> names;
        for (const auto &item : q.items)
            if (!movable(*item.expr))
                return false;
        for (const auto &c : q.columns)
            if (!names.insert(c.name).second)
                return false; // a name the outer block could not tell apart
        return true;
    }

    // The view's table a plain column of its WHERE belongs to, or null.
    const FromItem *ownTable(const Expr &e) const
    {
        if (e.kind != K::Column || e.outerJoin || e.binding.rowid)
            return nullptr;
        for (const auto &source : m_query.from)
            if (&source == e.binding.item)
                return &source;
        return nullptr;
    }

    // The tables of a WHERE term of the view: a comparison of two of its
    // columns, or of one column with a constant; empty for anything else.
    std::vector<const FromItem *> viewTermTables(const Expr &term) const
    {
        if (term.kind != K::Compare)
            return {};
        const FromItem *a = ownTable(*term.args[0]);
        const FromItem *b = ownTable(*term.args[1]);
        if (a && b)
            return a == b ? std::vector{a} : std::vector{a, b};
        if (a && constant(*term.args[1]))
            return {a};
        if (b && constant(*term.args[0]))
            return {b};
        return {};
    }

    // The view's tables a (+) term reaches through the columns it names;
    // false when one of them is computed by the view.
    bool onTermTables(const Expr &e, std::vector<const FromItem *> &tables) const
    {
        if (e.kind == K::Column && e.binding.item == &m_view) {
            const Expr *column = passedColumn(m_view, e.binding.column);
            if (!column || e.binding.rowid)
                return false;
            if (indexOf(tables, column->binding.item) == npos)
                tables.push_back(column->binding.item);
        }
        return std::all_of(e.args.begin(), e.args.end(),
                           [&](const ExprPtr &a) { return !a || onTermTables(*a, tables); });
    }

    // A column of the first table compared in some term: the comparison
    // holds only when it is not NULL.
    bool findPresence(FlatView &flat) const
    {
        for (const auto &term : flat.terms) {
            if (term.expr->kind != K::Compare)
                continue;
            for (const auto &side : term.expr->args) {
                const Expr *column = side.get();
                if (column->kind == K::Column && column->binding.item == &m_view)
                    column = passedColumn(m_view, column->binding.column);
                if (column && ownTable(*column) == flat.steps.front()) {
                    flat.presenceTable = flat.steps.front();
                    flat.presenceColumn = column->binding.column;
                    return true;
                }
            }
        }
        return false;
    }

    const FromItem &m_view;
    const SelectQuery &m_query;
};

} // namespace

const Expr *passedColumn(const FromItem &view, const std::string &column)
{
    const SelectQuery &q = *view.view;
    for (std::size_t i = 0; i < q.columns.size() && i < q.items.size(); ++i) {
        if (q.columns[i].name != column)
            continue;
        const Expr &e = *q.items[i].expr;
        if (e.kind != K::Column || e.binding.rowid || e.outerJoin)
            return nullptr;
        for (const auto &source : q.from)
            if (&source == e.binding.item)
                return &e;
        return nullptr;
    }
    return nullptr;
}

std::optional<FlatView> flattenOuterJoinedView(const FromItem &view,
                                               const std::vector<const Expr *> &on)
{
    if (!view.view || on.empty())
        return std::nullopt;
    return Planner(view).plan(on);
}

} // namespace erpdb::oracle
