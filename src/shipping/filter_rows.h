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

// A value that differs by how orders are scoped; both the same for rows
// without a mode.
struct ByScope {
    const char *region;
    const char *team;
    const char *of(OrderScope scope) const { return scope == OrderScope::Region ? region : team; }
};

// The SQL side of one filter row: its condition in the detail statement and
// in the slaughter summary, its parameters and where it applies. The window
// keys its own widget table by the same FilterRow.
struct FilterRowSql {
    FilterRow row;
    // objectName of the row's check box: the option check's focus target.
    const char *checkBox;
    // Counts for "choose one of the options" (every row but the region).
    bool isOption;
    // Condition line resources under :/sql/shipping/. For the line codes,
    // the column compared with the IN list instead.
    ByScope detail;
    ByScope summary;
    // The detail condition reads a column of the inner query's result and
    // goes after ") T" (the production dates), not into the inner WHERE.
    bool detailAfterInnerQuery;
    // The box filter exists only in analytical runs.
    bool analyticalOnly;
    ParamKind kind;
    ByScope param;
    // The end parameter of a date range.
    const char *endParam;
    ParamType type;
    // A date range whose end column holds a time of day: an end typed
    // without a time (00:00) is bound at 23:59:59 so that its day is included.
    bool endOfDay;
    // The production table's condition applies only to a positive number.
    bool needsPositiveCode;
    // A date range's check: the message when start is later than end, and
    // the control (objectName) that gets the focus.
    const char *rangeMessage;
    const char *rangeFocus;
};

// The fourteen rows in the order their conditions are appended (the detail
// statement skips the production dates, which go after ") T").
std::span<const FilterRowSql> filterRowsSql();
const FilterRowSql &filterRowSql(FilterRow row);

} // namespace shipping
