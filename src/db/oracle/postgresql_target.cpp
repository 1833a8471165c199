// The PostgreSQL target: Oracle's built-ins and constructs written for
// PostgreSQL 15. What PostgreSQL has with Oracle's behaviour is written with
// its own functions (COALESCE, CASE ... IS NOT DISTINCT FROM for DECODE,
// numeric arithmetic, to_char of numbers, date_trunc, LIKE); the rest calls
// the functions that the PostgreSQL engine creates in each session's
// temporary schema (db/postgresql/pg_builtins.sql, pg_temp.ora_*).
//
// Names: the ERP's objects on PostgreSQL are the Oracle names in lower case
// (KELDA_VEN.PEDIDO is kelda_ven.pedido, a routine SCHEMA.PACKAGE.ROUTINE is
// schema.package__routine); a name with lower-case letters in Oracle (quoted
// there) is the same quoted name on PostgreSQL.
#include "emitter.h"
#include "functions.h"
#include "postgresql_names.h"
#include "target.h"

#include <iterator>

namespace erpdb::oracle {

namespace {

std::string emitPostgresqlDecode(Emitter &em, const Expr &call)
{
    return emitDecode(em, call, " IS NOT DISTINCT FROM ");
}

std::string emitTruncRound(const char *dateFn, const char *numFn, Emitter &em, const Expr &call)
{
    const Expr &x = *call.args[0];
    if (x.type == SqlType::Date) {
        if (call.args.size() == 1)
            return std::string(dateFn) + "(" + em.value(x) + ", 'DD')";
        return plainCall(dateFn, em, call, {SqlType::Date, SqlType::Text});
    }
    return plainCall(numFn, em, call, {SqlType::Number, SqlType::Number});
}

// Text results: Oracle has no empty text.
std::string nonEmpty(const std::string &sql)
{
    return "NULLIF(" + sql + ", '')";
}

TargetRules makeRules()
{
    using Emit = std::pair<const char *, EmitFunction>;
    static const Emit emits[] = {
        {"NVL", emitCoalesce},
        {"COALESCE", emitCoalesce},
        {"DECODE", emitPostgresqlDecode},
        {"UPPER",
         [](Emitter &em, const Expr &c) { return plainCall("upper", em, c, {SqlType::Text}); }},
        {"LOWER",
         [](Emitter &em, const Expr &c) { return plainCall("lower", em, c, {SqlType::Text}); }},
        {"SUBSTR",
         [](Emitter &em, const Expr &c) {
             return plainCall("pg_temp.ora_substr", em, c,
                              {SqlType::Text, SqlType::Number, SqlType::Number});
         }},
        {"LENGTH",
         [](Emitter &em, const Expr &c) {
             return "NULLIF(" + plainCall("length", em, c, {SqlType::Text}) + ", 0)";
         }},
        {"INSTR",
         [](Emitter &em, const Expr &c) {
             return plainCall("strpos", em, c, {SqlType::Text, SqlType::Text});
         }},
        {"LTRIM",
         [](Emitter &em, const Expr &c) {
             return c.args.size() == 1
                        ? nonEmpty("ltrim(" + em.as(*c.args[0], SqlType::Text) + ", ' ')")
                        : nonEmpty(plainCall("ltrim", em, c, {SqlType::Text, SqlType::Text}));
         }},
        {"RTRIM",
         [](Emitter &em, const Expr &c) {
             return c.args.size() == 1
                        ? nonEmpty("rtrim(" + em.as(*c.args[0], SqlType::Text) + ", ' ')")
                        : nonEmpty(plainCall("rtrim", em, c, {SqlType::Text, SqlType::Text}));
         }},
        {"TRIM",
         [](Emitter &em, const Expr &c) {
             return nonEmpty("btrim(" + em.as(*c.args[0], SqlType::Text) + ", ' ')");
         }},
        {"LPAD",
         [](Emitter &em, const Expr &c) {
             return plainCall("pg_temp.ora_lpad", em, c,
                              {SqlType::Text, SqlType::Number, SqlType::Text});
         }},
        {"RPAD",
         [](Emitter &em, const Expr &c) {
             return plainCall("pg_temp.ora_rpad", em, c,
                              {SqlType::Text, SqlType::Number, SqlType::Text});
         }},
        {"REPLACE",
         [](Emitter &em, const Expr &c) {
             return plainCall("pg_temp.ora_replace", em, c,
                              {SqlType::Text, SqlType::Text, SqlType::Text});
         }},
        {"TO_CHAR", [](Emitter &em, const Expr &c) { return emitToChar("pg_temp.", em, c); }},
        {"TO_DATE", [](Emitter &em, const Expr &c) { return emitToDate("pg_temp.", em, c); }},
        {"TO_NUMBER",
         [](Emitter &em, const Expr &c) { return em.as(*c.args[0], SqlType::Number); }},
        {"TRUNC",
         [](Emitter &em, const Expr &c) {
             return emitTruncRound("pg_temp.ora_trunc_date", "pg_temp.ora_trunc", em, c);
         }},
        {"ROUND",
         [](Emitter &em, const Expr &c) {
             return emitTruncRound("pg_temp.ora_round_date", "pg_temp.ora_round", em, c);
         }},
        {"ABS",
         [](Emitter &em, const Expr &c) { return plainCall("abs", em, c, {SqlType::Number}); }},
        {"MOD",
         [](Emitter &em, const Expr &c) {
             return plainCall("pg_temp.ora_mod", em, c, {SqlType::Number, SqlType::Number});
         }},
        {"CEIL",
         [](Emitter &em, const Expr &c) { return plainCall("ceil", em, c, {SqlType::Number}); }},
        {"FLOOR",
         [](Emitter &em, const Expr &c) { return plainCall("floor", em, c, {SqlType::Number}); }},
        {"COUNT", [](Emitter &em,
                     const Expr &c) { return emitAggregate("count", em, c, SqlType::Unknown); }},
        {"SUM",
         [](Emitter &em, const Expr &c) { return emitAggregate("sum", em, c, SqlType::Number); }},
        {"AVG",
         [](Emitter &em, const Expr &c) { return emitAggregate("avg", em, c, SqlType::Number); }},
        {"MIN",
         [](Emitter &em, const Expr &c) { return emitAggregate("min", em, c, SqlType::Unknown); }},
        {"MAX",
         [](Emitter &em, const Expr &c) { return emitAggregate("max", em, c, SqlType::Unknown); }},
        {"ROW_NUMBER", [](Emitter &, const Expr &) { return std::string("row_number()"); }},
        {"RANK", [](Emitter &, const Expr &) { return std::string("rank()"); }},
        {"DENSE_RANK", [](Emitter &, const Expr &) { return std::string("dense_rank()"); }},
    };
    TargetRules rules{};
    rules.kind = EngineKind::Postgresql;
    // Typed, so that the server never has to guess a parameter's type
    // ("$1 IS NULL"); a parameter without a type is left to the context.
    rules.parameter = [](std::size_t index, SqlType type) {
        std::string p = "$" + std::to_string(index + 1);
        switch (type) {
        case SqlType::Number: return p + "::numeric";
        case SqlType::Text: return p + "::text";
        case SqlType::Date: return p + "::timestamp";
        case SqlType::Blob: return p + "::bytea";
        default: return p;
        }
    };
    rules.table = [](const FromItem &item) { return postgresqlTableName(item.qualifiedName()); };
    rules.column = [](const std::string &name) { return quotedPostgresqlName(name); };
    // The row's physical address, as text ("(0,1)"): what Oracle's ROWID is
    // used for (finding the row again) it does.
    rules.rowid = [](const std::string &source) { return source + ".ctid::text"; };
    rules.routineCall = [](const std::string &name, const std::string &arguments) {
        return postgresqlQualifiedName(name) + "(" + arguments + ")";
    };
    // A whole number written bare is an integer on PostgreSQL, where
    // 100000 * 100000 overflows: numeric, as every number is in Oracle.
    rules.numberLiteral = [](const std::string &text) {
        return text.find_first_of(".eE") == std::string::npos ? text + "::numeric" : text;
    };
    // Not a comma: on PostgreSQL the ON of a LEFT JOIN after a comma may
    // only refer to the sources of its own join.
    rules.crossJoin = " CROSS JOIN ";
    rules.orderTiesByGroup = true;
    rules.sysdate = "pg_temp.ora_sysdate()";
    rules.user = "upper(session_user::text)";
    rules.numberToText = [](const std::string &sql) { return call1("pg_temp.ora_num_text", sql); };
    rules.dateToText = [](const std::string &sql) { return call1("pg_temp.ora_date_text", sql); };
    rules.textToNumber = [](const std::string &sql) { return call1("pg_temp.ora_to_number", sql); };
    rules.textToDate = [](const std::string &sql) { return call1("pg_temp.ora_to_date", sql); };
    // numeric is exact: nothing to round away.
    rules.roundNumber = [](const std::string &sql) { return sql; };
    rules.dateAdd = [](const std::string &date, const std::string &days) {
        return call2("pg_temp.ora_date_add", date, days);
    };
    rules.daysBetween = [](const std::string &a, const std::string &b) {
        return call2("pg_temp.ora_days_between", a, b);
    };
    // numeric division (7 / 2 is 3.5 even of two integer literals); by zero
    // the server raises 22012, ORA-01476.
    rules.divide = [](const std::string &a, const std::string &b) {
        return "((" + a + ")::numeric / " + b + ")";
    };
    // Oracle has no escape character unless ESCAPE names one.
    rules.likeLiteral = [](const std::string &subject, const std::string &pattern) {
        return subject + " LIKE " + quoteText(pattern) + " ESCAPE ''";
    };
    rules.like = [](const std::string &subject, const std::string &pattern,
                    const std::string &escape) {
        return subject + " LIKE " + pattern + " ESCAPE " + (escape.empty() ? "''" : escape);
    };
    rules.sequenceValue = [](const std::string &name, bool next) {
        const std::string sequence = quoteText(postgresqlQualifiedName(name));
        return next ? "nextval(" + sequence + ")"
                    : "pg_temp.ora_currval(" + sequence + ", " + quoteText(name) + ")";
    };
    // NULL is PostgreSQL's LIMIT without a limit.
    rules.rowLimit = [](const char *op, const std::string &bound, const std::string &previous) {
        return std::string("pg_temp.ora_rownum_limit('") + op + "', " + bound + ", "
               + (previous.empty() ? "NULL" : previous) + ")";
    };
    rules.singleRow = [](const std::string &query, const std::string &column) {
        return "(SELECT pg_temp.ora_single_row(COUNT(*), MIN(" + column + ")) FROM (" + query
               + " LIMIT 2) AS \"SINGLE_ROW\")";
    };
    fillFunctions(rules, emits, std::size(emits));
    return rules;
}

} // namespace

const TargetRules &postgresqlTarget()
{
    static const TargetRules rules = makeRules();
    return rules;
}

} // namespace erpdb::oracle
