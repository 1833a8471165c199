/*
 * Checks the conversions between calendar times, day counts and ISO text. A day count is the
 * number of days since midnight on 30 December 1899, with the time of day as a fraction. Values go
 * in both directions, and the quick route from text to day count is held against the longer one
 * through the calendar type.
 */
#include "db/datetime.h"

#include <gtest/gtest.h>

using erpdb::CivilDateTime;

struct DayCountCase {
    const char *name;
    CivilDateTime civil;
    double days;
};

// GoogleTest finds this overload through the argument's type and prints the case name in its
// messages instead of the raw bytes.
void PrintTo(const DayCountCase &c, std::ostream *os)
{
    *os << c.name;
}

class DayCount : public testing::TestWithParam<DayCountCase> {};

// For a time before day zero the day is negative but the fraction is still added: 06:00 on 29
// December 1899 is -1 + 0.25 = -0.75, not -1.25.
TEST_P(DayCount, ConvertsBothWays)
{
    const DayCountCase &c = GetParam();
    EXPECT_DOUBLE_EQ(erpdb::toDayCount(c.civil), c.days);
    EXPECT_EQ(erpdb::fromDayCount(c.days), c.civil);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DayCount,
    testing::Values(DayCountCase{"DayZero", {1899, 12, 30}, 0.0},
                    // Day 1 of the spreadsheet world, a day after day zero.
                    DayCountCase{"DayOne", {1899, 12, 31}, 1.0},
                    DayCountCase{"Noon", {2026, 12, 15, 12, 0, 0}, 46371.5},
                    DayCountCase{"LeapDay", {2024, 2, 29}, 45351.0},
                    // Before day zero the time still counts forward from midnight.
                    DayCountCase{"BeforeDayZeroAtSixInTheMorning", {1899, 12, 29, 6, 0, 0}, -0.75}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DayCount, RoundsToTheNearestSecond)
{
    // 23:59:59.4 is not a DATE: it rounds down to 23:59:59.
    const double almostMidnight = 46371.0 + (86399.4 / 86400.0);
    EXPECT_EQ(erpdb::fromDayCount(almostMidnight), (CivilDateTime{2026, 12, 15, 23, 59, 59}));
    // The end-of-day idiom ":DT + 0.99999" lands at 23:59:59.
    EXPECT_EQ(erpdb::fromDayCount(46371.0 + 0.99999), (CivilDateTime{2026, 12, 15, 23, 59, 59}));
}

TEST(IsoText, ParsesOnlyWellFormedDates)
{
    EXPECT_EQ(erpdb::parseIsoText("2026-12-15"), (CivilDateTime{2026, 12, 15}));
    EXPECT_EQ(erpdb::parseIsoText("2026-12-15 08:30:05"), (CivilDateTime{2026, 12, 15, 8, 30, 5}));
    EXPECT_EQ(erpdb::toIsoText({2026, 1, 2, 3, 4, 5}), "2026-01-02 03:04:05");
    // Covers values out of range, such as 29 February in a year without one, as well as wrong
    // layouts: another separator, a T before the time, a day with one digit.
    for (const char *bad : {"", "2026-13-01", "2025-02-29", "2026-12-15 24:00:00", "15/12/2026",
                            "2026-12-15T08:30:05", "2026-12-1"})
        EXPECT_FALSE(erpdb::parseIsoText(bad)) << bad;
}

// The one-pass reader of stored dates must agree with the general parser on
// every text, accepted or not.
TEST(IsoText, DayCountAgreesWithTheCalendarParse)
{
    // The list leans on borders: 2000 is a leap year but 1900 is not, months end at 30 or 31, and
    // some texts are a character short or long. No expected result is given, since only agreement
    // between the two readers is tested.
    for (const char *text : {"2026-12-15",
                             "2026-12-15 08:30:05",
                             "1899-12-30 00:00:00",
                             "1899-12-29 06:00:00",
                             "2024-02-29",
                             "2024-02-29 23:59:59",
                             "2000-02-29",
                             "2023-02-29",
                             "1900-02-29",
                             "2026-04-31",
                             "2026-01-31 00:00:01",
                             "2026-12-31 23:59:59",
                             "0001-01-01",
                             "0001-01-01 00:00:00",
                             "0000-02-29",
                             "9999-12-31 23:59:59",
                             "2026-00-10",
                             "2026-13-01",
                             "2026-12-00",
                             "2026-12-15 24:00:00",
                             "2026-12-15 23:60:00",
                             "2026-12-15 23:59:60",
                             "2026-12-15T08:30:05",
                             "2026-12-15 08:30",
                             "2026-12-1",
                             "2026-12-15 ",
                             "20261215",
                             "2026/12/15",
                             "15/12/2026",
                             "2026-1a-15",
                             "-026-12-15",
                             "2026-12-15 08:30:5x",
                             "2026-12-15\n08:30:05",
                             "",
                             "abcdefghij"}) {
        const auto calendar = erpdb::parseIsoText(text);
        const auto days = erpdb::isoTextDayCount(text);
        // Has to be an ASSERT: the comparison below dereferences calendar after testing only days.
        ASSERT_EQ(days.has_value(), calendar.has_value()) << text;
        if (days) {
            EXPECT_EQ(*days, erpdb::toDayCount(*calendar)) << text;
        }
    }
    // A fixed value as well, because two readers that agree could still share the same error: noon
    // adds 0.5 to day 46371.
    EXPECT_EQ(erpdb::isoTextDayCount("2026-12-15 12:00:00"), 46371.5);
}
