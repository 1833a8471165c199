/*
 * Converts between calendar fields, day counts and ISO text. Calendar arithmetic goes through day
 * numbers relative to 1970-01-01, which kEpochOffset shifts to the day count's own zero.
 * toDayCount() and fromDayCount() work on fields, while isoTextDayCount() goes from text to day
 * count directly and has to accept the same texts as parseIsoText().
 */
#include "datetime.h"

#include <cmath>
#include <cstdio>

namespace erpdb {

namespace {

// Days from 1970-01-01 to a proleptic Gregorian date (Howard Hinnant's
// days_from_civil), exact for every year a DATE can hold.
long long daysFromCivil(int y, int m, int d)
{
    // Years are counted from March, which puts the leap day at the end of the year. January and
    // February belong to the year before.
    y -= m <= 2;
    // Floor division into 400-year cycles of 146097 days; plain division would round negative
    // years towards zero.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the year becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097
    // + 135080 - 719468 is 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Inverse of daysFromCivil(), again with years starting in March.
void civilFromDays(long long z, int &y, int &m, int &d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365, so the last day of a leap year does not
    // spill into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp is the month counted from March: 0 is March, 10 is January.
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

// 1899-12-30, day zero of the day count, relative to 1970-01-01.
constexpr long long kEpochOffset = -25569;
constexpr int kSecondsPerDay = 86400;

} // namespace

bool isValidDate(int year, int month, int day)
{
    // The month is tested first because daysInMonth() uses it as an array index.
    return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

// The month must be 1 to 12. Century years are leap only when divisible by 400: February has 28
// days in 1900 and 29 in 2000.
int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    return kDays[month - 1];
}

// The time is added forward even to negative days: 1899-12-29 18:00 is -1 + 0.75 = -0.25.
double toDayCount(const CivilDateTime &dt)
{
    const long long days = daysFromCivil(dt.year, dt.month, dt.day) - kEpochOffset;
    const int seconds = dt.hour * 3600 + dt.minute * 60 + dt.second;
    return static_cast<double>(days) + static_cast<double>(seconds) / kSecondsPerDay;
}

CivilDateTime fromDayCount(double days)
{
    // Whole seconds since day zero; the time of day is always counted forward
    // from midnight, also for days before 1899-12-30.
    const long long totalSeconds = std::llround(days * kSecondsPerDay);
    // Splitting after rounding lets a time just short of midnight carry into the next day.
    long long day = totalSeconds / kSecondsPerDay;
    long long secondOfDay = totalSeconds % kSecondsPerDay;
    // Division truncates towards zero, so -0.25 gives day 0 and second -21600, corrected to day -1
    // and second 64800, which is 18:00.
    if (secondOfDay < 0) {
        secondOfDay += kSecondsPerDay;
        --day;
    }
    CivilDateTime dt;
    civilFromDays(day + kEpochOffset, dt.year, dt.month, dt.day);
    dt.hour = static_cast<int>(secondOfDay / 3600);
    dt.minute = static_cast<int>(secondOfDay / 60 % 60);
    dt.second = static_cast<int>(secondOfDay % 60);
    return dt;
}

std::string toIsoText(const CivilDateTime &dt)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", dt.year, dt.month, dt.day,
                  dt.hour, dt.minute, dt.second);
    return buffer;
}

std::optional<CivilDateTime> parseIsoText(std::string_view text)
{
    auto digits = [&](std::size_t pos, std::size_t count, int &out) {
        if (pos + count > text.size())
            return false;
        out = 0;
        for (std::size_t i = pos; i < pos + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    CivilDateTime dt;
    // The length check makes the fixed separator positions below valid indexes.
    if (text.size() != 10 && text.size() != 19)
        return std::nullopt;
    if (!digits(0, 4, dt.year) || text[4] != '-' || !digits(5, 2, dt.month) || text[7] != '-'
        || !digits(8, 2, dt.day))
        return std::nullopt;
    if (text.size() == 19
        && (text[10] != ' ' || !digits(11, 2, dt.hour) || text[13] != ':'
            || !digits(14, 2, dt.minute) || text[16] != ':' || !digits(17, 2, dt.second)))
        return std::nullopt;
    // digits() yields no negative numbers, so the time needs upper limits alone. A text without a
    // time keeps the default midnight.
    if (!isValidDate(dt.year, dt.month, dt.day) || dt.hour > 23 || dt.minute > 59 || dt.second > 59)
        return std::nullopt;
    return dt;
}

std::optional<double> isoTextDayCount(std::string_view text)
{
    const std::size_t size = text.size();
    if (size != 10 && size != 19)
        return std::nullopt;
    const char *p = text.data();
    // Two digits at p[i]; a non-digit makes it exceed 99.
    auto pair = [p](int i) {
        // A character below '0' wraps to a large unsigned value, so one comparison catches both
        // sides of the digit range.
        const unsigned tens = static_cast<unsigned char>(p[i]) - unsigned('0');
        const unsigned ones = static_cast<unsigned char>(p[i + 1]) - unsigned('0');
        return tens > 9 || ones > 9 ? 100u : tens * 10 + ones;
    };
    const unsigned century = pair(0), yearOfCentury = pair(2), month = pair(5), day = pair(8);
    // Month 0 also wraps in month - 1 and fails the test.
    if (p[4] != '-' || p[7] != '-' || century > 99 || yearOfCentury > 99 || month - 1 > 11
        || day == 0)
        return std::nullopt;
    const int year = static_cast<int>(century * 100 + yearOfCentury);
    // Days up to 28 exist in every month, so the month length is looked up just for later ones. An
    // unreadable day, returned as 100, is rejected here too.
    if (day > 28 && day > static_cast<unsigned>(daysInMonth(year, static_cast<int>(month))))
        return std::nullopt;
    unsigned seconds = 0;
    if (size == 19) {
        const unsigned hour = pair(11), minute = pair(14), second = pair(17);
        if (p[10] != ' ' || p[13] != ':' || p[16] != ':' || hour > 23 || minute > 59 || second > 59)
            return std::nullopt;
        seconds = hour * 3600 + minute * 60 + second;
    }
    const long long days =
        daysFromCivil(year, static_cast<int>(month), static_cast<int>(day)) - kEpochOffset;
    return static_cast<double>(days) + static_cast<double>(seconds) / kSecondsPerDay;
}

} // namespace erpdb
