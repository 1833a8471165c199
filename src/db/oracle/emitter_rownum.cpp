// ROWNUM. Oracle numbers a row as it passes its block's WHERE: a candidate
// gets the number after the last row kept, so once a ROWNUM term of the
// WHERE fails it fails for every later row. Such a term thus keeps the
// first K rows that pass the other terms, K being the first number it
// refuses less one: a row count, written as a LIMIT. The rows are counted
// before grouping, DISTINCT and ORDER BY, so a block with those reads its
// sources from the kept rows, numbered there when the block names ROWNUM.
#include "emitter.h"

#include "functions.h"

namespace erpdb::oracle {

namespace {

using K = Expr::Kind;

// A bound a LIMIT can hold: it names no row of any block.
bool rowFree(const Expr &e)
{
    switch (e.kind) {
    case K::Column:
    case K::Star:
    case K::RowNum:
    case K::Subquery:
    case K::Exists:
    case K::InQuery: return false;
    case K::Function:
        if (e.over || (e.function && e.function->kind != FunctionRule::Kind::Scalar))
            return false;
        break;
    default: break;
    }
    for (const auto &a : e.args)
        if (!rowFree(*a))
            return false;
    return true;
}

bool namesRowid(const SelectQuery &q, const FromItem &item);

bool namesRowid(const Expr &e, const FromItem &item)
{
    if (e.kind == K::Column && e.binding.rowid && e.binding.item == &item)
        return true;
    for (const auto &a : e.args)
        if (a && namesRowid(*a, item))
            return true;
    if (e.over) {
        for (const auto &p : e.over->partitionBy)
            if (namesRowid(*p, item))
                return true;
        for (const auto &o : e.over->orderBy)
            if (namesRowid(*o, item))
                return true;
    }
    return e.query && namesRowid(*e.query, item);
}

// Whether the block (or a subquery of it) reads the ROWID of item.
bool namesRowid(const SelectQuery &q, const FromItem &item)
{
    auto in = [&](const ExprPtr &e) { return e && namesRowid(*e, item); };
    for (const auto &i : q.items)
        if (in(i.expr))
            return true;
    for (const auto &f : q.from)
        if (f.view && namesRowid(*f.view, item))
            return true;
    for (const auto &g : q.groupBy)
        if (in(g))
            return true;
    for (const auto &o : q.orderBy)
        if (in(o.expr))
            return true;
    return in(q.where) || in(q.having);
}

// ROWNUM as an argument of an aggregate or analytic function, where a
// window function cannot go.
bool rowNumInCall(const Expr &e, bool inCall)
{
    if (e.kind == K::RowNum)
        return inCall;
    inCall =
        inCall || e.over
        || (e.kind == K::Function && e.function && e.function->kind != FunctionRule::Kind::Scalar);
    for (const auto &a : e.args)
        if (a && rowNumInCall(*a, inCall))
            return true;
    if (e.over) {
        for (const auto &p : e.over->partitionBy)
            if (rowNumInCall(*p, true))
                return true;
        for (const auto &o : e.over->orderBy)
            if (rowNumInCall(*o, true))
                return true;
    }
    return false;
}

// The parts of a block after its WHERE.
template <typename Visit> bool anyAfterWhere(const SelectQuery &q, Visit visit)
{
    for (const auto &i : q.items)
        if (visit(*i.expr))
            return true;
    for (const auto &g : q.groupBy)
        if (visit(*g))
            return true;
    for (const auto &o : q.orderBy)
        if (visit(*o.expr))
            return true;
    return q.having && visit(*q.having);
}

const char *mirrored(const std::string &op)
{
    if (op == "<")
        return ">";
    if (op == "<=")
        return ">=";
    if (op == ">")
        return "<";
    if (op == ">=")
        return "<=";
    return op == "=" ? "=" : "<>";
}

std::string rowDepthName(std::size_t depth)
{
    return quoteIdentifier("ROWNUM_ROWS" + std::to_string(depth));
}

std::string keptColumnName(std::size_t source, const std::string &column)
{
    return quoteIdentifier(std::to_string(source) + "." + column);
}

} // namespace

const Expr *findRowNum(const Expr &e)
{
    if (e.kind == K::RowNum)
        return &e;
    for (const auto &a : e.args)
        if (const Expr *found = a ? findRowNum(*a) : nullptr)
            return found;
    return nullptr;
}

std::string Emitter::takeRowLimit(std::vector<const Expr *> &filters)
{
    std::string limit;
    auto bound = [&](const char *op, const Expr &b) {
        limit = m_target.rowLimit(op, as(b, SqlType::Number), limit);
    };
    std::vector<const Expr *> kept;
    for (const Expr *term : filters) {
        const Expr *rownum = findRowNum(*term);
        if (!rownum) {
            kept.push_back(term);
            continue;
        }
        const auto &a = term->args;
        if (term->kind == K::Compare && a[0]->kind == K::RowNum && rowFree(*a[1])) {
            bound(term->op.c_str(), *a[1]);
        } else if (term->kind == K::Compare && a[1]->kind == K::RowNum && rowFree(*a[0])) {
            bound(mirrored(term->op), *a[0]);
        } else if (term->kind == K::Between && !term->negated && a[0]->kind == K::RowNum
                   && rowFree(*a[1]) && rowFree(*a[2])) {
            bound(">=", *a[1]);
            bound("<=", *a[2]);
        } else {
            // Anything else depends on the order rows arrive in.
            fail(3001, "unimplemented feature: ROWNUM in this condition", rownum->offset);
        }
    }
    filters = std::move(kept);
    return limit;
}

bool Emitter::readsKeptRows(const SelectQuery &q, const std::string &limit) const
{
    const bool groupsOrSorts =
        q.distinct || q.aggregate || !q.groupBy.empty() || q.having || !q.orderBy.empty();
    const bool numbers = anyAfterWhere(q, [](const Expr &e) { return findRowNum(e) != nullptr; });
    return (groupsOrSorts && (!limit.empty() || numbers))
           || anyAfterWhere(q, [](const Expr &e) { return rowNumInCall(e, false); });
}

std::string Emitter::rowNumber() const
{
    if (!m_keptRows.empty() && m_keptRows.back() == m_block)
        return rowDepthName(m_keptRows.size()) + "." + quoteIdentifier("ROWNUM");
    return "row_number() OVER ()";
}

std::string Emitter::keptRows(const SelectQuery &q, const std::string &fromWhere,
                              const std::string &limit)
{
    std::string select = "row_number() OVER () AS " + quoteIdentifier("ROWNUM");
    for (std::size_t i = 0; i < q.from.size(); ++i) {
        const FromItem &source = q.from[i];
        for (const auto &c : source.columns)
            select += ", " + column(source, c.name) + " AS " + keptColumnName(i, c.name);
        if (namesRowid(q, source))
            select += ", " + rowid(source) + " AS " + keptColumnName(i, "ROWID");
    }
    m_keptRows.push_back(&q);
    return "(SELECT " + select + " FROM " + fromWhere + (limit.empty() ? "" : " LIMIT " + limit)
           + ") AS " + rowDepthName(m_keptRows.size());
}

std::optional<std::string> Emitter::keptColumn(const FromItem &item, const std::string &name) const
{
    for (std::size_t depth = m_keptRows.size(); depth > 0; --depth) {
        const auto &from = m_keptRows[depth - 1]->from;
        for (std::size_t i = 0; i < from.size(); ++i)
            if (&from[i] == &item)
                return rowDepthName(depth) + "." + keptColumnName(i, name);
    }
    return std::nullopt;
}

} // namespace erpdb::oracle
