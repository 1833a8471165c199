// Expressions and conditions: Oracle's implicit conversions and NULL rules.
#include "emitter.h"
#include "type_word.h"

#include "db/ora_error.h"
#include "db/routines.h"
#include "functions.h"
#include "lexer.h"
#include "number_format.h"

namespace erpdb::oracle {

namespace {

// Turns a bound expression tree into SQL text for the target database by recursive descent.
// value() picks the spelling by expression kind and hands conditions to condition(), which calls
// back for its operands. Where the context requires a type, as() wraps value() and adds Oracle's
// implicit conversion. Spellings that depend on the dialect come from m_target. Text is built in
// source order, because emitting a parameter also numbers it. An empty text literal counts as NULL
// throughout.
bool isEmptyText(const Expr &e)
{
    return e.kind == Expr::Kind::Null || (e.kind == Expr::Kind::StringLiteral && e.text.empty());
}

} // namespace

std::string Emitter::as(const Expr &e, SqlType to)
{
    SqlType from = e.type;
    // NULL and '' fit every type, so they skip even the Blob check below. An Unknown type on
    // either side also passes through unconverted.
    if (from == to || to == SqlType::Unknown || from == SqlType::Unknown || isEmptyText(e))
        return value(e);
    if (from == SqlType::Blob || to == SqlType::Blob)
        fail(932,
             std::string("inconsistent datatypes: expected ") + typeWord(to) + " got "
                 + typeWord(from),
             e.offset);
    if (to == SqlType::Text) {
        if (from == SqlType::Number) {
            // A literal is converted here, so the target receives a ready quoted text. One that
            // does not parse falls through to the run-time conversion.
            if (e.kind == Expr::Kind::NumberLiteral)
                if (auto v = parseOracleNumber(e.text))
                    return quoteText(formatOracleNumber(*v));
            return m_target.numberToText(value(e));
        }
        return m_target.dateToText(value(e));
    }
    if (to == SqlType::Number) {
        if (from == SqlType::Date)
            fail(932, "inconsistent datatypes: expected NUMBER got DATE", e.offset);
        // The reverse folding: '12' becomes a bare number, while text that does not parse is left
        // for textToNumber to handle at run time.
        if (e.kind == Expr::Kind::StringLiteral)
            if (auto v = parseOracleNumber(e.text))
                return formatSqlNumber(*v);
        return m_target.textToNumber(value(e));
    }
    // to == Date
    if (from == SqlType::Number)
        fail(932, "inconsistent datatypes: expected DATE got NUMBER", e.offset);
    return m_target.textToDate(value(e));
}

std::string Emitter::value(const Expr &e)
{
    using K = Expr::Kind;
    switch (e.kind) {
    case K::StringLiteral: return e.text.empty() ? "NULL" : quoteText(e.text);
    case K::NumberLiteral: return m_target.numberLiteral(e.text);
    case K::Null: return "NULL";
    case K::Parameter: return parameter(e.text, e.type);
    case K::SysDate: return m_target.sysdate;
    case K::User: return m_target.user;
    case K::RowNum: return rowNumber();
    case K::Sequence: return sequenceValue(e);
    case K::Column:
        if (e.binding.rowid)
            return rowid(*e.binding.item);
        return column(*e.binding.item, e.binding.column);
    case K::Unary:
        // The parentheses keep nested minus signs apart: two in a row give "(-(-", whereas a bare
        // "--" would start an SQL comment.
        return e.op == "-" ? "(-" + as(*e.args[0], SqlType::Number) + ")"
                           : as(*e.args[0], SqlType::Number);
    case K::Binary: return e.op == "||" ? concat(e) : arithmetic(e);
    case K::Case: return caseExpr(e);
    case K::Function: return call(e);
    case K::Subquery: return scalarSubquery(e);
    case K::Star: fail(936, "missing expression", e.offset);
    // The remaining kinds are conditions. condition() rejects what it does not know instead of
    // calling back with the same node, so the two cannot loop.
    default: return condition(e);
    }
}

// Flattens a chain of || into one list, so that the NULL rule is applied once to the whole result
// and not at each nested pair. For text columns, a || b gives NULLIF(COALESCE(a, '') ||
// COALESCE(b, ''), ''), and 'x' || a gives ('x' || COALESCE(a, '')).
std::string Emitter::concat(const Expr &e)
{
    std::vector<const Expr *> parts;
    std::vector<const Expr *> stack{&e};
    while (!stack.empty()) {
        const Expr *p = stack.back();
        stack.pop_back();
        if (p->kind == Expr::Kind::Binary && p->op == "||") {
            // The right side is pushed first so that the left is popped first, which keeps the
            // operands in written order.
            stack.push_back(p->args[1].get());
            stack.push_back(p->args[0].get());
        } else {
            parts.push_back(p);
        }
    }
    std::string out;
    bool neverEmpty = false;
    for (const Expr *p : parts) {
        if (isEmptyText(*p))
            continue;
        if (!out.empty())
            out += " || ";
        // These are the operands as() turns into a non-empty quoted text. One of them is enough to
        // make the NULLIF unnecessary.
        if (p->kind == Expr::Kind::StringLiteral
            || (p->kind == Expr::Kind::NumberLiteral && parseOracleNumber(p->text))) {
            out += as(*p, SqlType::Text);
            neverEmpty = true;
        } else {
            out += "COALESCE(" + as(*p, SqlType::Text) + ", '')";
        }
    }
    // Every operand was NULL or ''.
    if (out.empty())
        return "NULL";
    // NULL operands count as empty; the result is NULL only when it is empty.
    return neverEmpty ? "(" + out + ")" : "NULLIF(" + out + ", '')";
}

std::string Emitter::arithmetic(const Expr &e)
{
    const Expr &l = *e.args[0];
    const Expr &r = *e.args[1];
    if (e.type == SqlType::Date) {
        // Number plus date: dateAdd takes the date first, but the days stand first in the source,
        // so they are emitted first.
        if (r.type == SqlType::Date) {
            std::string days = as(l, SqlType::Number);
            return m_target.dateAdd(value(r), days);
        }
        std::string date = value(l);
        std::string n = as(r, SqlType::Number);
        // Subtraction becomes adding a negated count: d - n passes "-(n)", with the parentheses
        // keeping a compound n whole.
        return m_target.dateAdd(date, e.op == "-" ? "-(" + n + ")" : n);
    }
    if (l.type == SqlType::Date && r.type == SqlType::Date) {
        // A separate statement, because C++ does not fix the order in which call arguments are
        // evaluated, and the left side must number its parameters first.
        std::string a = value(l);
        return m_target.daysBetween(a, value(r));
    }
    std::string a = as(l, SqlType::Number);
    std::string b = as(r, SqlType::Number);
    if (e.op == "/")
        return m_target.divide(a, b);
    return "(" + a + " " + e.op + " " + b + ")";
}

std::string Emitter::compare(const Expr &l, const std::string &op, const Expr &r)
{
    if (l.kind == Expr::Kind::StringLiteral && r.kind == Expr::Kind::StringLiteral) {
        // Two text literals compare blank-padded.
        auto trim = [](std::string s) {
            while (!s.empty() && s.back() == ' ')
                s.pop_back();
            return s;
        };
        // 'a ' = 'a' is emitted as ('a' = 'a'). The NULL test looks at the untrimmed text, so a
        // literal of blanks only becomes '' and not NULL.
        std::string a = trim(l.text), b = trim(r.text);
        return "(" + (l.text.empty() ? std::string("NULL") : quoteText(a)) + " " + op + " "
               + (r.text.empty() ? std::string("NULL") : quoteText(b)) + ")";
    }
    SqlType t;
    try {
        t = comparisonType(l.type, r.type);
    } catch (const OraError &err) {
        // Raises the same error again with the left operand's offset, so that it points into the
        // statement.
        fail(err.code(), err.text(), l.offset);
    }
    std::string a = as(l, t);
    return "(" + a + " " + op + " " + as(r, t) + ")";
}

std::string Emitter::condition(const Expr &e)
{
    using K = Expr::Kind;
    switch (e.kind) {
    case K::And:
    case K::Or: {
        std::string out = "(";
        for (std::size_t i = 0; i < e.args.size(); ++i) {
            if (i)
                out += e.kind == K::And ? " AND " : " OR ";
            out += condition(*e.args[i]);
        }
        return out + ")";
    }
    case K::Not: return "(NOT " + condition(*e.args[0]) + ")";
    case K::IsNull: return "(" + value(*e.args[0]) + (e.negated ? " IS NOT NULL)" : " IS NULL)");
    case K::Compare: return compare(*e.args[0], e.op, *e.args[1]);
    case K::Between: {
        // The common type is folded over all three operands, and each is then converted to it.
        SqlType t =
            comparisonType(comparisonType(e.args[0]->type, e.args[1]->type), e.args[2]->type);
        // Emitted in text order, so that parameters are numbered as written.
        std::string subject = as(*e.args[0], t);
        std::string low = as(*e.args[1], t);
        std::string high = as(*e.args[2], t);
        return "(" + subject + (e.negated ? " NOT BETWEEN " : " BETWEEN ") + low + " AND " + high
               + ")";
    }
    case K::Like: {
        std::string subject = as(*e.args[0], SqlType::Text);
        const Expr &pattern = *e.args[1];
        std::string test;
        // Only a non-empty literal pattern without an ESCAPE operand is passed on as raw text; any
        // other pattern goes to like() as an SQL expression.
        if (e.args.size() == 2 && pattern.kind == K::StringLiteral && !pattern.text.empty())
            test = m_target.likeLiteral(subject, pattern.text);
        else {
            std::string p = as(pattern, SqlType::Text);
            test =
                m_target.like(subject, p, e.args.size() == 3 ? as(*e.args[2], SqlType::Text) : "");
        }
        return e.negated ? "(NOT " + test + ")" : "(" + test + ")";
    }
    case K::InList: {
        SqlType t = e.args[0]->type;
        // One type is settled across the subject, args[0], and the whole list before anything is
        // emitted, since a later element can still change it.
        for (std::size_t i = 1; i < e.args.size(); ++i)
            t = comparisonType(t, e.args[i]->type);
        std::string out = "(" + as(*e.args[0], t);
        out += e.negated ? " NOT IN (" : " IN (";
        for (std::size_t i = 1; i < e.args.size(); ++i)
            out += (i > 1 ? ", " : "") + as(*e.args[i], t);
        return out + "))";
    }
    case K::InQuery: {
        SqlType t = comparisonType(e.args[0]->type, e.query->columns[0].type);
        std::string subject = as(*e.args[0], t);
        return "(" + subject + (e.negated ? " NOT IN (" : " IN (") + query(*e.query, false) + "))";
    }
    case K::Exists: return "(EXISTS (" + query(*e.query, false) + "))";
    default: break;
    }
    // Reached when a plain value, such as a bare column, stands where a condition is needed.
    fail(920, "invalid relational operator", e.offset);
}

// args holds the optional operand, then WHEN/THEN pairs, then the optional ELSE.
std::string Emitter::caseExpr(const Expr &e)
{
    std::string out = "CASE";
    std::size_t i = 0;
    const Expr *operand = nullptr;
    if (e.hasOperand)
        operand = e.args[i++].get();
    // With an operand, two pairs and an ELSE, args has 6 entries and end is 5: the pairs start at
    // 1 and 3, and the loop stops at 5.
    std::size_t end = e.args.size() - (e.hasElse ? 1 : 0);
    for (; i + 1 < end; i += 2) {
        out += " WHEN ";
        // The operand is compared anew for each WHEN, because the comparison type may differ from
        // one to the next. Its text is therefore repeated in each branch.
        out += operand ? compare(*operand, "=", *e.args[i]) : condition(*e.args[i]);
        // Each result is converted to the type of the whole CASE, so the branches agree.
        out += " THEN " + as(*e.args[i + 1], e.type);
    }
    if (e.hasElse)
        out += " ELSE " + as(*e.args.back(), e.type);
    return out + " END";
}

std::string Emitter::call(const Expr &e)
{
    if (e.routine) {
        std::string arguments;
        for (std::size_t i = 0; i < e.args.size(); ++i)
            arguments += (i ? ", " : "") + value(*e.args[i]);
        return m_target.routineCall(e.routine->name, arguments);
    }
    // The emitter passes itself along so that the function's entry can emit its own arguments.
    std::string out = m_target.functions[functionIndex(*e.function)](*this, e);
    // An aggregate's emit places its window itself, inside any conversion
    // around the aggregate.
    if (e.function->kind == FunctionRule::Kind::Analytic)
        out += overClause(e);
    return out;
}

// Gives an empty string without a window, so the result can be appended unconditionally.
std::string Emitter::overClause(const Expr &e)
{
    std::string out;
    if (e.over) {
        out += " OVER (";
        if (!e.over->partitionBy.empty()) {
            out += "PARTITION BY ";
            for (std::size_t i = 0; i < e.over->partitionBy.size(); ++i)
                out += (i ? ", " : "") + value(*e.over->partitionBy[i]);
        }
        if (!e.over->orderBy.empty()) {
            out += e.over->partitionBy.empty() ? "ORDER BY " : " ORDER BY ";
            for (std::size_t i = 0; i < e.over->orderBy.size(); ++i) {
                bool desc = e.over->descending[i];
                // Oracle sorts NULL as the largest value, last ascending and first descending;
                // this is spelled out so that the target's default does not matter.
                out += (i ? ", " : "") + value(*e.over->orderBy[i])
                       + (desc ? " DESC NULLS FIRST" : " NULLS LAST");
            }
        }
        out += ")";
    }
    return out;
}

// A row takes one number of a sequence however often it names NEXTVAL: the
// statement's first NEXTVAL draws it, the others read it back.
std::string Emitter::sequenceValue(const Expr &e)
{
    if (!m_sequencesAllowed)
        fail(2287, "sequence number not allowed here", e.offset);
    // The && order matters: an operation other than NEXTVAL never enters the set, so it cannot use
    // up the draw. Of two NEXTVALs of one sequence, the first passes true and the second false.
    const bool draw = e.op == "NEXTVAL" && m_drawnSequences.insert(e.text).second;
    return m_target.sequenceValue(e.text, draw);
}

std::string Emitter::scalarSubquery(const Expr &e)
{
    const SelectQuery &q = *e.query;
    std::string inner = query(q, false);
    // The extra SELECT encloses the LIMIT in a derived table, so the text placed around it cannot
    // run into it.
    if (m_endsInLimit)
        inner = "SELECT * FROM (" + inner + ") AS " + quoteIdentifier("KEPT_ROWS");
    if (q.aggregate && !q.having)
        return "(" + inner + ")"; // always exactly one row
    // More than one row is ORA-01427, as in Oracle; none gives NULL.
    return m_target.singleRow(inner, quoteIdentifier(q.columns[0].name));
}

} // namespace erpdb::oracle
