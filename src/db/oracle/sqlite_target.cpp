// The SQLite target: Oracle's built-ins and constructs written for SQLite,
// calling the functions that the SQLite engine installs on every connection
// (ora_*, and the server routines under sqliteRoutineName()).
#include "sqlite_target.h"

#include "db/ora_error.h"
#include "emitter.h"
#include "functions.h"
#include "target.h"

#include <iterator>

namespace erpdb::oracle {

namespace {

// DECODE treats two NULLs as equal. SQLite's IS does so as well, while = would give NULL and skip
// the branch.
std::string emitSqliteDecode(Emitter &em, const Expr &call)
{
    return emitDecode(em, call, " IS ");
}

// TRUNC and ROUND each cover two functions, told apart by the type the resolver gave the first
// argument. The second argument is a format text for a date and a number otherwise; an Unknown or
// Text first argument takes the numeric form.
std::string emitTruncRound(const char *dateFn, const char *numFn, Emitter &em, const Expr &call)
{
    const Expr &x = *call.args[0];
    if (x.type == SqlType::Date)
        return plainCall(dateFn, em, call, {SqlType::Date, SqlType::Text});
    return plainCall(numFn, em, call, {SqlType::Number, SqlType::Number});
}

// A LIKE pattern as a GLOB pattern, so that SQLite compares case-sensitively
// (as Oracle does) and can still use an index for a fixed prefix.
std::string likeToGlob(const std::string &pattern)
{
    std::string out;
    for (char c : pattern) {
        // Characters that only GLOB treats as special are put in brackets to stand for themselves,
        // so 50*_% becomes 50[*]?*. A closing bracket needs no such care, as every opening one has
        // been wrapped.
        switch (c) {
        case '%': out += '*'; break;
        case '_': out += '?'; break;
        case '*': out += "[*]"; break;
        case '?': out += "[?]"; break;
        case '[': out += "[[]"; break;
        default: out += c;
        }
    }
    return out;
}

// Builds the whole table once. The lambdas capture nothing, which is what lets them convert to the
// plain function pointers of TargetRules, so whatever a rule needs has to come in through its
// arguments.
TargetRules makeRules()
{
    using Emit = std::pair<const char *, EmitFunction>;
    // The order of the pairs is free, since fillFunctions matches them to the function rules by
    // name. A name spelled differently from its rule leaves that rule without an emit.
    static const Emit emits[] = {
        {"NVL", emitCoalesce},
        {"COALESCE", emitCoalesce},
        {"DECODE", emitSqliteDecode},
        {"UPPER",
         [](Emitter &em, const Expr &c) { return plainCall("ora_upper", em, c, {SqlType::Text}); }},
        {"LOWER",
         [](Emitter &em, const Expr &c) { return plainCall("ora_lower", em, c, {SqlType::Text}); }},
        {"SUBSTR",
         [](Emitter &em, const Expr &c) {
             // The list gives one type for each argument position, in the order of the call.
             return plainCall("ora_substr", em, c,
                              {SqlType::Text, SqlType::Number, SqlType::Number});
         }},
        {"LENGTH", [](Emitter &em,
                      const Expr &c) { return plainCall("ora_length", em, c, {SqlType::Text}); }},
        {"INSTR",
         [](Emitter &em, const Expr &c) {
             return plainCall("ora_instr", em, c, {SqlType::Text, SqlType::Text});
         }},
        {"LTRIM",
         [](Emitter &em, const Expr &c) {
             return plainCall("ora_ltrim", em, c, {SqlType::Text, SqlType::Text});
         }},
        {"RTRIM",
         [](Emitter &em, const Expr &c) {
             return plainCall("ora_rtrim", em, c, {SqlType::Text, SqlType::Text});
         }},
        {"TRIM",
         [](Emitter &em, const Expr &c) { return plainCall("ora_trim", em, c, {SqlType::Text}); }},
        {"LPAD",
         [](Emitter &em, const Expr &c) {
             return plainCall("ora_lpad", em, c, {SqlType::Text, SqlType::Number, SqlType::Text});
         }},
        {"RPAD",
         [](Emitter &em, const Expr &c) {
             return plainCall("ora_rpad", em, c, {SqlType::Text, SqlType::Number, SqlType::Text});
         }},
        {"REPLACE",
         [](Emitter &em, const Expr &c) {
             return plainCall("ora_replace", em, c, {SqlType::Text, SqlType::Text, SqlType::Text});
         }},
        {"TO_CHAR", [](Emitter &em, const Expr &c) { return emitToChar("", em, c); }},
        {"TO_DATE", [](Emitter &em, const Expr &c) { return emitToDate("", em, c); }},
        {"TO_NUMBER",
         [](Emitter &em, const Expr &c) { return em.as(*c.args[0], SqlType::Number); }},
        {"TRUNC",
         [](Emitter &em, const Expr &c) {
             return emitTruncRound("ora_trunc_date", "ora_trunc", em, c);
         }},
        {"ROUND",
         [](Emitter &em, const Expr &c) {
             return emitTruncRound("ora_round_date", "ora_round", em, c);
         }},
        {"ABS",
         [](Emitter &em, const Expr &c) { return plainCall("abs", em, c, {SqlType::Number}); }},
        {"MOD",
         [](Emitter &em, const Expr &c) {
             return plainCall("ora_mod", em, c, {SqlType::Number, SqlType::Number});
         }},
        {"CEIL", [](Emitter &em,
                    const Expr &c) { return plainCall("ora_ceil", em, c, {SqlType::Number}); }},
        {"FLOOR", [](Emitter &em,
                     const Expr &c) { return plainCall("ora_floor", em, c, {SqlType::Number}); }},
        {"COUNT", [](Emitter &em,
                     const Expr &c) { return emitAggregate("count", em, c, SqlType::Unknown); }},
        {"SUM",
         [](Emitter &em, const Expr &c) {
             // SQLite adds fractions in binary floating point, where 0.1 + 0.2 is not exactly 0.3,
             // so the total is rounded to what NUMBER holds. COUNT, MIN and MAX compute no
             // fraction and go without.
             return "ora_num(" + emitAggregate("sum", em, c, SqlType::Number) + ")";
         }},
        {"AVG",
         [](Emitter &em, const Expr &c) {
             return "ora_num(" + emitAggregate("avg", em, c, SqlType::Number) + ")";
         }},
        {"MIN",
         [](Emitter &em, const Expr &c) { return emitAggregate("min", em, c, SqlType::Unknown); }},
        {"MAX",
         [](Emitter &em, const Expr &c) { return emitAggregate("max", em, c, SqlType::Unknown); }},
        {"ROW_NUMBER", [](Emitter &, const Expr &) { return std::string("row_number()"); }},
        {"RANK", [](Emitter &, const Expr &) { return std::string("rank()"); }},
        {"DENSE_RANK", [](Emitter &, const Expr &) { return std::string("dense_rank()"); }},
    };
    // The braces matter: they zero the pointers, and fillFunctions recognises a built-in without
    // an emit by its null entry.
    TargetRules rules{};
    rules.kind = EngineKind::Sqlite;
    // Indexes start at 0 and SQLite's numbered parameters at 1, so index 0 is ?1. The number also
    // lets one parameter appear several times. The type is not needed, as SQLite takes it from the
    // bound value.
    rules.parameter = [](std::size_t index, SqlType) { return "?" + std::to_string(index + 1); };
    // An object "SCHEMA.OBJECT" is stored under that quoted name, dot
    // included.
    rules.table = [](const FromItem &item) { return quoteIdentifier(item.qualifiedName()); };
    rules.column = [](const std::string &name) { return quoteIdentifier(name); };
    // The source arrives already quoted, so it must not be quoted again. SQLite's rowid is an
    // integer, in line with the Number type that bindColumn gives to ROWID.
    rules.rowid = [](const std::string &source) { return source + ".rowid"; };
    // The name is written without quotes, so after the replacement of its dots it has to be a
    // plain SQL identifier.
    rules.routineCall = [](const std::string &name, const std::string &arguments) {
        return sqliteRoutineName(name) + "(" + arguments + ")";
    };
    rules.numberLiteral = [](const std::string &text) { return text; };
    rules.crossJoin = ", ";
    // SQLite does not flatten a join on the right of a LEFT JOIN: it would
    // build the view whole and an automatic index over it for every run.
    rules.flattenOuterJoinedViews = true;
    rules.sysdate = "ora_sysdate()";
    rules.user = "ora_user()";
    rules.numberToText = [](const std::string &sql) { return call1("ora_num_text", sql); };
    rules.dateToText = [](const std::string &sql) { return call1("ora_date_text", sql); };
    rules.textToNumber = [](const std::string &sql) { return call1("ora_to_number", sql); };
    rules.textToDate = [](const std::string &sql) { return call1("ora_to_date", sql); };
    rules.roundNumber = [](const std::string &sql) { return call1("ora_num", sql); };
    rules.dateAdd = [](const std::string &date, const std::string &days) {
        return call2("ora_date_add", date, days);
    };
    rules.daysBetween = [](const std::string &a, const std::string &b) {
        return call2("ora_days_between", a, b);
    };
    // SQLite's own operator would not do: between integers 7 / 2 is 3, and a division by zero
    // gives NULL instead of an error.
    rules.divide = [](const std::string &a, const std::string &b) {
        return call2("ora_div", a, b);
    };
    // The pattern here is the raw text of the literal, which is translated and only then quoted.
    // In the next rule the pattern is already an SQL expression and goes in as it is.
    rules.likeLiteral = [](const std::string &subject, const std::string &pattern) {
        return subject + " GLOB " + quoteText(likeToGlob(pattern));
    };
    rules.like = [](const std::string &subject, const std::string &pattern,
                    const std::string &escape) {
        // The subject comes first, unlike in SQLite's built-in like(), which takes the pattern
        // first. Without an escape the call has two arguments.
        return "ora_like(" + subject + ", " + pattern + (escape.empty() ? "" : ", " + escape) + ")";
    };
    // The embedded file has no sequences: the resolver never gets here.
    rules.sequenceValue = [](const std::string &, bool) -> std::string {
        throw OraError(2289, "sequence does not exist");
    };
    // -1 is SQLite's LIMIT without a limit.
    rules.rowLimit = [](const char *op, const std::string &bound, const std::string &previous) {
        // ROWNUM <= 10 alone becomes ora_rownum_limit('<=', 10, -1). For a further term, the
        // expression built so far is passed as previous and nests as the third argument. The
        // operator goes between quotes unescaped, so it must be a plain comparison sign.
        return std::string("ora_rownum_limit('") + op + "', " + bound + ", "
               + (previous.empty() ? "-1" : previous) + ")";
    };
    rules.singleRow = [](const std::string &query, const std::string &column) {
        // An aggregate without GROUP BY gives one row even for empty input, so the function sees a
        // count of 0, 1 or 2. Two rows are enough to detect too many, hence the limit; MIN merely
        // hands over the value when there is one. LIMIT is appended to the text, so the query must
        // not end in one of its own.
        return "(SELECT ora_single_row(COUNT(*), MIN(" + column + ")) FROM (" + query
               + " LIMIT 2))";
    };
    // Comes after kind is set, because the error for a missing emit names the engine.
    fillFunctions(rules, emits, std::size(emits));
    return rules;
}

} // namespace

// PKG.F becomes PKG__F. The emitted SQL gets its names from here, so the functions registered on a
// connection must be named by the same rule or the calls will not be found.
std::string sqliteRoutineName(std::string_view qualifiedName)
{
    std::string name;
    name.reserve(qualifiedName.size() + 4);
    for (char c : qualifiedName) {
        if (c == '.')
            name += "__";
        else
            name += c;
    }
    return name;
}

const TargetRules &sqliteTarget()
{
    // Built on the first call and then shared; initialisation of a local static is thread-safe. If
    // makeRules throws, nothing is kept and the next call tries again.
    static const TargetRules rules = makeRules();
    return rules;
}

} // namespace erpdb::oracle
