/*
 * Pairs a static table of built-ins with helpers that write a call as SQL text. A lookup hands out
 * pointers into that table, and a rule's position there is also its index, so row order matters to
 * anything indexed by it. The emit helpers get each argument's SQL from the Emitter in a wanted
 * type and join the pieces as strings. They read arguments by position without checking how many
 * there are, so a call must have met its rule's minimum first. DECODE is the one that may be
 * settled here, when its subject is a literal.
 */
#include "functions.h"

#include "emitter.h"
#include "number_format.h"

#include <iterator>

namespace erpdb::oracle {

namespace {

using K = FunctionRule::Kind;

SqlType number(const Expr &)
{
    return SqlType::Number;
}
SqlType text(const Expr &)
{
    return SqlType::Text;
}
SqlType date(const Expr &)
{
    return SqlType::Date;
}
SqlType firstArgument(const Expr &call)
{
    // MIN and MAX return what they compare, so MIN of a DATE is a DATE. A call without arguments
    // falls back to a number instead of reading past the list.
    return call.args.empty() ? SqlType::Number : call.args[0]->type;
}
// TRUNC and ROUND keep a DATE a DATE; anything else is a number.
SqlType dateOrNumber(const Expr &call)
{
    // Reads the first argument unguarded and relies on the minimum of one in the TRUNC and ROUND
    // rows.
    return call.args[0]->type == SqlType::Date ? SqlType::Date : SqlType::Number;
}
// NVL and COALESCE: the first argument's type, or the next one's when the
// first is a bare NULL.
SqlType firstTyped(const Expr &call)
{
    // Both tests are needed to pass over arguments that say nothing of the type: NVL(NULL, d) with
    // a DATE d is a DATE.
    for (const auto &a : call.args)
        if (a->type != SqlType::Unknown && a->kind != Expr::Kind::Null)
            return a->type;
    return SqlType::Unknown;
}
// DECODE: the type of the first result; a NULL first result gives text.
SqlType decodeType(const Expr &call)
{
    if (call.args.size() < 3)
        return SqlType::Unknown;
    // Arguments run subject, search, result, so index 2 is the first result. An empty string
    // literal counts as NULL, as in Oracle, so DECODE(x, 1, '', 5) is text although 5 is a number.
    const Expr &first = *call.args[2];
    if (first.kind == Expr::Kind::Null
        || (first.kind == Expr::Kind::StringLiteral && first.text.empty()))
        return SqlType::Text;
    return first.type;
}

// Each row gives the name, the fewest and most arguments, the kind and the function that works out
// the result type. Inserting or moving a row shifts the index of the rows after it, so tables
// indexed by functionIndex must change in step.
const FunctionRule rules[] = {
    {"NVL", 2, 2, K::Scalar, firstTyped},
    {"COALESCE", 1, 255, K::Scalar, firstTyped},
    {"DECODE", 3, 255, K::Scalar, decodeType},
    {"UPPER", 1, 1, K::Scalar, text},
    {"LOWER", 1, 1, K::Scalar, text},
    {"SUBSTR", 2, 3, K::Scalar, text},
    {"LENGTH", 1, 1, K::Scalar, number},
    {"INSTR", 2, 2, K::Scalar, number},
    {"LTRIM", 1, 2, K::Scalar, text},
    {"RTRIM", 1, 2, K::Scalar, text},
    {"TRIM", 1, 1, K::Scalar, text},
    {"LPAD", 2, 3, K::Scalar, text},
    {"RPAD", 2, 3, K::Scalar, text},
    {"REPLACE", 2, 3, K::Scalar, text},
    {"TO_CHAR", 1, 2, K::Scalar, text},
    {"TO_DATE", 1, 2, K::Scalar, date},
    {"TO_NUMBER", 1, 1, K::Scalar, number},
    {"TRUNC", 1, 2, K::Scalar, dateOrNumber},
    {"ROUND", 1, 2, K::Scalar, dateOrNumber},
    {"ABS", 1, 1, K::Scalar, number},
    {"MOD", 2, 2, K::Scalar, number},
    {"CEIL", 1, 1, K::Scalar, number},
    {"FLOOR", 1, 1, K::Scalar, number},
    {"COUNT", 1, 1, K::Aggregate, number},
    {"SUM", 1, 1, K::Aggregate, number},
    {"AVG", 1, 1, K::Aggregate, number},
    {"MIN", 1, 1, K::Aggregate, firstArgument},
    {"MAX", 1, 1, K::Aggregate, firstArgument},
    {"ROW_NUMBER", 0, 0, K::Analytic, number},
    {"RANK", 0, 0, K::Analytic, number},
    {"DENSE_RANK", 0, 0, K::Analytic, number},
};

} // namespace

const FunctionRule *findFunction(const std::string &upperName)
{
    // The comparison is exact, so a name that is not in upper case is not found.
    for (const auto &rule : rules)
        if (upperName == rule.name)
            return &rule;
    return nullptr;
}

const FunctionRule *functionRules()
{
    return rules;
}

std::size_t functionCount()
{
    return std::size(rules);
}

std::size_t functionIndex(const FunctionRule &rule)
{
    // Pointer subtraction only works for a reference into the table itself; a copy of a rule has
    // no position.
    return static_cast<std::size_t>(&rule - rules);
}

std::string callArguments(Emitter &em, const Expr &call, std::initializer_list<SqlType> types)
{
    std::string out;
    std::size_t i = 0;
    auto it = types.begin();
    for (const auto &a : call.args) {
        // The iterator stops at the end of the list while the arguments go on: with {Text} and
        // three arguments, the second and third are written as numbers.
        SqlType t = it != types.end() ? *it++ : SqlType::Number;
        out += (i++ ? ", " : "") + em.as(*a, t);
    }
    return out;
}

std::string plainCall(const char *fn, Emitter &em, const Expr &call,
                      std::initializer_list<SqlType> types)
{
    return std::string(fn) + "(" + callArguments(em, call, types) + ")";
}

bool isLiteral(const Expr &e)
{
    return e.kind == Expr::Kind::Null || e.kind == Expr::Kind::StringLiteral
           || e.kind == Expr::Kind::NumberLiteral;
}

std::optional<bool> literalsMatch(const Expr &a, const Expr &b, SqlType common)
{
    bool aNull =
        a.kind == Expr::Kind::Null || (a.kind == Expr::Kind::StringLiteral && a.text.empty());
    bool bNull =
        b.kind == Expr::Kind::Null || (b.kind == Expr::Kind::StringLiteral && b.text.empty());
    // NULL equals NULL here, unlike in an SQL comparison: NULL against '' matches, NULL against 0
    // does not.
    if (aNull || bNull)
        return aNull && bNull;
    // Compared by value, so '1.0' and 1 match.
    if (common == SqlType::Number) {
        auto x = parseOracleNumber(a.text);
        auto y = parseOracleNumber(b.text);
        if (!x || !y)
            return std::nullopt; // ORA-01722 is the database's to raise
        return *x == *y;
    }
    if (common == SqlType::Text) {
        auto text = [](const Expr &e) -> std::optional<std::string> {
            if (e.kind != Expr::Kind::NumberLiteral)
                return e.text;
            // A number literal is compared in its TO_CHAR form, so 0.50 is the text ".5" and does
            // not match '0.50'.
            auto n = parseOracleNumber(e.text);
            return n ? std::optional(formatOracleNumber(*n)) : std::nullopt;
        };
        auto x = text(a);
        auto y = text(b);
        if (!x || !y)
            return std::nullopt;
        return *x == *y;
    }
    // Other types, DATE among them, stay undecided, which makes emitDecode write the CASE.
    return std::nullopt;
}

std::string emitCoalesce(Emitter &em, const Expr &call)
{
    std::string out = "COALESCE(";
    // Converting every argument to the call's type keeps the result type the same whichever
    // argument is picked.
    for (std::size_t i = 0; i < call.args.size(); ++i)
        out += (i ? ", " : "") + em.as(*call.args[i], call.type);
    return out + ")";
}

std::string emitDecode(Emitter &em, const Expr &call, const char *nullSafeEquals)
{
    const Expr &subject = *call.args[0];
    SqlType searchType = call.args[1]->type;
    // A NULL first search value has no type to compare in, so the subject's type stands in.
    if (searchType == SqlType::Unknown || call.args[1]->kind == Expr::Kind::Null)
        searchType = subject.type;
    // Everything is compared in the type of the first search value.
    SqlType common = searchType == SqlType::Unknown ? subject.type : searchType;
    std::string subjectSql = em.as(subject, common);
    std::size_t n = call.args.size();
    // After the subject come pairs, and one left over is the default. DECODE(x, 1, 'a', 'b') has n
    // = 4, so index 3 is the default and the loops stop after the pair at 1 and 2.
    bool hasDefault = (n - 1) % 2 == 1;
    std::size_t pairsEnd = hasDefault ? n - 1 : n;
    // Pairs are tried in order, and the first search value that can't be decided ends the folding,
    // because it might win at run time before a later match. A match found earlier still returns
    // its result alone.
    if (isLiteral(subject)) {
        bool folded = true;
        for (std::size_t i = 1; i + 1 < pairsEnd; i += 2) {
            if (!isLiteral(*call.args[i])) {
                folded = false;
                break;
            }
            std::optional<bool> match = literalsMatch(subject, *call.args[i], common);
            if (!match) {
                folded = false;
                break;
            }
            if (*match)
                return em.as(*call.args[i + 1], call.type);
        }
        // Every search value is known not to match, so only the default is left, or NULL without
        // one.
        if (folded)
            return hasDefault ? em.as(*call.args[n - 1], call.type) : std::string("NULL");
    }
    std::string out = "CASE";
    for (std::size_t i = 1; i + 1 < pairsEnd; i += 2) {
        const Expr &search = *call.args[i];
        std::string s = em.as(search, common);
        // The subject's SQL is repeated in each WHEN because the null-safe comparison needs both
        // sides written out.
        out += " WHEN " + subjectSql + nullSafeEquals + s + " THEN "
               + em.as(*call.args[i + 1], call.type);
    }
    // A CASE without ELSE gives NULL, which is also DECODE's answer when nothing matches.
    if (hasDefault)
        out += " ELSE " + em.as(*call.args[n - 1], call.type);
    return out + " END";
}

std::string emitAggregate(const char *fn, Emitter &em, const Expr &call, SqlType argType)
{
    // With a star the argument list is not read.
    std::string inner = call.starArgument ? "*" : em.as(*call.args[0], argType);
    return std::string(fn) + "(" + (call.distinct ? "DISTINCT " : "") + inner + ")"
           + em.overClause(call);
}

std::string emitToChar(const char *prefix, Emitter &em, const Expr &call)
{
    const Expr &x = *call.args[0];
    bool hasFormat = call.args.size() > 1;
    // Text without a format is already the answer and needs no function call.
    if (x.type == SqlType::Text && !hasFormat)
        return em.value(x);
    // Anything but a DATE is made a number first, so text given with a format, as in TO_CHAR('12',
    // '999'), is converted before it is formatted.
    std::string subject = x.type == SqlType::Date ? em.value(x) : em.as(x, SqlType::Number);
    std::string fmt = hasFormat ? ", " + em.as(*call.args[1], SqlType::Text) : "";
    return prefix + std::string(x.type == SqlType::Date ? "ora_date_text(" : "ora_num_text(")
           + subject + fmt + ")";
}

// A DATE argument is first turned into text with the session's format.
std::string emitToDate(const char *prefix, Emitter &em, const Expr &call)
{
    std::string subject = em.as(*call.args[0], SqlType::Text);
    std::string fmt = call.args.size() > 1 ? ", " + em.as(*call.args[1], SqlType::Text) : "";
    return prefix + std::string("ora_to_date(") + subject + fmt + ")";
}

std::string call1(const char *fn, const std::string &a)
{
    return std::string(fn) + "(" + a + ")";
}

std::string call2(const char *fn, const std::string &a, const std::string &b)
{
    return std::string(fn) + "(" + a + ", " + b + ")";
}

} // namespace erpdb::oracle
