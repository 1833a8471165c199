#pragma once

#include "datetime.h"
#include "erpdb_export.h"

#include <string>
#include <string_view>

namespace erpdb {

// The display formats of fields, sums and exported cells: one
// implementation, free of any toolkit, that the grid, the report and the
// spreadsheet export call alike.

// Separators numbers are shown with (UTF-8 text); the host sets them from
// the user's locale.
struct FormatSettings {
    std::string decimalSeparator = ".";
    std::string thousandSeparator = ",";
};

ERPDB_EXPORT const FormatSettings &formatSettings();
ERPDB_EXPORT void setFormatSettings(const FormatSettings &settings);

// A number as a field shows it without a display format: up to 15
// significant digits, so that binary noise never shows (0.1 + 0.2 is "0.3").
ERPDB_EXPORT std::string formatNumber(double value,
                                      const FormatSettings &settings = formatSettings());

// A number by a display format: up to three sections "positive;negative;zero";
// '0' is a digit always shown, '#' a digit shown when significant, the first
// '.' places the decimal separator, a ',' anywhere outside quotes turns on
// thousands grouping, text in quotes and other characters are copied, so
// "Total:,0" shows the word and the grouped integer. Digits are rounded half
// away from zero. Without a negative section a negative value gets a
// leading '-'. "#,0.000;-#,0.000" shows -1234.5 as "-1,234.500".
ERPDB_EXPORT std::string formatFloat(double value, std::string_view format,
                                     const FormatSettings &settings = formatSettings());

// A date-time by a display format: d dd, m mm, yy yyyy, h hh, n nn
// (minutes), s ss, in any letter case; an m or mm right after an hour is
// minutes ("hh:mm"). Quoted texts and other characters are copied.
ERPDB_EXPORT std::string formatDateTime(const CivilDateTime &value, std::string_view format);
// The same for a day count.
ERPDB_EXPORT std::string formatDateTime(double days, std::string_view format);

} // namespace erpdb
