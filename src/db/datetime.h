#pragma once

#include "erpdb_export.h"

#include <optional>
#include <string>
#include <string_view>

namespace erpdb {

// A calendar date and time of day to the second, as Oracle's DATE holds it.
struct CivilDateTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const CivilDateTime &) const = default;
};

// Date-times travel through the system as day counts from 1899-12-30 with
// the time of day as the fraction, and are stored as ISO text
// "YYYY-MM-DD HH:MM:SS". These convert between the three forms.
ERPDB_EXPORT double toDayCount(const CivilDateTime &dt);
// Rounds to the nearest second, as a DATE cannot hold less.
ERPDB_EXPORT CivilDateTime fromDayCount(double days);
ERPDB_EXPORT std::string toIsoText(const CivilDateTime &dt);
// Accepts "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS"; nothing on any other text
// or an impossible date.
ERPDB_EXPORT std::optional<CivilDateTime> parseIsoText(std::string_view text);
// The day count of a text parseIsoText accepts, read in one pass without the
// calendar fields: what reading a DATE column costs, row after row.
ERPDB_EXPORT std::optional<double> isoTextDayCount(std::string_view text);
ERPDB_EXPORT bool isValidDate(int year, int month, int day);
ERPDB_EXPORT int daysInMonth(int year, int month);

} // namespace erpdb
