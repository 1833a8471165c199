/*
 * Converts dates to and from text under Oracle format strings, and truncates or rounds them to a
 * unit. compileFormat() splits a format into elements and compile() keeps the latest list per
 * thread; formatDate() and parseDate() both walk that list, branching on the element name.
 * Formatting appends text per element, while parsing moves one shared position through the input
 * and checks the year and day only after the loop. truncDate() and roundDate() use no element
 * list, and roundDate() starts from what truncDate() returns. Bad formats, texts and units are
 * reported as OraError with Oracle's code.
 */
#include "date_format.h"

#include "db/ora_error.h"

#include <array>
#include <cctype>
#include <vector>

namespace erpdb::oracle {

namespace {

// Indexed by month - 1. The names must stay in upper case, because readMonthName() compares
// upper-cased input with them directly; their first three letters serve as the abbreviation.
const std::array<const char *, 12> monthNames = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                                 "MAY",       "JUNE",     "JULY",     "AUGUST",
                                                 "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
// Indexed by dayOfWeek(), so Sunday has to stay first.
const std::array<const char *, 7> dayNames = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                              "THURSDAY", "FRIDAY", "SATURDAY"};

// The format elements, longest first where one is a prefix of another.
const char *const elements[] = {"YYYY", "RRRR", "YYY", "YY",   "Y",    "RR", "MONTH", "MON",
                                "MM",   "DDD",  "DD",  "DAY",  "DY",   "D",  "HH24",  "HH12",
                                "HH",   "MI",   "SS",  "A.M.", "P.M.", "AM", "PM",    "FM"};

// One piece of a compiled format. It is either literal text, with an empty name, or an entry of
// elements, with an empty literal.
struct Element {
    std::string name; // upper case; "" for literal text
    std::string literal;
    // Case of names: 0 upper, 1 capitalised, 2 lower.
    int letterCase = 0;
    // formatDate() writes quoted and unquoted literals alike; only parseDate() tells them apart.
    bool quoted = false; // "text" must be matched as written
};

// Scans from left to right and takes a quoted run, a single character that is neither letter nor
// digit, or the first entry of elements that fits. YYYYMMDD becomes YYYY, MM, DD. A letter or
// digit that starts no element raises ORA-01821, so plain words in a format need quotes.
std::vector<Element> compileFormat(std::string_view format)
{
    std::vector<Element> out;
    std::size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        if (c == '"') {
            std::size_t close = format.find('"', i + 1);
            if (close == std::string_view::npos)
                throw OraError(1821, "date format not recognized");
            out.push_back({"", std::string(format.substr(i + 1, close - i - 1)), 0, true});
            i = close + 1;
            continue;
        }
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            out.push_back({"", std::string(1, c), 0, false});
            ++i;
            continue;
        }
        bool matched = false;
        for (const char *e : elements) {
            std::string_view ev(e);
            // Skips elements longer than what is left of the format; the comparison below would
            // otherwise read past its end.
            if (i + ev.size() > format.size())
                continue;
            bool same = true;
            for (std::size_t k = 0; k < ev.size() && same; ++k)
                same = std::toupper(static_cast<unsigned char>(format[i + k])) == ev[k];
            if (!same)
                continue;
            Element el{std::string(ev), "", 0, false};
            // The first two letters as typed decide the case: MON gives 0, Mon gives 1 and mon
            // gives 2. A one-letter element has no second letter to look at, so in upper case it
            // counts as 0.
            bool firstUpper = std::isupper(static_cast<unsigned char>(format[i]));
            bool secondUpper =
                ev.size() > 1 && std::isupper(static_cast<unsigned char>(format[i + 1]));
            el.letterCase = firstUpper ? (secondUpper || ev.size() == 1 ? 0 : 1) : 2;
            out.push_back(el);
            i += ev.size();
            matched = true;
            break;
        }
        if (!matched)
            throw OraError(1821, "date format not recognized");
    }
    return out;
}

// The last format compiled on this thread: a query formats every row with
// the same one.
const std::vector<Element> &compile(std::string_view format)
{
    // The returned reference points at this per-thread state, so it holds only until the same
    // thread compiles a different format.
    thread_local std::string lastFormat;
    thread_local std::vector<Element> lastElements;
    thread_local bool valid = false;
    if (!valid || format != lastFormat) {
        // Cleared before the work starts, so that an exception on the way cannot leave a format
        // and an element list that do not belong together marked as usable.
        valid = false;
        lastElements = compileFormat(format);
        lastFormat = std::string(format);
        valid = true;
    }
    return lastElements;
}

std::string cased(std::string name, int letterCase)
{
    for (std::size_t i = 0; i < name.size(); ++i) {
        bool upper = letterCase == 0 || (letterCase == 1 && i == 0);
        name[i] = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(name[i]))
                                          : std::tolower(static_cast<unsigned char>(name[i])));
    }
    return name;
}

// Builds the number from its last digit forwards; value must not be negative. The do-while makes
// zero come out as "0". The width is a minimum: longer numbers are not cut, so callers reduce the
// value first.
std::string digits(long value, int width, bool fill)
{
    std::string out;
    do {
        out.insert(out.begin(), static_cast<char>('0' + value % 10));
        value /= 10;
    } while (value > 0);
    if (fill && static_cast<int>(out.size()) < width)
        out.insert(0, static_cast<std::size_t>(width) - out.size(), '0');
    return out;
}

// Adds the lengths of the months before this one to the day: 1 March of a leap year is 1 + 31 + 29
// = 61.
int dayOfYear(const CivilDateTime &dt)
{
    int n = dt.day;
    for (int m = 1; m < dt.month; ++m)
        n += daysInMonth(dt.year, m);
    return n;
}

int dayOfWeek(const CivilDateTime &dt) // 0 = Sunday
{
    CivilDateTime midnight{dt.year, dt.month, dt.day, 0, 0, 0};
    // Dates before day 0 have a negative count and % keeps the sign, hence the added 7. The 6 is
    // Saturday's index, the weekday of day 0: a count of -1 gives (-1 + 7 + 6) % 7 = 5, a Friday.
    long days = static_cast<long>(toDayCount(midnight));
    // 1899-12-30 was a Saturday.
    return static_cast<int>(((days % 7) + 7 + 6) % 7);
}

[[noreturn]] void fail(int code, const char *text)
{
    throw OraError(code, text);
}

} // namespace

// Expects a valid date, since the month is used unchecked as an index into monthNames.
std::string formatDate(const CivilDateTime &dt, std::string_view format)
{
    std::string out;
    bool fill = true;
    for (const Element &el : compile(format)) {
        const std::string &e = el.name;
        if (e.empty()) {
            out += el.literal;
        } else if (e == "FM") {
            // Each FM flips the padding, so a second one turns it back on. With fill off, numbers
            // lose their leading zeros and full names their trailing blanks.
            fill = !fill;
        } else if (e == "YYYY" || e == "RRRR") {
            out += digits(dt.year, 4, fill);
        } else if (e == "YYY") {
            out += digits(dt.year % 1000, 3, fill);
        } else if (e == "YY" || e == "RR") {
            out += digits(dt.year % 100, 2, fill);
        } else if (e == "Y") {
            out += digits(dt.year % 10, 1, fill);
        } else if (e == "MM") {
            out += digits(dt.month, 2, fill);
        } else if (e == "MON") {
            out += cased(std::string(monthNames[dt.month - 1]).substr(0, 3), el.letterCase);
        } else if (e == "MONTH") {
            // Nine is the length of SEPTEMBER, the longest month name, so padded names line up in
            // columns; WEDNESDAY sets the same width for days.
            std::string name = cased(monthNames[dt.month - 1], el.letterCase);
            if (fill)
                name.resize(9, ' ');
            out += name;
        } else if (e == "DD") {
            out += digits(dt.day, 2, fill);
        } else if (e == "DDD") {
            out += digits(dayOfYear(dt), 3, fill);
        } else if (e == "D") {
            // Weekdays are numbered from 1 here, Sunday being 1 and Saturday 7.
            out += digits(dayOfWeek(dt) + 1, 1, fill);
        } else if (e == "DY") {
            out += cased(std::string(dayNames[dayOfWeek(dt)]).substr(0, 3), el.letterCase);
        } else if (e == "DAY") {
            std::string name = cased(dayNames[dayOfWeek(dt)], el.letterCase);
            if (fill)
                name.resize(9, ' ');
            out += name;
        } else if (e == "HH24") {
            out += digits(dt.hour, 2, fill);
        } else if (e == "HH" || e == "HH12") {
            // Hours 0 and 12 both leave 0 and are written as 12; 13 becomes 1.
            int h = dt.hour % 12;
            out += digits(h == 0 ? 12 : h, 2, fill);
        } else if (e == "MI") {
            out += digits(dt.minute, 2, fill);
        } else if (e == "SS") {
            out += digits(dt.second, 2, fill);
        } else if (e == "AM" || e == "PM") {
            // The hour picks the word and the element gives only its case, so a format with PM
            // still writes AM at 9 in the morning.
            out += cased(dt.hour < 12 ? "AM" : "PM", el.letterCase);
        } else if (e == "A.M." || e == "P.M.") {
            out += cased(dt.hour < 12 ? "A.M." : "P.M.", el.letterCase);
        }
    }
    return out;
}

// Walks the format and the text together, with i as the position in the text that the lambdas
// below also advance. Missing elements fall back on now for the year and month, on day 1 and on
// midnight.
CivilDateTime parseDate(std::string_view text, std::string_view format, const CivilDateTime &now)
{
    const std::vector<Element> model = compile(format);
    CivilDateTime dt{now.year, now.month, 1, 0, 0, 0};
    // -1 means not given. Both values wait until the loop is over, because the AM/PM word may come
    // before or after the hour.
    int hour12 = -1;
    int pm = -1;
    std::size_t i = 0;
    auto skipBlanks = [&]() {
        while (i < text.size() && text[i] == ' ')
            ++i;
    };
    // Takes at most maxDigits digits after optional blanks, which lets 20240131 split into 2024,
    // 01 and 31 under YYYYMMDD. Fewer digits are accepted, but none at all raises ORA-01858.
    // Callers ask for four at most, so the conversion cannot overflow.
    auto readNumber = [&](int maxDigits) -> long {
        skipBlanks();
        std::size_t start = i;
        bool negative = false;
        while (i < text.size() && i - start < static_cast<std::size_t>(maxDigits)
               && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        if (i == start)
            fail(1858, "a non-numeric character was found where a numeric was expected");
        long v = std::stol(std::string(text.substr(start, i - start)));
        return negative ? -v : v;
    };
    auto readMonthName = [&]() -> int {
        skipBlanks();
        for (int m = 0; m < 12; ++m) {
            std::string full = monthNames[static_cast<std::size_t>(m)];
            // The full name is tried before the abbreviation; the other way round, MARCH would
            // match as MAR and leave CH behind for the next element.
            for (std::size_t len : {full.size(), std::size_t(3)}) {
                if (i + len > text.size())
                    continue;
                bool same = true;
                for (std::size_t k = 0; k < len && same; ++k)
                    same = std::toupper(static_cast<unsigned char>(text[i + k])) == full[k];
                if (same) {
                    i += len;
                    return m + 1;
                }
            }
        }
        fail(1843, "not a valid month");
    };
    for (const Element &el : model) {
        const std::string &e = el.name;
        if (i >= text.size())
            break; // elements left over at the end of the text keep their defaults
        if (e.empty()) {
            if (!el.quoted) {
                // Punctuation matches any run of punctuation, or nothing.
                while (i < text.size() && !std::isalnum(static_cast<unsigned char>(text[i])))
                    ++i;
                continue;
            }
            // substr() stops at the end of the text, so a text that ends inside the literal counts
            // as a mismatch.
            if (text.substr(i, el.literal.size()) != el.literal)
                fail(1861, "literal does not match format string");
            i += el.literal.size();
            continue;
        }
        if (e == "FM")
            continue;
        if (e == "YYYY" || e == "RRRR") {
            // One or two digits get a century by the same window as RR, and longer input is the
            // year itself. In 2024, 49 gives 20 * 100 + 49 = 2049 and 50 gives 19 * 100 + 50 =
            // 1950.
            std::size_t start = i;
            long y = readNumber(4);
            if (e == "RRRR" && i - start <= 2)
                y = y < 50 ? (now.year / 100 + (now.year % 100 >= 50)) * 100 + y
                           : (now.year / 100 - (now.year % 100 < 50)) * 100 + y;
            dt.year = static_cast<int>(y);
        } else if (e == "RR") {
            std::size_t start = i;
            long y = readNumber(4);
            // The window depends on the half of the century that now lies in: in 2060, 49 becomes
            // 2149 and 50 becomes 2050. Three or four digits are taken as a full year.
            if (i - start <= 2) {
                int century = now.year / 100;
                int lastTwo = now.year % 100;
                if (y < 50)
                    y = (lastTwo < 50 ? century : century + 1) * 100 + y;
                else
                    y = (lastTwo < 50 ? century - 1 : century) * 100 + y;
            }
            dt.year = static_cast<int>(y);
        } else if (e == "YY" || e == "YYY" || e == "Y") {
            int width = static_cast<int>(e.size());
            long y = readNumber(width);
            // Replaces as many trailing digits of the current year as the element has letters. In
            // 2024, YY with 99 gives 2024 / 100 * 100 + 99 = 2099.
            long base = 1;
            for (int k = 0; k < width; ++k)
                base *= 10;
            dt.year = static_cast<int>(now.year / base * base + y);
        } else if (e == "MM") {
            skipBlanks();
            if (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
                dt.month = readMonthName(); // MM also accepts a month name
            else
                dt.month = static_cast<int>(readNumber(2));
            if (dt.month < 1 || dt.month > 12)
                fail(1843, "not a valid month");
        } else if (e == "MON" || e == "MONTH") {
            dt.month = readMonthName();
        } else if (e == "DD") {
            dt.day = static_cast<int>(readNumber(2));
        } else if (e == "DDD") {
            // Takes whole months off the day number until the rest fits: 60 in a common year goes
            // 60 - 31 - 28 = 1, which is 1 March. Zero or a number beyond the year's end leaves a
            // day that the final range check refuses.
            long n = readNumber(3);
            int m = 1;
            while (m < 12 && n > daysInMonth(dt.year, m))
                n -= daysInMonth(dt.year, m++);
            dt.month = m;
            dt.day = static_cast<int>(n);
        } else if (e == "HH24") {
            dt.hour = static_cast<int>(readNumber(2));
            if (dt.hour > 23)
                fail(1850, "hour must be between 0 and 23");
        } else if (e == "HH" || e == "HH12") {
            hour12 = static_cast<int>(readNumber(2));
            if (hour12 < 1 || hour12 > 12)
                fail(1849, "hour must be between 1 and 12");
        } else if (e == "MI") {
            dt.minute = static_cast<int>(readNumber(2));
            if (dt.minute > 59)
                fail(1851, "minutes must be between 0 and 59");
        } else if (e == "SS") {
            dt.second = static_cast<int>(readNumber(2));
            if (dt.second > 59)
                fail(1852, "seconds must be between 0 and 59");
        } else if (e == "AM" || e == "PM" || e == "A.M." || e == "P.M.") {
            skipBlanks();
            std::string word;
            while (i < text.size()
                   && (std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '.'))
                word += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
            if (word == "AM" || word == "A.M.")
                pm = 0;
            else if (word == "PM" || word == "P.M.")
                pm = 1;
            else
                fail(1855, "AM/A.M. or PM/P.M. required");
        } else if (e == "DY" || e == "DAY") {
            // The weekday name is passed over without being compared with the date; D below
            // likewise discards its digit.
            skipBlanks();
            while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
                ++i;
        } else if (e == "D") {
            readNumber(1);
        }
    }
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size())
        fail(1830, "date format picture ends before converting entire input string");
    // The remainder turns 12 into 0 before the afternoon is added, so 12 AM is hour 0 and 12 PM is
    // hour 12. Without an AM/PM word the hour counts as morning. If HH24 set the hour too, this
    // value replaces it.
    if (hour12 >= 0)
        dt.hour = hour12 % 12 + (pm == 1 ? 12 : 0);
    if (dt.year < 1 || dt.year > 9999)
        fail(1841, "(full) year must be between -4713 and +9999, and not be 0");
    // Waits until here because the month and year that limit the day may follow it in the format,
    // as in DD-MM-YYYY.
    if (dt.day < 1 || dt.day > daysInMonth(dt.year, dt.month))
        fail(1847, "day of month must be between 1 and last day of month");
    return dt;
}

// Resets every field below the unit to its lowest value. The unit may be in either case, an empty
// one means the day, and an unknown one raises ORA-01898.
CivilDateTime truncDate(const CivilDateTime &dt, std::string_view unit)
{
    std::string u;
    for (char c : unit)
        u += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (u.empty() || u == "DD" || u == "DDD" || u == "J")
        return {dt.year, dt.month, dt.day, 0, 0, 0};
    if (u == "MM" || u == "MON" || u == "MONTH")
        return {dt.year, dt.month, 1, 0, 0, 0};
    if (u == "YYYY" || u == "YEAR" || u == "Y" || u == "YY" || u == "YYY" || u == "RR"
        || u == "RRRR")
        return {dt.year, 1, 1, 0, 0, 0};
    if (u == "HH" || u == "HH24" || u == "HH12")
        return {dt.year, dt.month, dt.day, dt.hour, 0, 0};
    if (u == "MI")
        return {dt.year, dt.month, dt.day, dt.hour, dt.minute, 0};
    throw OraError(1898, "too many precision specifiers");
}

CivilDateTime roundDate(const CivilDateTime &dt, std::string_view unit)
{
    // Also checks the unit: an unknown one raises here, so whatever gets past the branches below
    // can only be a year unit.
    CivilDateTime low = truncDate(dt, unit);
    std::string u;
    for (char c : unit)
        u += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    double t = toDayCount(dt);
    // Noon is the halfway point and already rounds up. Going through the day count carries into
    // the next month or year where needed, as it does for hours and minutes.
    if (u.empty() || u == "DD" || u == "DDD" || u == "J")
        return t - toDayCount(low) >= 0.5 ? fromDayCount(toDayCount(low) + 1) : low;
    if (u == "HH" || u == "HH24" || u == "HH12")
        return dt.minute >= 30 ? fromDayCount(toDayCount(low) + 1.0 / 24) : low;
    if (u == "MI")
        return dt.second >= 30 ? fromDayCount(toDayCount(low) + 1.0 / 1440) : low;
    // The 16th is the first day that rounds up, whatever the length of the month; December moves
    // on to January of the next year.
    if (u == "MM" || u == "MON" || u == "MONTH") {
        if (dt.day < 16)
            return low;
        return dt.month == 12 ? CivilDateTime{dt.year + 1, 1, 1, 0, 0, 0}
                              : CivilDateTime{dt.year, dt.month + 1, 1, 0, 0, 0};
    }
    // Years round up from July.
    return dt.month < 7 ? low : CivilDateTime{dt.year + 1, 1, 1, 0, 0, 0};
}

} // namespace erpdb::oracle
