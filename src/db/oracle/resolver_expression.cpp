// Names, routines and built-ins in expressions, and their types.
#include "resolver.h"
#include "type_word.h"

#include "db/ora_error.h"
#include "functions.h"
#include "lexer.h"

#include <cctype>

namespace erpdb::oracle {

// Looks for the name in one scope only. It returns true once e.binding and e.type are set, false
// when this scope has nothing to offer so that resolveColumn can try the parent, and fails
// outright when the name is ambiguous or its qualifier matched without the column.
bool Resolver::bindColumn(Expr &e, const Scope &scope)
{
    const auto &names = e.names;
    const std::string &column = names.back();
    const FromItem *found = nullptr;
    const ColumnInfo *info = nullptr;
    bool qualifierMatched = false;
    for (const auto &item : *scope.items) {
        bool candidate = false;
        // A bare column may come from any source. With two names, an alias hides the object name:
        // after FROM ORDERS O, O.ID matches and ORDERS.ID does not. With three names the source
        // must have no alias at all.
        if (names.size() == 1)
            candidate = true;
        else if (names.size() == 2)
            candidate = item.alias.empty() ? item.object == names[0] : item.alias == names[0];
        else if (names.size() == 3)
            candidate = item.alias.empty() && item.schema == names[0] && item.object == names[1];
        if (!candidate)
            continue;
        // Kept even if the column turns out to be missing, since it decides below between an error
        // and a look at the outer scope.
        if (names.size() > 1)
            qualifierMatched = true;
        const ColumnInfo *hit = nullptr;
        // The loop goes on after a hit because one source, such as an inline view, can have two
        // columns of the same name, and that is ambiguous too.
        for (const auto &c : item.columns) {
            if (c.name == column) {
                if (hit)
                    fail(918, "column ambiguously defined", e.offset);
                hit = &c;
            }
        }
        if (!hit)
            continue;
        if (found)
            fail(918, "column ambiguously defined", e.offset);
        found = &item;
        info = hit;
    }
    // A real column named ROWID has been found above by now and wins; the pseudo-column is tried
    // only when there was none.
    if (!found && column == "ROWID") {
        const FromItem *only = nullptr;
        int count = 0;
        for (const auto &item : *scope.items) {
            bool candidate = names.size() == 1
                             || (names.size() == 2
                                 && (item.alias.empty() ? item.object : item.alias) == names[0]);
            if (candidate) {
                only = &item;
                ++count;
            }
        }
        // The row address exists only for a stored table, so the single candidate must be neither
        // a view nor DUAL. Number is the type given to it, which then takes part in the type
        // checks of resolveExpr.
        if (count == 1) {
            if (only->view || only->dual)
                fail(1446,
                     "cannot select ROWID from, or sample, a view with DISTINCT, GROUP BY, etc.",
                     e.offset);
            e.binding.item = only;
            e.binding.rowid = true;
            e.type = SqlType::Number;
            return true;
        }
        if (count > 1)
            fail(918, "column ambiguously defined", e.offset);
    }
    if (!found) {
        // A qualifier that matched ends the search here. If O is a source of this subquery without
        // column X, O.X must not bind to another O in the enclosing query.
        if (qualifierMatched)
            fail(904, quotedName(names) + ": invalid identifier", e.offset);
        return false;
    }
    e.binding.item = found;
    e.binding.column = info->name;
    e.type = info->type;
    return true;
}

// Tries the meanings in a fixed order: a column, from the innermost scope outwards, then a
// sequence value, then a routine without parentheses. A column therefore hides a sequence or
// routine of the same name.
void Resolver::resolveColumn(Expr &e, const Scope &scope)
{
    if (e.names.size() <= 3) {
        for (const Scope *s = &scope; s; s = s->parent)
            if (bindColumn(e, *s))
                return;
    }
    const std::string &last = e.names.back();
    if (e.names.size() >= 2 && e.names.size() <= 3 && !e.outerJoin
        && (last == "NEXTVAL" || last == "CURRVAL")) {
        // Everything before the last name is the sequence: ERP.SEQ.NEXTVAL gives ERP and SEQ. The
        // node is then rewritten in place, with the joined name in e.text and NEXTVAL or CURRVAL
        // in e.op.
        const std::vector<std::string> sequence(e.names.begin(), e.names.end() - 1);
        if (!m_catalog.sequence(joinNames(sequence)))
            fail(2289, "sequence does not exist", e.offset);
        e.kind = Expr::Kind::Sequence;
        e.text = joinNames(sequence);
        e.op = last;
        e.type = SqlType::Number;
        return;
    }
    if (e.names.size() >= 2 && !e.outerJoin) {
        // A package function called without parentheses.
        if (m_catalog.routine(joinNames(e.names))) {
            // The kind must change along with the resolution, as later steps choose their branch
            // by it. The node has no arguments, so a routine that needs some fails in
            // resolveFunction on its argument count.
            e.kind = Expr::Kind::Function;
            resolveFunction(e, scope);
            return;
        }
    }
    fail(904, quotedName(e.names) + ": invalid identifier", e.offset);
}

// Resolves arguments and window clause first, because a built-in's result type is worked out from
// the node and may depend on the argument types. Passing false for outerMarks makes a (+) on a
// column directly in any of them an error.
void Resolver::resolveFunction(Expr &e, const Scope &scope)
{
    for (auto &a : e.args)
        resolveExpr(*a, scope, false);
    if (e.over) {
        for (auto &p : e.over->partitionBy)
            resolveExpr(*p, scope, false);
        for (auto &o : e.over->orderBy)
            resolveExpr(*o, scope, false);
    }
    const int argc = static_cast<int>(e.args.size());
    // Built-ins have one-part names and are looked up before the catalog, so a routine with the
    // same unqualified name is not reached.
    if (e.names.size() == 1) {
        if (const FunctionRule *rule = findFunction(e.names[0])) {
            if (e.starArgument && e.names[0] != "COUNT")
                fail(936, "missing expression", e.offset);
            // With a star there is no argument to count, so COUNT(*) skips the range check.
            if (!e.starArgument && (argc < rule->minArgs || argc > rule->maxArgs))
                fail(909, "invalid number of arguments: " + e.names[0], e.offset);
            // Analytic functions need OVER and scalar ones refuse it. A rule of neither kind
            // passes both checks, so it may be used with or without a window.
            if (rule->kind == FunctionRule::Kind::Analytic && !e.over)
                fail(30484, "missing window specification for this function: " + e.names[0],
                     e.offset);
            if (rule->kind == FunctionRule::Kind::Scalar && e.over)
                fail(30483, "window functions are not allowed here: " + e.names[0], e.offset);
            if (e.distinct && rule->kind == FunctionRule::Kind::Scalar)
                fail(30482, "DISTINCT option not allowed for this function: " + e.names[0],
                     e.offset);
            e.function = rule;
            e.type = rule->type(e);
            return;
        }
    }
    // The checks from here on dereference the routine, so they rely on fail() not returning.
    const RoutineSpec *routine = m_catalog.routine(joinNames(e.names));
    if (!routine) {
        fail(904, quotedName(e.names) + ": invalid identifier", e.offset);
    }
    if (routine->procedure)
        fail(6553, "PLS-222: no function with name '" + routine->name + "' exists in this scope",
             e.offset);
    if (argc < routine->minArgs || argc > routine->maxArgs)
        fail(6553, "PLS-306: wrong number or types of arguments in call to '" + routine->name + "'",
             e.offset);
    if (e.over || e.distinct || e.starArgument)
        fail(904, quotedName(e.names) + ": invalid identifier", e.offset);
    // The node keeps a pointer to the catalog's entry, not a copy, so that entry must stay alive
    // as long as the expression is used.
    e.routine = routine;
    e.type = routine->result;
}

// Works in two stages. The first switch finishes leaves and the nodes that resolve their own
// children; the others have their arguments resolved next and are typed by the second switch from
// the results. outerMarks tells whether a column here may carry (+).
void Resolver::resolveExpr(Expr &e, const Scope &scope, bool outerMarks)
{
    using K = Expr::Kind;
    switch (e.kind) {
    case K::StringLiteral: e.type = SqlType::Text; return;
    case K::NumberLiteral: e.type = SqlType::Number; return;
    case K::Null: e.type = SqlType::Unknown; return;
    case K::SysDate: e.type = SqlType::Date; return;
    case K::User: e.type = SqlType::Text; return;
    case K::RowNum: e.type = SqlType::Number; return;
    // A parameter without a known type becomes Unknown, which the checks below mostly let through
    // because they look for particular types.
    case K::Parameter: {
        auto it = m_parameterTypes.find(e.text);
        e.type = it == m_parameterTypes.end() ? SqlType::Unknown : it->second;
        return;
    }
    // There is no return here: the case depends on fail() throwing, or control would run on into
    // Column.
    case K::Star: fail(936, "missing expression", e.offset);
    case K::Column:
        if (e.outerJoin && !outerMarks)
            fail(30563, "outer join operator (+) is not allowed here", e.offset);
        resolveColumn(e, scope);
        return;
    case K::Function: resolveFunction(e, scope); return;
    case K::Subquery:
        // The current scope is passed as the parent, which is what lets a correlated subquery name
        // columns of the enclosing query.
        resolveQuery(*e.query, &scope);
        if (e.query->columns.size() != 1)
            fail(913, "too many values", e.offset);
        e.type = e.query->columns[0].type;
        return;
    case K::Exists: resolveQuery(*e.query, &scope); return;
    case K::InQuery:
        resolveExpr(*e.args[0], scope, outerMarks);
        resolveQuery(*e.query, &scope);
        if (e.query->columns.size() != 1)
            fail(913, "too many values", e.offset);
        return;
    default: break;
    }
    for (auto &a : e.args)
        resolveExpr(*a, scope, outerMarks);
    switch (e.kind) {
    case K::Unary: {
        SqlType t = e.args[0]->type;
        if (t == SqlType::Date || t == SqlType::Blob)
            fail(932, std::string("inconsistent datatypes: expected NUMBER got ") + typeWord(t),
                 e.offset);
        e.type = SqlType::Number;
        return;
    }
    case K::Binary: {
        // Concatenation takes operands of any type, so it is settled before the BLOB check.
        if (e.op == "||") {
            e.type = SqlType::Text;
            return;
        }
        SqlType l = e.args[0]->type;
        SqlType r = e.args[1]->type;
        if (l == SqlType::Blob || r == SqlType::Blob)
            fail(932, "inconsistent datatypes: expected NUMBER got BLOB", e.offset);
        if (e.op == "+") {
            if (l == SqlType::Date && r == SqlType::Date)
                fail(975, "date + date not allowed", e.offset);
            e.type = (l == SqlType::Date || r == SqlType::Date) ? SqlType::Date : SqlType::Number;
        } else if (e.op == "-") {
            // The left side has to be known as a date: a number, a text or an untyped value minus
            // a date is refused.
            if (l != SqlType::Date && r == SqlType::Date)
                fail(932, "inconsistent datatypes: expected NUMBER got DATE", e.offset);
            // Date minus date is a number of days, so 15 March less 10 March is 5; date minus
            // anything else is again a date.
            e.type = l == SqlType::Date ? (r == SqlType::Date ? SqlType::Number : SqlType::Date)
                                        : SqlType::Number;
        } else {
            if (l == SqlType::Date || r == SqlType::Date)
                fail(932, "inconsistent datatypes: expected NUMBER got DATE", e.offset);
            e.type = SqlType::Number;
        }
        return;
    }
    case K::Compare: {
        SqlType l = e.args[0]->type;
        SqlType r = e.args[1]->type;
        // Only a date against a number is refused. Other pairs, such as text with a date, pass
        // here, and e.type is left as it was.
        if ((l == SqlType::Date && r == SqlType::Number)
            || (l == SqlType::Number && r == SqlType::Date))
            fail(932,
                 std::string("inconsistent datatypes: expected ") + typeWord(l) + " got "
                     + typeWord(r),
                 e.offset);
        return;
    }
    case K::Case: {
        // The arguments are laid out as an optional operand, WHEN and THEN in pairs, then an
        // optional ELSE. For CASE x WHEN 1 THEN 'a' ELSE 'b' END they are x, 1, 'a', 'b': first is
        // 1, index 2 is a result by its odd distance, and index 3 only because it is the ELSE.
        std::size_t first = e.hasOperand ? 1 : 0;
        SqlType result = SqlType::Unknown;
        for (std::size_t i = first; i < e.args.size(); ++i) {
            bool isResult = (e.hasElse && i + 1 == e.args.size()) || ((i - first) % 2 == 1);
            if (!isResult)
                continue;
            SqlType t = e.args[i]->type;
            // NULL and '' do not settle the type, since Oracle takes an empty string as NULL: THEN
            // '' ELSE 5 is a number. If no branch settles it, the whole CASE stays Unknown.
            if (e.args[i]->kind == K::Null
                || (e.args[i]->kind == K::StringLiteral && e.args[i]->text.empty()))
                continue;
            if (result == SqlType::Unknown) {
                result = t;
            } else if (t != SqlType::Unknown && t != result) {
                // The error points at the branch that disagrees, not at the start of the CASE.
                fail(932,
                     std::string("inconsistent datatypes: expected ") + typeWord(result) + " got "
                         + typeWord(t),
                     e.args[i]->offset);
            }
        }
        e.type = result;
        return;
    }
    default: return;
    }
}

} // namespace erpdb::oracle
