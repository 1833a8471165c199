#pragma once

#include "filter_state.h"

#include <array>
#include <span>

namespace shipping {

// How a bound parameter is typed when it is set on a query.
enum class ParamType { Float, String, Date, DateTime };

// What a filter row binds: one code, one text, a start and an end, or one
// number per listed product line code.
enum class ParamKind { Code, Text, DateRange, LineCodes };

// The value a row of each binding holds.
constexpr FilterKind filterKindOf(ParamKind kind)
{
    switch (kind) {
    case ParamKind::Code: return FilterKind::Code;
    case ParamKind::Text:
    case ParamKind::LineCodes: return FilterKind::Text;
    case ParamKind::DateRange: return FilterKind::Dates;
    }
    return FilterKind::Code;
}

// A value that differs by how orders are scoped; both the same for rows
// without a mode.
struct ByScope {
    const char *region = nullptr;
    const char *team = nullptr;
    const char *of(OrderScope scope) const { return scope == OrderScope::Region ? region : team; }
};

constexpr ByScope same(const char *value)
{
    return {value, value};
}

// How the report header's filter block shows a row in its value labels.
enum class BlockRule {
    Code,      // the code's description, "<Todas>" for no code
    LoadCode,  // the code, " - ", its description
    Text,      // the typed text, "<Todas>" for none
    Dates,     // from, "a", to in three labels; empty unless ticked
    DateTimes, // "from a to" in one label; empty unless ticked
};

// What the exit of a code edit looks up to describe the typed code:
// BuscaCampo(table, field, key, condition, code), and the text shown when
// the code is 0.
struct CodeCheckSql {
    const char *table = nullptr;
    const char *field = nullptr;
    const char *key = nullptr;
    const char *condition = "";
    const char *zeroText = "";
};

// A code row's search button: the single-pick lookup's statement resource
// by order scope, the column and operator its search bar starts on (1-based;
// operators 1 "Iniciado", 2 "Finalizado", 3 "Contendo"), whether it lists
// the chosen company's rows only, and where the focus goes first.
struct CodeSearch {
    ByScope statement;
    int defaultField = 1;
    int defaultOperator = 1;
    bool needsCompany = true;
    // The window moves the focus to the row's code field before the search,
    // so that the field left behind runs its exit check.
    bool focusesCodeFirst = false;
};

// The row's option of expedicao-report: --name VALUE.
struct CommandOption {
    const char *name = nullptr;
    const char *valueName = nullptr;
    const char *help = nullptr;
};

// Everything one filter row is, apart from its widgets: its SQL, its
// checks, its place in the report header, its command-line option, its
// code check and its search. The window keeps its controls by the same
// FilterRow.
struct FilterRowInfo {
    FilterRow row;
    // objectName of the row's check box: the option check's focus target.
    const char *checkBox;
    // Counts for "choose one of the options" (every row but the region).
    bool isOption = true;

    // Condition line resources under :/sql/shipping/. For the line codes,
    // the column compared with the IN list instead.
    ByScope detail;
    ByScope summary;
    // The detail condition reads a column of the inner query's result and
    // goes after ") T" (the production dates), not into the inner WHERE.
    bool detailAfterInnerQuery = false;
    // The box filter exists only in analytical runs.
    bool analyticalOnly = false;
    ParamKind kind;
    ByScope param;
    // The end parameter of a date range.
    const char *endParam = nullptr;
    ParamType type;
    // A date range whose end column holds a time of day: an end typed
    // without a time (00:00) is bound at 23:59:59 so that its day is included.
    bool endOfDay = false;
    // The production table's condition applies only to a positive number.
    bool needsPositiveCode = false;
    // Dates entered with a time of day (the edits and the option).
    bool withTime = false;

    // A date range's check: the message when start is later than end, and
    // the control (objectName) that gets the focus.
    const char *rangeMessage = nullptr;
    const char *rangeFocus = nullptr;

    // The filter block's value labels in each report (none in a report that
    // lacks the row) and how they show the row.
    BlockRule blockRule;
    std::array<const char *, 3> analiticoLabels{};
    std::array<const char *, 3> sinteticoLabels{};

    CommandOption option;

    // The code rows' check; the team-mode check where it differs.
    CodeCheckSql codeCheck{};
    CodeCheckSql teamCodeCheck{};
    // The code rows' search; none for the other rows.
    CodeSearch search{};
};

// The fourteen rows in the order their conditions are appended (the detail
// statement skips the production dates, which go after ") T").
std::span<const FilterRowInfo> filterRowInfos();
const FilterRowInfo &filterRowInfo(FilterRow row);

} // namespace shipping
