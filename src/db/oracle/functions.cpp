#include "functions.h"

#include "emitter.h"
#include "number_format.h"

#include <cstring>
#include <optional>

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
    return call.args.empty() ? SqlType::Number : call.args[0]->type;
}
// TRUNC and ROUND keep a DATE a DATE; anything else is a number.
SqlType dateOrNumber(const Expr &call)
{
    return call.args[0]->type == SqlType::Date ? SqlType::Date : SqlType::Number;
}
// NVL and COALESCE: the first argument's type, or the next one's when the
// first is a bare NULL.
SqlType firstTyped(const Expr &call)
{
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
    const Expr &first = *call.args[2];
    if (first.kind == Expr::Kind::Null
        || (first.kind == Expr::Kind::StringLiteral && first.text.empty()))
        return SqlType::Text;
    return first.type;
}

std::string args(Emitter &em, const Expr &call, std::initializer_list<SqlType> types)
{
    std::string out;
    std::size_t i = 0;
    auto it = types.begin();
    for (const auto &a : call.args) {
        SqlType t = it != types.end() ? *it++ : SqlType::Number;
        out += (i++ ? ", " : "") + em.as(*a, t);
    }
    return out;
}

std::string plain(const char *fn, Emitter &em, const Expr &call,
                  std::initializer_list<SqlType> types)
{
    return std::string(fn) + "(" + args(em, call, types) + ")";
}

std::string emitNvl(Emitter &em, const Expr &call)
{
    std::string out = "COALESCE(";
    for (std::size_t i = 0; i < call.args.size(); ++i)
        out += (i ? ", " : "") + em.as(*call.args[i], call.type);
    return out + ")";
}

bool isLiteral(const Expr &e)
{
    return e.kind == Expr::Kind::Null || e.kind == Expr::Kind::StringLiteral
           || e.kind == Expr::Kind::NumberLiteral;
}

// Whether two literals match as DECODE compares them (in the type of the
// first search value); nothing when only the database can tell.
std::optional<bool> literalsMatch(const Expr &a, const Expr &b, SqlType common)
{
    bool aNull =
        a.kind == Expr::Kind::Null || (a.kind == Expr::Kind::StringLiteral && a.text.empty());
    bool bNull =
        b.kind == Expr::Kind::Null || (b.kind == Expr::Kind::StringLiteral && b.text.empty());
    if (aNull || bNull)
        return aNull && bNull;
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
            auto n = parseOracleNumber(e.text);
            return n ? std::optional(formatOracleNumber(*n)) : std::nullopt;
        };
        auto x = text(a);
        auto y = text(b);
        if (!x || !y)
            return std::nullopt;
        return *x == *y;
    }
    return std::nullopt;
}

std::string emitDecode(Emitter &em, const Expr &call)
{
    // DECODE matches NULL with NULL (SQLite's IS) and stops at the first
    // match; search values take the first search value's type.
    const Expr &subject = *call.args[0];
    SqlType searchType = call.args[1]->type;
    if (searchType == SqlType::Unknown || call.args[1]->kind == Expr::Kind::Null)
        searchType = subject.type;
    // Everything is compared in the type of the first search value.
    SqlType common = searchType == SqlType::Unknown ? subject.type : searchType;
    std::string subjectSql = em.as(subject, common);
    std::size_t n = call.args.size();
    bool hasDefault = (n - 1) % 2 == 1;
    std::size_t pairsEnd = hasDefault ? n - 1 : n;
    // DECODE(0, 0, col, 0) and the like are decided here, so that the column
    // stays bare and SQLite can use its index.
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
        if (folded)
            return hasDefault ? em.as(*call.args[n - 1], call.type) : std::string("NULL");
    }
    std::string out = "CASE";
    for (std::size_t i = 1; i + 1 < pairsEnd; i += 2) {
        const Expr &search = *call.args[i];
        std::string s = em.as(search, common);
        out += " WHEN " + subjectSql + " IS " + s + " THEN " + em.as(*call.args[i + 1], call.type);
    }
    if (hasDefault)
        out += " ELSE " + em.as(*call.args[n - 1], call.type);
    return out + " END";
}

std::string emitToChar(Emitter &em, const Expr &call)
{
    const Expr &x = *call.args[0];
    bool hasFormat = call.args.size() > 1;
    if (x.type == SqlType::Text && !hasFormat)
        return em.value(x);
    std::string subject = x.type == SqlType::Date ? em.value(x) : em.as(x, SqlType::Number);
    std::string fmt = hasFormat ? ", " + em.as(*call.args[1], SqlType::Text) : "";
    return (x.type == SqlType::Date ? "ora_date_text(" : "ora_num_text(") + subject + fmt + ")";
}

std::string emitToDate(Emitter &em, const Expr &call)
{
    // A DATE argument is first turned into text with the session's format.
    std::string subject = em.as(*call.args[0], SqlType::Text);
    std::string fmt = call.args.size() > 1 ? ", " + em.as(*call.args[1], SqlType::Text) : "";
    return "ora_to_date(" + subject + fmt + ")";
}

std::string emitTruncRound(const char *dateFn, const char *numFn, Emitter &em, const Expr &call)
{
    const Expr &x = *call.args[0];
    if (x.type == SqlType::Date)
        return plain(dateFn, em, call, {SqlType::Date, SqlType::Text});
    return plain(numFn, em, call, {SqlType::Number, SqlType::Number});
}

std::string emitAggregate(const char *fn, Emitter &em, const Expr &call, SqlType argType)
{
    std::string inner = call.starArgument ? "*" : em.as(*call.args[0], argType);
    return std::string(fn) + "(" + (call.distinct ? "DISTINCT " : "") + inner + ")";
}

const FunctionRule rules[] = {
    {"NVL", 2, 2, K::Scalar, firstTyped, emitNvl},
    {"COALESCE", 1, 255, K::Scalar, firstTyped, emitNvl},
    {"DECODE", 3, 255, K::Scalar, decodeType, emitDecode},
    {"UPPER", 1, 1, K::Scalar, text,
     [](Emitter &em, const Expr &c) { return plain("ora_upper", em, c, {SqlType::Text}); }},
    {"LOWER", 1, 1, K::Scalar, text,
     [](Emitter &em, const Expr &c) { return plain("ora_lower", em, c, {SqlType::Text}); }},
    {"SUBSTR", 2, 3, K::Scalar, text,
     [](Emitter &em, const Expr &c) {
         return plain("ora_substr", em, c, {SqlType::Text, SqlType::Number, SqlType::Number});
     }},
    {"LENGTH", 1, 1, K::Scalar, number,
     [](Emitter &em, const Expr &c) { return plain("ora_length", em, c, {SqlType::Text}); }},
    {"INSTR", 2, 2, K::Scalar, number,
     [](Emitter &em, const Expr &c) {
         return plain("ora_instr", em, c, {SqlType::Text, SqlType::Text});
     }},
    {"LTRIM", 1, 2, K::Scalar, text,
     [](Emitter &em, const Expr &c) {
         return plain("ora_ltrim", em, c, {SqlType::Text, SqlType::Text});
     }},
    {"RTRIM", 1, 2, K::Scalar, text,
     [](Emitter &em, const Expr &c) {
         return plain("ora_rtrim", em, c, {SqlType::Text, SqlType::Text});
     }},
    {"TRIM", 1, 1, K::Scalar, text,
     [](Emitter &em, const Expr &c) { return plain("ora_trim", em, c, {SqlType::Text}); }},
    {"LPAD", 2, 3, K::Scalar, text,
     [](Emitter &em, const Expr &c) {
         return plain("ora_lpad", em, c, {SqlType::Text, SqlType::Number, SqlType::Text});
     }},
    {"RPAD", 2, 3, K::Scalar, text,
     [](Emitter &em, const Expr &c) {
         return plain("ora_rpad", em, c, {SqlType::Text, SqlType::Number, SqlType::Text});
     }},
    {"REPLACE", 2, 3, K::Scalar, text,
     [](Emitter &em, const Expr &c) {
         return plain("ora_replace", em, c, {SqlType::Text, SqlType::Text, SqlType::Text});
     }},
    {"TO_CHAR", 1, 2, K::Scalar, text, emitToChar},
    {"TO_DATE", 1, 2, K::Scalar, date, emitToDate},
    {"TO_NUMBER", 1, 1, K::Scalar, number,
     [](Emitter &em, const Expr &c) { return em.as(*c.args[0], SqlType::Number); }},
    {"TRUNC", 1, 2, K::Scalar, dateOrNumber,
     [](Emitter &em, const Expr &c) {
         return emitTruncRound("ora_trunc_date", "ora_trunc", em, c);
     }},
    {"ROUND", 1, 2, K::Scalar, dateOrNumber,
     [](Emitter &em, const Expr &c) {
         return emitTruncRound("ora_round_date", "ora_round", em, c);
     }},
    {"ABS", 1, 1, K::Scalar, number,
     [](Emitter &em, const Expr &c) { return plain("abs", em, c, {SqlType::Number}); }},
    {"MOD", 2, 2, K::Scalar, number,
     [](Emitter &em, const Expr &c) {
         return plain("ora_mod", em, c, {SqlType::Number, SqlType::Number});
     }},
    {"CEIL", 1, 1, K::Scalar, number,
     [](Emitter &em, const Expr &c) { return plain("ora_ceil", em, c, {SqlType::Number}); }},
    {"FLOOR", 1, 1, K::Scalar, number,
     [](Emitter &em, const Expr &c) { return plain("ora_floor", em, c, {SqlType::Number}); }},
    {"COUNT", 1, 1, K::Aggregate, number,
     [](Emitter &em, const Expr &c) { return emitAggregate("count", em, c, SqlType::Unknown); }},
    {"SUM", 1, 1, K::Aggregate, number,
     [](Emitter &em, const Expr &c) {
         return "ora_num(" + emitAggregate("sum", em, c, SqlType::Number) + ")";
     }},
    {"AVG", 1, 1, K::Aggregate, number,
     [](Emitter &em, const Expr &c) {
         return "ora_num(" + emitAggregate("avg", em, c, SqlType::Number) + ")";
     }},
    {"MIN", 1, 1, K::Aggregate, firstArgument,
     [](Emitter &em, const Expr &c) { return emitAggregate("min", em, c, SqlType::Unknown); }},
    {"MAX", 1, 1, K::Aggregate, firstArgument,
     [](Emitter &em, const Expr &c) { return emitAggregate("max", em, c, SqlType::Unknown); }},
    {"ROW_NUMBER", 0, 0, K::Analytic, number,
     [](Emitter &, const Expr &) { return std::string("row_number()"); }},
    {"RANK", 0, 0, K::Analytic, number,
     [](Emitter &, const Expr &) { return std::string("rank()"); }},
    {"DENSE_RANK", 0, 0, K::Analytic, number,
     [](Emitter &, const Expr &) { return std::string("dense_rank()"); }},
};

} // namespace

const FunctionRule *findFunction(const std::string &upperName)
{
    for (const auto &rule : rules)
        if (upperName == rule.name)
            return &rule;
    return nullptr;
}

} // namespace erpdb::oracle
