// Oracle's built-ins (and the helpers the rewrite calls) as SQLite functions.
#include "db/ora_error.h"
#include "db/oracle/date_format.h"
#include "db/oracle/number_format.h"
#include "db/oracle/text_functions.h"
#include "db/session.h"
#include "sqlite_routines.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace erpdb::oracle {

namespace {

using Fn = void (*)(sqlite3_context *, int, sqlite3_value **);

// The user data is the Session whose address registerBuiltins gave to SQLite.
Session &session(sqlite3_context *ctx)
{
    return *static_cast<Session *>(sqlite3_user_data(ctx));
}

// May only be called under guarded(), which catches the exception before it reaches SQLite's C
// frames.
[[noreturn]] void raise(int code, const std::string &text)
{
    throw OraError(code, text);
}

// Reads an argument as Oracle text. NULL and empty text both give nullopt, because Oracle does not
// tell them apart; numbers are formatted first, so the text functions accept them too.
std::optional<std::string> textOf(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER: return formatOracleNumber(static_cast<double>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return formatOracleNumber(sqlite3_value_double(v));
    default: {
        const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
        // The byte count must be asked for after sqlite3_value_text, which may convert the value;
        // the count is then that of the converted text.
        std::string s(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
        if (s.empty())
            return std::nullopt;
        return s;
    }
    }
}

// Reads an argument as a number, parsing text when needed. Empty text counts as NULL, and only
// non-empty text that does not parse raises ORA-01722.
std::optional<double> numberOf(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER: return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    default: {
        auto text = textOf(v);
        if (!text)
            return std::nullopt;
        auto n = parseOracleNumber(*text);
        if (!n)
            raise(1722, "invalid number");
        return n;
    }
    }
}

// Dates travel between these functions as ISO text, so other text raises ORA-01858 rather than
// being tried against the session's date format.
std::optional<CivilDateTime> dateOf(sqlite3_value *v)
{
    auto text = textOf(v);
    if (!text)
        return std::nullopt;
    auto dt = parseIsoText(*text);
    if (!dt)
        raise(1858, "a non-numeric character was found where a numeric was expected");
    return dt;
}

// The time set for the statement, not the clock, so repeated calls within one execution agree.
CivilDateTime statementNow(sqlite3_context *ctx)
{
    return fromDayCount(session(ctx).statementTime);
}

void resultNumber(sqlite3_context *ctx, double v)
{
    // Whole values go back as SQLite integers and the rest as doubles: 6.0 becomes 6, while 2.5
    // stays 2.5. The bound lies just under 2^53, up to which a double holds each whole number
    // exactly, and it also keeps the cast within range.
    if (std::isfinite(v) && std::fabs(v) < 9e15 && v == std::trunc(v))
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    else
        sqlite3_result_double(ctx, v);
}

// The counterpart of textOf: an empty result is returned as NULL. SQLite has to copy the bytes
// (SQLITE_TRANSIENT) because the string is gone once the function returns.
void resultText(sqlite3_context *ctx, const std::optional<std::string> &s)
{
    if (!s || s->empty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
}

void resultDate(sqlite3_context *ctx, const CivilDateTime &dt)
{
    // The ISO form has four digits for the year, and stored dates sort correctly as text only
    // while that holds.
    if (dt.year < 1 || dt.year > 9999)
        raise(1841, "(full) year must be between -4713 and +9999, and not be 0");
    resultText(ctx, toIsoText(dt));
}

// Wraps a function body so that an OraError becomes the SQLite error text.
template <void (*Body)(sqlite3_context *, int, sqlite3_value **)>
void guarded(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // An exception must not unwind through SQLite's C code, so it ends here. SQLite copies the
    // message, which may therefore die with the exception.
    try {
        Body(ctx, argc, argv);
    } catch (const OraError &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// ---- numbers ----

void numText(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto n = numberOf(argv[0]);
    if (!n)
        return sqlite3_result_null(ctx);
    // Without a format the number gets its plain Oracle form; a format that is present but NULL
    // makes the result NULL.
    if (argc == 1)
        return resultText(ctx, formatOracleNumber(*n));
    auto fmt = textOf(argv[1]);
    if (!fmt)
        return sqlite3_result_null(ctx);
    resultText(ctx, formatNumberWith(*n, *fmt));
}

void toNumber(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto n = numberOf(argv[0]);
    if (!n)
        return sqlite3_result_null(ctx);
    resultNumber(ctx, *n);
}

void num(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Only doubles are normalized. Integers, text and NULL pass through with their type unchanged.
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT)
        return resultNumber(ctx, normalizeNumber(sqlite3_value_double(argv[0])));
    sqlite3_result_value(ctx, argv[0]);
}

// Shared body of ora_round and ora_trunc, which differ only in Cut. Omitted places mean 0, whereas
// NULL places give NULL.
template <double (*Cut)(double, int)>
void cutNumber(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto n = numberOf(argv[0]);
    std::optional<double> places = argc > 1 ? numberOf(argv[1]) : std::optional<double>(0);
    if (!n || !places)
        return sqlite3_result_null(ctx);
    // A double has no digit beyond 400 places either way of the point.
    resultNumber(ctx, Cut(*n, static_cast<int>(wholeArgument(*places, 400))));
}

void divide(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto a = numberOf(argv[0]);
    auto b = numberOf(argv[1]);
    if (!a || !b)
        return sqlite3_result_null(ctx);
    // Tested after the NULL check, so NULL divided by 0 is NULL and not an error. The division is
    // done in doubles: 7 / 2 gives 3.5, where SQLite's own integer division would give 3.
    if (*b == 0)
        raise(1476, "divisor is equal to zero");
    resultNumber(ctx, normalizeNumber(*a / *b));
}

void modulo(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto a = numberOf(argv[0]);
    auto b = numberOf(argv[1]);
    if (!a || !b)
        return sqlite3_result_null(ctx);
    // Oracle defines MOD(x, 0) as x, so this is no error.
    if (*b == 0)
        return resultNumber(ctx, *a);
    // The quotient is cut toward zero, so the result takes the sign of the dividend: for -7 and 3,
    // trunc(-2.33) is -2 and -7 + 6 gives -1.
    resultNumber(ctx, normalizeNumber(*a - *b * std::trunc(*a / *b)));
}

void ceilFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto a = numberOf(argv[0]);
    if (!a)
        return sqlite3_result_null(ctx);
    // Normalized before the cut, so that the cut starts from the same value ora_num would return
    // for this double.
    resultNumber(ctx, std::ceil(normalizeNumber(*a)));
}

void floorFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto a = numberOf(argv[0]);
    if (!a)
        return sqlite3_result_null(ctx);
    resultNumber(ctx, std::floor(normalizeNumber(*a)));
}

// ---- dates ----

void dateText(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto dt = dateOf(argv[0]);
    if (!dt)
        return sqlite3_result_null(ctx);
    // The session's NLS format applies only when the argument is omitted; an explicit NULL format
    // makes the result NULL.
    std::optional<std::string> fmt = argc > 1 ? textOf(argv[1]) : session(ctx).nlsDateFormat;
    if (!fmt)
        return sqlite3_result_null(ctx);
    resultText(ctx, formatDate(*dt, *fmt));
}

void toDate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto text = textOf(argv[0]);
    if (!text)
        return sqlite3_result_null(ctx);
    std::optional<std::string> fmt = argc > 1 ? textOf(argv[1]) : session(ctx).nlsDateFormat;
    if (!fmt)
        return sqlite3_result_null(ctx);
    // parseDate is given the statement's fixed time, so the same text and format yield the same
    // date throughout one statement.
    resultDate(ctx, parseDate(*text, *fmt, statementNow(ctx)));
}

void dateAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto dt = dateOf(argv[0]);
    auto days = numberOf(argv[1]);
    if (!dt || !days)
        return sqlite3_result_null(ctx);
    // A sum beyond the years a DATE holds is refused before it is turned
    // into a date, which only whole seconds of a day count can be.
    const double sum = toDayCount(*dt) + *days;
    static const double first = toDayCount({1, 1, 1, 0, 0, 0});
    static const double last = toDayCount({9999, 12, 31, 23, 59, 59});
    // The upper bound is loose by up to a day; a sum that lands in year 10000 is still refused by
    // resultDate. The test is written as a negation so that NaN would fail it as well.
    if (!(sum >= first && sum < last + 1))
        raise(1841, "(full) year must be between -4713 and +9999, and not be 0");
    resultDate(ctx, fromDayCount(sum));
}

// Date minus date, negative when the first is earlier. For 18:00 and 06:00 of one day the
// difference rounds to 43200 seconds, which gives 0.5. Rounding to seconds removes the binary
// noise of the day counts, so whole days come out as integers.
void daysBetween(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto a = dateOf(argv[0]);
    auto b = dateOf(argv[1]);
    if (!a || !b)
        return sqlite3_result_null(ctx);
    // Whole seconds apart, as a number of days.
    double seconds = std::round((toDayCount(*a) - toDayCount(*b)) * 86400.0);
    resultNumber(ctx, normalizeNumber(seconds / 86400.0));
}

// Shared body of ora_trunc_date and ora_round_date. An omitted unit means the day, "DD"; a NULL
// unit gives NULL.
template <CivilDateTime (*Cut)(const CivilDateTime &, std::string_view)>
void cutDate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto dt = dateOf(argv[0]);
    std::optional<std::string> unit = argc > 1 ? textOf(argv[1]) : std::string("DD");
    if (!dt || !unit)
        return sqlite3_result_null(ctx);
    resultDate(ctx, Cut(*dt, *unit));
}

void sysdate(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultDate(ctx, statementNow(ctx));
}

void user(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, session(ctx).user);
}

// ---- text ----

void upper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto s = textOf(argv[0]);
    resultText(ctx, s ? std::optional(upperText(*s)) : std::nullopt);
}

void lower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto s = textOf(argv[0]);
    resultText(ctx, s ? std::optional(lowerText(*s)) : std::nullopt);
}

void substr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto s = textOf(argv[0]);
    auto p = numberOf(argv[1]);
    std::optional<double> n;
    if (argc > 2) {
        // A NULL length must return here: substrText receives nullopt for an omitted length, and
        // the two cases would look alike to it.
        n = numberOf(argv[2]);
        if (!n)
            return sqlite3_result_null(ctx);
    }
    if (!s || !p)
        return sqlite3_result_null(ctx);
    resultText(ctx, substrText(*s, *p, n));
}

void length(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto s = textOf(argv[0]);
    // Empty text has length NULL, not 0, as in Oracle.
    if (!s)
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, lengthText(*s));
}

void instr(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto s = textOf(argv[0]);
    auto part = textOf(argv[1]);
    if (!s || !part)
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, instrText(*s, *part));
}

// Left and Right choose the ends to trim at compile time, which lets one body serve ora_ltrim,
// ora_rtrim and ora_trim. The default set is a single space.
template <bool Left, bool Right> void trim(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto s = textOf(argv[0]);
    std::optional<std::string> set = argc > 1 ? textOf(argv[1]) : std::string(" ");
    if (!s || !set)
        return sqlite3_result_null(ctx);
    resultText(ctx, trimText(*s, *set, Left, Right));
}

// Left picks between ora_lpad and ora_rpad. An omitted fill is a space, but a NULL or empty fill
// makes the whole result NULL.
template <bool Left> void pad(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto s = textOf(argv[0]);
    auto width = numberOf(argv[1]);
    std::optional<std::string> fill = argc > 2 ? textOf(argv[2]) : std::string(" ");
    if (!s || !width || !fill)
        return sqlite3_result_null(ctx);
    resultText(ctx, padText(*s, wholeArgument(*width, maxTextLength), *fill, Left));
}

void replace(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto s = textOf(argv[0]);
    if (!s)
        return sqlite3_result_null(ctx);
    // Unlike in the other text functions, NULL here does not make the result NULL: a NULL search
    // or replacement is handed on as empty text, and only a NULL subject gives NULL.
    auto from = textOf(argv[1]);
    std::optional<std::string> to = argc > 2 ? textOf(argv[2]) : std::nullopt;
    resultText(ctx, replaceText(*s, from.value_or(""), to.value_or("")));
}

void like(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto s = textOf(argv[0]);
    auto p = textOf(argv[1]);
    std::optional<char32_t> escape;
    // The escape is examined before the subject and pattern, so an unusable one raises ORA-01425
    // even when those are NULL.
    if (argc > 2) {
        auto e = textOf(argv[2]);
        if (!e)
            return sqlite3_result_null(ctx);
        if (e->size() != 1)
            raise(1425, "escape character must be character string of length 1");
        escape = static_cast<unsigned char>((*e)[0]);
    }
    // NULL rather than 0, so that NOT LIKE over a NULL operand stays unknown instead of turning
    // true.
    if (!s || !p)
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, likeText(*s, *p, escape) ? 1 : 0);
}

// ---- subqueries ----

void singleRow(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The first argument is the subquery's row count and the second its value. A count of 0 or 1
    // lets the value through unchanged.
    if (sqlite3_value_int64(argv[0]) > 1)
        raise(1427, "single-row subquery returns more than one row");
    sqlite3_result_value(ctx, argv[1]);
}

// How many rows a ROWNUM term keeps: the numbers 1, 2, ... pass it until
// the first that does not (emitter_rownum.cpp); -1 is every row. No more
// than previous (-1: no limit yet).
std::int64_t rowsKept(const std::string &op, std::optional<double> bound)
{
    constexpr std::int64_t all = -1;
    constexpr double most = 9e18;
    if (!bound || std::isnan(*bound))
        return 0; // ROWNUM compared with NULL passes nothing
    const double b = *bound;
    // Capped before the cast because converting a double beyond the int64 range is undefined.
    // Callers here pass only values of at least 1.
    auto whole = [&](double v) { return static_cast<std::int64_t>(std::min(v, most)); };
    // A bound of 3.7 keeps 3 rows; 0.5 keeps none.
    if (op == "<=")
        return b >= 1 ? whole(std::floor(b)) : 0;
    // The largest whole number strictly below the bound: 3 gives ceil(3) - 1 = 2, and 3.2 gives 4
    // - 1 = 3.
    if (op == "<")
        return b > 1 ? whole(std::ceil(b) - 1) : 0;
    // With a bound of 2, number 1 already fails, so nothing is kept; only a bound of 1 lets a row
    // through.
    if (op == "=")
        return b == 1 ? 1 : 0;
    // The rows stop just before the excluded number: 5 keeps 4 and 1 keeps none. A bound that no
    // row number equals, such as 2.5 or 0, excludes nothing and keeps all.
    if (op == "<>")
        return b == 1 ? 0 : b > 1 && b == std::floor(b) && b <= most ? whole(b - 1) : all;
    // For this operator and the next, number 1 decides everything: if it passes, so do all later
    // numbers, and if it fails, no row is kept.
    if (op == ">=")
        return b <= 1 ? all : 0;
    if (op == ">")
        return b < 1 ? all : 0;
    throw OraError(600, "internal error: ROWNUM operator " + op);
}

// Folds one ROWNUM term into the limit passed as the third argument, so that calls can be nested,
// one for each term.
void rownumLimit(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto op = textOf(argv[0]).value_or("");
    const std::int64_t kept = rowsKept(op, numberOf(argv[1]));
    const std::int64_t previous = sqlite3_value_int64(argv[2]);
    // The -1 for no limit has to be sorted out before std::min, where it would win over real
    // limits. Kept 5 with previous -1 gives 5, kept -1 with previous 3 gives 3, and kept 5 with
    // previous 3 gives 3.
    const std::int64_t limit = kept < 0 ? previous : previous < 0 ? kept : std::min(kept, previous);
    sqlite3_result_int64(ctx, limit);
}

// One SQL function name with its accepted range of argument counts.
struct Builtin {
    const char *name;
    int minArgs;
    int maxArgs;
    Fn fn;
    // Pure functions may be hoisted by SQLite. The session-dependent ones
    // (SYSDATE, USER, the NLS format) are constant within one execution,
    // which is all SQLite assumes of a deterministic function.
    bool deterministic;
};

// Each entry goes through guarded(), without which an OraError would escape into SQLite. The
// minimum count must cover the arguments a body reads without looking at argc; ora_substr, for
// example, reads two and tests for the third.
const Builtin builtins[] = {
    {"ora_num_text", 1, 2, guarded<numText>, true},
    {"ora_to_number", 1, 1, guarded<toNumber>, true},
    {"ora_num", 1, 1, guarded<num>, true},
    {"ora_round", 1, 2, guarded<cutNumber<roundDecimal>>, true},
    {"ora_trunc", 1, 2, guarded<cutNumber<truncDecimal>>, true},
    {"ora_div", 2, 2, guarded<divide>, true},
    {"ora_mod", 2, 2, guarded<modulo>, true},
    {"ora_ceil", 1, 1, guarded<ceilFn>, true},
    {"ora_floor", 1, 1, guarded<floorFn>, true},
    {"ora_date_text", 1, 2, guarded<dateText>, true},
    {"ora_to_date", 1, 2, guarded<toDate>, true},
    {"ora_date_add", 2, 2, guarded<dateAdd>, true},
    {"ora_days_between", 2, 2, guarded<daysBetween>, true},
    {"ora_trunc_date", 1, 2, guarded<cutDate<truncDate>>, true},
    {"ora_round_date", 1, 2, guarded<cutDate<roundDate>>, true},
    {"ora_sysdate", 0, 0, guarded<sysdate>, true},
    {"ora_user", 0, 0, guarded<user>, true},
    {"ora_upper", 1, 1, guarded<upper>, true},
    {"ora_lower", 1, 1, guarded<lower>, true},
    {"ora_substr", 2, 3, guarded<substr>, true},
    {"ora_length", 1, 1, guarded<length>, true},
    {"ora_instr", 2, 2, guarded<instr>, true},
    {"ora_ltrim", 1, 2, guarded<trim<true, false>>, true},
    {"ora_rtrim", 1, 2, guarded<trim<false, true>>, true},
    {"ora_trim", 1, 1, guarded<trim<true, true>>, true},
    {"ora_lpad", 2, 3, guarded<pad<true>>, true},
    {"ora_rpad", 2, 3, guarded<pad<false>>, true},
    {"ora_replace", 2, 3, guarded<replace>, true},
    {"ora_like", 2, 3, guarded<like>, true},
    {"ora_single_row", 2, 2, guarded<singleRow>, false},
    {"ora_rownum_limit", 3, 3, guarded<rownumLimit>, true},
};

} // namespace

} // namespace erpdb::oracle

namespace erpdb {

// SQLite keeps the address of the session and does not own it, so the Session must stay in place
// for as long as the connection can run statements.
void registerBuiltins(sqlite3 *db, Session &session)
{
    using namespace oracle;
    for (const Builtin &b : builtins) {
        int flags = SQLITE_UTF8 | (b.deterministic ? SQLITE_DETERMINISTIC : 0);
        // SQLite tells functions apart by argument count, so each count is registered separately:
        // ora_substr gets entries for 2 and 3. A call with another count is then rejected before a
        // body runs.
        for (int n = b.minArgs; n <= b.maxArgs; ++n) {
            int rc = sqlite3_create_function_v2(db, b.name, n, flags, &session, b.fn, nullptr,
                                                nullptr, nullptr);
            if (rc != SQLITE_OK)
                throw OraError(600, std::string("internal error: cannot register ") + b.name + ": "
                                        + sqlite3_errmsg(db));
        }
    }
}

} // namespace erpdb
