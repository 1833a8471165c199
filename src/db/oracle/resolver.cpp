/*
 * Walks a parsed statement and fills in what its names mean, changing the tree in place. Each
 * query block resolves its sources first, then its expressions against a scope that links to the
 * enclosing block, then names its result columns, which an enclosing query or an INSERT reads in
 * turn. Table lookups go through a cache shared by the whole resolver. The first error ends the
 * work with an OraError that gives the position in the SQL text.
 */
#include "resolver.h"

#include "db/ora_error.h"
#include "functions.h"
#include "lexer.h"

#include <cctype>

namespace erpdb::oracle {

namespace {

const std::vector<ColumnInfo> &dualColumns()
{
    static const std::vector<ColumnInfo> columns{{"DUMMY", SqlType::Text}};
    return columns;
}

bool hasAggregate(const Expr &e)
{
    // An aggregate with an OVER clause is a window function and does not collapse rows, but its
    // arguments are still searched: SUM(COUNT(*)) OVER () counts because of the inner COUNT.
    if (e.kind == Expr::Kind::Function && e.function
        && e.function->kind == FunctionRule::Kind::Aggregate && !e.over)
        return true;
    for (const auto &a : e.args)
        if (a && hasAggregate(*a))
            return true;
    return false;
}

} // namespace

std::string joinNames(const std::vector<std::string> &names)
{
    std::string out;
    for (const auto &n : names) {
        if (!out.empty())
            out += '.';
        out += n;
    }
    return out;
}

std::string quotedName(const std::vector<std::string> &names)
{
    std::string out;
    for (const auto &n : names) {
        if (!out.empty())
            out += '.';
        out += '"' + n + '"';
    }
    return out;
}

// The resolver keeps a view of the text and references to the map and the catalog, so all three
// must outlive it.
Resolver::Resolver(std::string_view sql, const std::map<std::string, SqlType> &parameterTypes,
                   const Catalog &catalog)
    : m_sql(sql), m_parameterTypes(parameterTypes), m_catalog(catalog)
{}

void Resolver::fail(int code, const std::string &text, std::size_t at) const
{
    throw OraError(code, text + " at " + describePosition(m_sql, at));
}

void Resolver::resolveTable(FromItem &item)
{
    if (item.schema.empty() && item.object == "DUAL") {
        item.dual = true;
        item.columns = dualColumns();
    } else {
        std::string name = item.qualifiedName();
        auto it = m_tableCache.find(name);
        // A missing table is cached too, as an empty optional, so the catalog is asked once for
        // each name however often it appears.
        if (it == m_tableCache.end())
            it = m_tableCache.emplace(name, m_catalog.columns(name)).first;
        if (!it->second)
            fail(942, "table or view does not exist: " + name, item.offset);
        item.columns = *it->second;
    }
    item.emittedName = item.alias.empty() ? item.object : item.alias;
}

void Resolver::resolveQuery(SelectQuery &q, const Scope *parent)
{
    for (auto &item : q.from) {
        if (item.view) {
            // An inline view gets the enclosing block's scope, not this one's, so it cannot see
            // its sibling sources. Its columns are complete when the call returns and become the
            // columns of the source.
            resolveQuery(*item.view, parent);
            item.columns = item.view->columns;
            // A view without an alias still needs a name to be referred to by; its offset in the
            // text keeps it distinct from other views, as in from$14.
            item.emittedName =
                item.alias.empty() ? "from$" + std::to_string(item.offset) : item.alias;
        } else {
            resolveTable(item);
        }
    }
    Scope scope{&q, &q.from, parent};
    // A star has nothing to bind here; nameItems expands it from the columns of the sources.
    for (auto &item : q.items)
        if (item.expr->kind != Expr::Kind::Star)
            resolveExpr(*item.expr, scope, false);
    // The WHERE clause is the one place in a query block where (+) is accepted.
    if (q.where)
        resolveExpr(*q.where, scope, true);
    for (auto &g : q.groupBy)
        resolveExpr(*g, scope, false);
    if (q.having)
        resolveExpr(*q.having, scope, false);
    bool aggregate = false;
    for (auto &item : q.items)
        if (item.expr->kind != Expr::Kind::Star && hasAggregate(*item.expr))
            aggregate = true;
    // True when the whole result collapses to one row: SELECT COUNT(*) FROM T sets it, the same
    // query with a GROUP BY does not.
    q.aggregate = aggregate && q.groupBy.empty();
    // Must come before ORDER BY, which looks up positions and names in q.columns.
    nameItems(q);
    for (auto &o : q.orderBy) {
        Expr &e = *o.expr;
        if (e.kind == Expr::Kind::NumberLiteral) {
            // Zero stands for an invalid position. The digit and length tests keep std::stoul from
            // throwing, so with three result columns 2 is accepted, while 0, 4, 1.5 and 1000000
            // all end in ORA-01785.
            std::size_t pos = 0;
            if (e.text.find_first_not_of("0123456789") == std::string::npos && e.text.size() < 6)
                pos = std::stoul(e.text);
            if (pos < 1 || pos > q.columns.size())
                fail(1785, "ORDER BY item must be the number of a SELECT-list expression",
                     e.offset);
            o.selectPosition = static_cast<int>(pos);
            continue;
        }
        // A bare name is tried as a result column before it is tried as a source column, so a
        // select-list alias wins. On a match the expression is not bound to a source;
        // selectPosition, counted from 1, carries the meaning instead.
        if (e.kind == Expr::Kind::Column && e.names.size() == 1 && !e.outerJoin) {
            int found = 0;
            for (std::size_t i = 0; i < q.columns.size(); ++i) {
                if (q.columns[i].name == e.names[0]) {
                    if (found)
                        fail(960, "ambiguous column naming in select list", e.offset);
                    found = static_cast<int>(i) + 1;
                }
            }
            if (found) {
                o.selectPosition = found;
                e.type = q.columns[found - 1].type;
                continue;
            }
        }
        resolveExpr(e, scope, false);
    }
}

void Resolver::nameItems(SelectQuery &q)
{
    q.columns.clear();
    for (auto &item : q.items) {
        Expr &e = *item.expr;
        // A star can add several columns, so q.columns and q.items need not line up: T.*, 1 over a
        // three-column T is two items but four columns, and ORDER BY 4 means the literal.
        if (e.kind == Expr::Kind::Star) {
            bool matched = false;
            for (const auto &src : q.from) {
                bool take = false;
                if (e.names.empty())
                    take = true;
                else if (e.names.size() == 1)
                    take = src.alias.empty() ? src.object == e.names[0] : src.alias == e.names[0];
                else if (e.names.size() == 2)
                    take =
                        src.alias.empty() && src.schema == e.names[0] && src.object == e.names[1];
                if (!take)
                    continue;
                matched = true;
                for (std::size_t i = 0; i < src.columns.size(); ++i) {
                    // The check stays within one source. Two joined tables may both have an ID,
                    // but an inline view that yields ID twice cannot be expanded.
                    for (std::size_t j = 0; j < i; ++j)
                        if (src.columns[j].name == src.columns[i].name)
                            fail(918, "column ambiguously defined", e.offset);
                    q.columns.push_back(src.columns[i]);
                }
            }
            if (!matched)
                fail(904, quotedName(e.names) + ": invalid identifier", e.offset);
            continue;
        }
        if (!item.alias.empty())
            item.name = item.alias;
        else if (e.kind == Expr::Kind::Column && e.binding.item)
            item.name = e.binding.rowid ? "ROWID" : e.binding.column;
        else
            item.name = expressionName(e);
        q.columns.push_back({item.name, e.type});
    }
}

std::string Resolver::expressionName(const Expr &e) const
{
    // Oracle names an unaliased expression after its text: upper case, blanks
    // removed, quoted parts kept as written.
    std::size_t end = std::min(e.endOffset, m_sql.size());
    std::string out;
    char quote = 0;
    for (std::size_t i = e.offset; i < end; ++i) {
        char c = m_sql[i];
        // Quoted text is copied until the same quote character returns. A doubled quote closes and
        // reopens at once, so 'it''s' comes through whole, and nvl( a, 'x y') is named NVL(A,'x
        // y').
        if (quote) {
            out += c;
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out += c;
            continue;
        }
        if (c == '-' && i + 1 < end && m_sql[i + 1] == '-') {
            while (i < end && m_sql[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < end && m_sql[i + 1] == '*') {
            std::size_t close = m_sql.find("*/", i + 2);
            // Stops on the closing slash, which the loop's own increment then steps over; an
            // unclosed comment runs to the end of the expression.
            i = close == std::string_view::npos ? end : close + 1;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

void Resolver::resolveStatement(Statement &stmt)
{
    using K = Statement::Kind;
    switch (stmt.kind) {
    case K::Select: resolveQuery(*stmt.select, nullptr); return;
    case K::Insert: {
        resolveTable(stmt.target);
        std::vector<FromItem> none;
        // VALUES expressions see no sources, so no column of the target table is in scope for
        // them.
        Scope empty{nullptr, &none, nullptr};
        for (const auto &c : stmt.insertColumns) {
            bool ok = false;
            for (const auto &col : stmt.target.columns)
                ok = ok || col.name == c;
            if (!ok)
                fail(904, "\"" + c + "\": invalid identifier", stmt.target.offset);
        }
        // Without a column list the table's full width is expected. For INSERT INTO T (A, B), one
        // value gives ORA-00947 and three give ORA-00913; a SELECT is counted after its stars are
        // expanded.
        std::size_t want =
            stmt.insertColumns.empty() ? stmt.target.columns.size() : stmt.insertColumns.size();
        std::size_t got = 0;
        if (stmt.select) {
            resolveQuery(*stmt.select, nullptr);
            got = stmt.select->columns.size();
        } else {
            for (auto &v : stmt.values)
                resolveExpr(*v, empty, false);
            got = stmt.values.size();
        }
        if (got < want)
            fail(947, "not enough values", stmt.offset);
        if (got > want)
            fail(913, "too many values", stmt.offset);
        return;
    }
    case K::Update:
    case K::Delete: {
        resolveTable(stmt.target);
        // The target lives in scopeItems so that column bindings stay valid.
        stmt.scopeItems.clear();
        // After the move stmt.target no longer holds the table, so everything below reads
        // items[0].
        stmt.scopeItems.push_back(std::move(stmt.target));
        auto &items = stmt.scopeItems;
        Scope scope{nullptr, &items, nullptr};
        for (auto &[column, value] : stmt.assignments) {
            bool ok = false;
            for (const auto &col : items[0].columns)
                ok = ok || col.name == column;
            if (!ok)
                fail(904, "\"" + column + "\": invalid identifier", value->offset);
            resolveExpr(*value, scope, false);
        }
        if (stmt.where)
            resolveExpr(*stmt.where, scope, false);
        return;
    }
    case K::Call: {
        Expr &call = *stmt.call;
        const RoutineSpec *routine = m_catalog.routine(joinNames(call.names));
        // A function called as a statement is refused just like an unknown name.
        if (!routine || !routine->procedure)
            fail(6550,
                 "PLS-00221: '" + joinNames(call.names) + "' is not a procedure or is undefined",
                 call.offset);
        std::vector<FromItem> none;
        Scope empty{nullptr, &none, nullptr};
        // Arguments are resolved before they are counted, so an error inside one is reported ahead
        // of PLS-00306.
        for (auto &a : call.args)
            resolveExpr(*a, empty, false);
        int argc = static_cast<int>(call.args.size());
        if (argc < routine->minArgs || argc > routine->maxArgs)
            fail(6550,
                 "PLS-00306: wrong number or types of arguments in call to '" + routine->name + "'",
                 call.offset);
        // From here the call looks like any other routine call in an expression. The routine
        // pointer belongs to the catalog, which must keep it valid while the tree is in use.
        call.kind = Expr::Kind::Function;
        call.routine = routine;
        return;
    }
    case K::Block:
        // Steps share this resolver and its table cache, but each is resolved in a scope of its
        // own.
        for (auto &step : stmt.steps)
            resolveStatement(*step);
        return;
    case K::SetRole:
    case K::Null: return;
    }
}

} // namespace erpdb::oracle
