/*
 * Writes a resolved statement as SQL text for the target described by m_target. translate() picks
 * the kind of result and has dml() build the SQL and parameter list of each statement; dml() hands
 * SELECT blocks to query(), which gets its sources from fromClause() and comes back through
 * source() for views. The members carry context between these calls: m_parameters is set only
 * while dml() runs, so parameter() depends on it. query() puts m_block, m_sequencesAllowed and the
 * depth of m_keptRows back when it finishes, which lets blocks nest. Oracle errors are raised as
 * OraError, those from fail() with the position in the source text.
 */
#include "emitter.h"
#include "type_word.h"

#include "db/ora_error.h"
#include "functions.h"
#include "lexer.h"
#include "outer_join.h"

#include <algorithm>
#include <set>
#include <utility>

namespace erpdb::oracle {

// Doubles embedded quotes so that they cannot end the identifier early: A"B becomes "A""B". The
// case of the name is kept.
std::string quoteIdentifier(const std::string &name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// Doubles single quotes inside the literal: it's becomes 'it''s'.
std::string quoteText(const std::string &text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    return out + "'";
}

// An Unknown side takes the type of the other, and two Unknowns stay Unknown. Text gives way to
// Number or Date, whichever side it is on, while a Number against a Date raises ORA-00932.
SqlType comparisonType(SqlType a, SqlType b)
{
    if (a == b || b == SqlType::Unknown)
        return a;
    if (a == SqlType::Unknown)
        return b;
    if ((a == SqlType::Number && b == SqlType::Text)
        || (a == SqlType::Text && b == SqlType::Number))
        return SqlType::Number;
    if ((a == SqlType::Date && b == SqlType::Text) || (a == SqlType::Text && b == SqlType::Date))
        return SqlType::Date;
    throw OraError(932, std::string("inconsistent datatypes: expected ") + typeWord(a) + " got "
                            + typeWord(b));
}

void Emitter::fail(int code, const std::string &text, std::size_t at) const
{
    throw OraError(code, text + " at " + describePosition(m_sql, at));
}

// The order of the lookups matters: rows kept by a ROWNUM limit stand in for the original source,
// so they are asked first, then flattened views, and only then the source's own name.
std::string Emitter::column(const FromItem &item, const std::string &name)
{
    if (auto kept = keptColumn(item, name))
        return *kept;
    if (m_flatViews.count(&item))
        return flatColumn(item, name);
    // Columns of real tables are named by the target's rules. Views and DUAL are written by
    // source() with quoted column names, so theirs must be quoted in the same way to match.
    const bool schemaObject = !item.view && !item.dual;
    return quoteIdentifier(sourceName(item)) + "."
           + (schemaObject ? m_target.column(name) : quoteIdentifier(name));
}

std::string Emitter::rowid(const FromItem &item)
{
    if (auto kept = keptColumn(item, "ROWID"))
        return *kept;
    return m_target.rowid(quoteIdentifier(sourceName(item)));
}

// A name recorded for the item in m_sourceNames wins over the one it was resolved with.
const std::string &Emitter::sourceName(const FromItem &item) const
{
    const auto it = m_sourceNames.find(&item);
    return it == m_sourceNames.end() ? item.emittedName : it->second;
}

// Gives each name one index, in order of first use: a, b, a yields 0, 1, 0. The list collected
// here becomes the statement's parameters, so its order must match the indexes in the SQL.
std::string Emitter::parameter(const std::string &name, SqlType type)
{
    auto &params = *m_parameters;
    auto it = std::find(params.begin(), params.end(), name);
    std::size_t index = static_cast<std::size_t>(it - params.begin());
    if (it == params.end())
        params.push_back(name);
    return m_target.parameter(index, type);
}

std::string Emitter::source(const FromItem &item)
{
    if (item.view)
        return "(" + query(*item.view, false) + ") AS " + quoteIdentifier(sourceName(item));
    if (item.dual)
        return "(SELECT 'X' AS \"DUMMY\") AS " + quoteIdentifier(sourceName(item));
    return m_target.table(item) + " AS " + quoteIdentifier(sourceName(item));
}

// Returns the FROM text without the keyword and hands the plan's remaining filters back in where,
// for the caller to write. Steps are written in plan order, which need not be the order of q.from.
std::string Emitter::fromClause(const SelectQuery &q, std::vector<const Expr *> &where)
{
    JoinPlan plan = planJoins(q, m_sql);
    where = plan.filters;
    std::string out;
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        const JoinStep &step = plan.steps[i];
        const FromItem &item = q.from[step.source];
        // The view may still turn out not to be flattenable; the step then falls through to the
        // ordinary LEFT JOIN below.
        if (step.outer && m_flattenViews) {
            if (auto flat = flattenOuterJoinedView(item, step.on)) {
                out += flatJoins(item, *flat);
                continue;
            }
        }
        if (step.outer) {
            out += " LEFT JOIN " + source(item) + " ON ";
            if (step.on.size() == 1) {
                out += condition(*step.on[0]);
            } else {
                out += "(";
                for (std::size_t j = 0; j < step.on.size(); ++j)
                    out += (j ? " AND " : "") + condition(*step.on[j]);
                out += ")";
            }
        } else {
            // The first source has nothing before it, so the target's cross join text goes only in
            // front of later ones.
            out += (i ? m_target.crossJoin : "") + source(item);
        }
    }
    return out;
}

// In a grouped query every column of the block must sit inside an
// aggregate or a GROUP BY expression (compared by their SQL text).
bool Emitter::grouped(const Expr &e, const SelectQuery &q, const std::set<std::string> &groups)
{
    using K = Expr::Kind;
    switch (e.kind) {
    case K::StringLiteral:
    case K::NumberLiteral:
    case K::Null:
    case K::Parameter:
    case K::SysDate:
    case K::User:
    case K::Subquery:
    case K::Exists: return true;
    default: break;
    }
    // The arguments of a plain aggregate are not looked into, since any column may stand there.
    // With an OVER clause the call is analytic and its parts are checked further down.
    if (e.kind == K::Function && e.function && e.function->kind == FunctionRule::Kind::Aggregate
        && !e.over)
        return true;
    // Tested before the kind of expression, so a whole expression can match: with GROUP BY a + b,
    // the item a + b passes although neither a nor b would alone.
    if (groups.count(value(e)))
        return true;
    if (e.kind == K::RowNum)
        return false;
    if (e.kind == K::Column) {
        for (const auto &item : q.from)
            if (&item == e.binding.item)
                return false;
        return true; // a column of an enclosing query
    }
    if (e.kind == K::Star)
        return false;
    // An expression that is no group itself passes if all its parts do: with GROUP BY a, a + 1 is
    // accepted because a matches and 1 is a literal.
    for (const auto &a : e.args)
        if (!grouped(*a, q, groups))
            return false;
    if (e.over) {
        for (const auto &p : e.over->partitionBy)
            if (!grouped(*p, q, groups))
                return false;
        for (const auto &o : e.over->orderBy)
            if (!grouped(*o, q, groups))
                return false;
    }
    return true;
}

void Emitter::checkGrouping(const SelectQuery &q)
{
    if (q.groupBy.empty() && !q.aggregate)
        return;
    // These texts serve only the comparison; query() writes the GROUP BY anew. Writing an
    // expression twice is harmless to the parameters, because parameter() reuses the index of a
    // known name.
    std::set<std::string> groups;
    for (const auto &g : q.groupBy)
        groups.insert(value(*g));
    auto check = [&](const Expr &e) {
        if (grouped(e, q, groups))
            return;
        // Without GROUP BY the block is checked because it aggregates, so a loose column gets
        // ORA-00937; with one it gets ORA-00979.
        if (q.groupBy.empty())
            fail(937, "not a single-group group function", e.offset);
        fail(979, "not a GROUP BY expression", e.offset);
    };
    for (const auto &item : q.items)
        check(*item.expr);
    if (q.having)
        check(*q.having);
    // A position refers to a select item, which the loop above has already checked.
    for (const auto &o : q.orderBy)
        if (!o.selectPosition)
            check(*o.expr);
}

// Writes one SELECT block, with views in its FROM going through here again. The FROM and WHERE are
// built before the select list, because a ROWNUM limit may replace the source that the list reads
// from.
std::string Emitter::query(const SelectQuery &q, bool top)
{
    // Sequences only in the select list of a block that neither groups nor
    // sorts, and of no subquery.
    const bool outerAllows = std::exchange(m_sequencesAllowed, false);
    const bool sequences =
        outerAllows && !q.distinct && !q.aggregate && q.groupBy.empty() && q.orderBy.empty();
    const SelectQuery *outerBlock = std::exchange(m_block, &q);
    checkGrouping(q);
    std::vector<const Expr *> where;
    std::string from = fromClause(q, where);
    // Takes the ROWNUM terms out of where, so this has to run before the filters are written.
    std::string limit = takeRowLimit(where);
    for (std::size_t i = 0; i < where.size(); ++i)
        from += (i ? " AND " : " WHERE ") + condition(*where[i]);
    // ROWNUM counts rows before they are grouped, made distinct or sorted.
    const std::size_t keptDepth = m_keptRows.size();
    if (readsKeptRows(q, limit)) {
        // The kept rows now include both the filters and the limit, so the limit is cleared to
        // keep it from being written a second time at the end.
        from = keptRows(q, from, limit);
        limit.clear();
    }
    std::string out = q.distinct ? "SELECT DISTINCT " : "SELECT ";
    // Position in q.columns, which counts expanded columns and not select items: after a star over
    // three columns, the next item is named by q.columns[3].
    std::size_t column = 0;
    bool firstItem = true;
    for (const auto &item : q.items) {
        const Expr &e = *item.expr;
        if (e.kind == Expr::Kind::Star) {
            for (const auto &src : q.from) {
                // A bare star takes every source. One name matches the alias, or the object name
                // where there is no alias; schema and object together match only a source without
                // an alias.
                bool take = e.names.empty()
                            || (e.names.size() == 1
                                && (src.alias.empty() ? src.object : src.alias) == e.names[0])
                            || (e.names.size() == 2 && src.alias.empty() && src.schema == e.names[0]
                                && src.object == e.names[1]);
                if (!take)
                    continue;
                for (const auto &c : src.columns) {
                    // The class name is needed because the local counter hides the method
                    // column().
                    out += (firstItem ? "" : ", ") + Emitter::column(src, c.name) + " AS "
                           + quoteIdentifier(c.name);
                    firstItem = false;
                    ++column;
                }
            }
            continue;
        }
        // Allowed only while an item is being written, so sequences stay refused in the other
        // clauses of this block.
        m_sequencesAllowed = sequences;
        std::string v = value(e);
        m_sequencesAllowed = false;
        // Computed numbers are rounded to what NUMBER would hold, so that no
        // binary noise reaches the caller.
        if (top && e.type == SqlType::Number
            && (e.kind == Expr::Kind::Binary || e.kind == Expr::Kind::Unary))
            v = m_target.roundNumber(v);
        out += (firstItem ? "" : ", ") + v + " AS " + quoteIdentifier(q.columns[column].name);
        firstItem = false;
        ++column;
    }
    out += " FROM " + from;
    if (!q.groupBy.empty()) {
        out += " GROUP BY ";
        for (std::size_t i = 0; i < q.groupBy.size(); ++i)
            out += (i ? ", " : "") + value(*q.groupBy[i]);
    }
    if (q.having)
        out += " HAVING " + condition(*q.having);
    if (!q.orderBy.empty()) {
        out += " ORDER BY ";
        for (std::size_t i = 0; i < q.orderBy.size(); ++i) {
            const OrderItem &o = q.orderBy[i];
            out += i ? ", " : "";
            out += o.selectPosition ? std::to_string(o.selectPosition) : value(*o.expr);
            if (o.descending)
                out += " DESC";
            // Oracle sorts NULL as the largest value.
            bool nullsFirst = o.nulls ? o.nulls == 1 : o.descending;
            out += nullsFirst ? " NULLS FIRST" : " NULLS LAST";
        }
        // Adds the grouping expressions as last sort keys, so that groups equal on the ORDER BY
        // keys still come out in a fixed order.
        if (m_target.orderTiesByGroup)
            for (const auto &g : q.groupBy)
                out += ", " + value(*g) + " NULLS FIRST";
    }
    m_keptRows.resize(keptDepth);
    m_block = outerBlock;
    m_sequencesAllowed = outerAllows;
    // Set last, because each nested query() call has overwritten it; on return it describes this
    // block.
    m_endsInLimit = !limit.empty();
    if (m_endsInLimit)
        out += " LIMIT " + limit;
    return out;
}

// Writes one statement with a parameter list of its own. The ROWNUM checks come first and cover
// WHERE, VALUES and SET; a SELECT has none of these here, so its ROWNUM is left to query().
TargetStatement Emitter::dml(const Statement &stmt)
{
    // Rows are numbered as a query reads them; a change has no such order.
    auto refuseRowNum = [&](const Expr *e) {
        if (const Expr *rownum = e ? findRowNum(*e) : nullptr)
            fail(3001, "unimplemented feature: ROWNUM in INSERT, UPDATE or DELETE", rownum->offset);
    };
    refuseRowNum(stmt.where.get());
    for (const auto &v : stmt.values)
        refuseRowNum(v.get());
    for (const auto &assignment : stmt.assignments)
        refuseRowNum(assignment.second.get());
    TargetStatement out;
    m_parameters = &out.parameters;
    // Drawn sequences are tracked per statement, so a step of a block does not see those of the
    // step before.
    m_drawnSequences.clear();
    // Where a statement may name a sequence (a select list, VALUES, SET).
    auto allowingSequences = [&](auto write) {
        m_sequencesAllowed = true;
        auto written = write();
        m_sequencesAllowed = false;
        return written;
    };
    using K = Statement::Kind;
    switch (stmt.kind) {
    case K::Select: out.sql = allowingSequences([&] { return query(*stmt.select, true); }); break;
    case K::Insert: {
        const FromItem &t = stmt.target;
        out.sql = "INSERT INTO " + m_target.table(t);
        // Runs parallel to the inserted columns, and types[i] gives the type wanted for values[i].
        // This relies on every listed column being found in t.columns and on there being no more
        // values than columns.
        std::vector<SqlType> types;
        if (!stmt.insertColumns.empty()) {
            out.sql += " (";
            for (std::size_t i = 0; i < stmt.insertColumns.size(); ++i) {
                out.sql += (i ? ", " : "") + m_target.column(stmt.insertColumns[i]);
                for (const auto &c : t.columns)
                    if (c.name == stmt.insertColumns[i])
                        types.push_back(c.type);
            }
            out.sql += ")";
        } else {
            // Without a column list the values follow the table's own column order.
            for (const auto &c : t.columns)
                types.push_back(c.type);
        }
        if (stmt.select) {
            out.sql += " " + allowingSequences([&] { return query(*stmt.select, false); });
        } else {
            out.sql += " VALUES (";
            for (std::size_t i = 0; i < stmt.values.size(); ++i)
                out.sql += (i ? ", " : "")
                           + allowingSequences([&] { return as(*stmt.values[i], types[i]); });
            out.sql += ")";
        }
        break;
    }
    case K::Update: {
        const FromItem &t = stmt.scopeItems[0];
        // The alias is needed because column() qualifies the columns in WHERE and in SET
        // expressions with the same name; the assigned column itself is written unqualified.
        out.sql = "UPDATE " + m_target.table(t) + " AS " + quoteIdentifier(t.emittedName) + " SET ";
        for (std::size_t i = 0; i < stmt.assignments.size(); ++i) {
            const auto &[column, expr] = stmt.assignments[i];
            SqlType type = SqlType::Unknown;
            for (const auto &c : t.columns)
                if (c.name == column)
                    type = c.type;
            out.sql += (i ? ", " : "") + m_target.column(column) + " = "
                       + allowingSequences([&] { return as(*expr, type); });
        }
        if (stmt.where)
            out.sql += " WHERE " + condition(*stmt.where);
        break;
    }
    case K::Delete: {
        const FromItem &t = stmt.scopeItems[0];
        out.sql = "DELETE FROM " + m_target.table(t) + " AS " + quoteIdentifier(t.emittedName);
        if (stmt.where)
            out.sql += " WHERE " + condition(*stmt.where);
        break;
    }
    // A call becomes a SELECT of its single expression, with no FROM.
    case K::Call: out.sql = "SELECT " + call(*stmt.call); break;
    default: break;
    }
    m_parameters = nullptr;
    return out;
}

// A SELECT also passes on its column descriptions, and SET ROLE produces no SQL, only the role and
// password. In a block each step gets its own statement and parameters, and NULL steps are
// dropped, so a block of nothing else yields an empty list.
Translation Emitter::translate(const Statement &stmt)
{
    Translation t;
    using K = Statement::Kind;
    switch (stmt.kind) {
    case K::Select:
        t.kind = Translation::Kind::Select;
        t.statements.push_back(dml(stmt));
        t.columns = stmt.select->columns;
        break;
    case K::SetRole:
        t.kind = Translation::Kind::SetRole;
        t.role = stmt.role;
        t.password = stmt.password;
        break;
    case K::Block:
        t.kind = Translation::Kind::Block;
        for (const auto &step : stmt.steps)
            if (step->kind != K::Null)
                t.statements.push_back(dml(*step));
        break;
    default:
        t.kind = Translation::Kind::Dml;
        t.statements.push_back(dml(stmt));
        break;
    }
    return t;
}

} // namespace erpdb::oracle
