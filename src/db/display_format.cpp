/*
 * Formats numbers and date-times as text under format strings. For a number, formatFloat() picks a
 * section by sign, parses it into a NumberPattern, rounds the value to decimal digits and
 * assembles prefix, digits and suffix. Because rounding can turn a value into zero, the section
 * may be chosen again after the digits are known. Date-times are written in one pass over the
 * format. The process-wide settings live in a single store, but the number functions use the
 * settings passed to them.
 */
#include "display_format.h"

#include "datetime.h"
#include "number_text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace erpdb {

namespace {

FormatSettings &settingsStore()
{
    static FormatSettings settings;
    return settings;
}

// Digits shown for a number: 15 significant digits, as a decimal number is
// held, so that 1.005 rounds to 1.01 and not to the binary 1.00.
constexpr int significantDigits = 15;

// |value| as decimal digits rounded half away from zero to `decimals`
// places: the integer part and exactly `decimals` fraction digits.
void decimalDigits(double value, int decimals, std::string &integer, std::string &fraction)
{
    const std::string buffer = decimal::scientific(std::fabs(value), significantDigits - 1);
    // buffer: d.dddddddddddddde[+-]xx
    const std::size_t e = buffer.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e; ++i) {
        if (buffer[i] != '.')
            digits += buffer[i];
    }
    const int exponent = std::atoi(buffer.c_str() + e + 1);
    // Position of the decimal point within digits.
    int point = exponent + 1;
    // A negative point means zeros between the decimal point and the first digit: 0.004 has point
    // -2, so two zeros go in front and the point becomes 0.
    if (point < 0) {
        digits.insert(0, static_cast<std::size_t>(-point), '0');
        point = 0;
    }
    // Pads so that the digit deciding the rounding exists, even for large values or many decimals.
    if (static_cast<int>(digits.size()) < point + decimals + 1)
        digits.append(static_cast<std::size_t>(point + decimals + 1) - digits.size(), '0');
    // Round at point + decimals.
    const std::size_t keep = static_cast<std::size_t>(point + decimals);
    // 1.005 to two places keeps "100"; the next digit is 5, so it becomes "101", read as 1 and 01.
    bool carry = digits[keep] >= '5';
    digits.resize(keep);
    for (std::size_t i = keep; carry && i-- > 0;) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            carry = false;
        }
    }
    // The carry ran through all kept digits: 9.99 to one place turns "99" into "00" and then
    // "100", with the point moved to give 10.0.
    if (carry) {
        digits.insert(0, 1, '1');
        ++point;
    }
    integer = digits.substr(0, static_cast<std::size_t>(point));
    fraction = digits.substr(static_cast<std::size_t>(point));
    const std::size_t first = integer.find_first_not_of('0');
    // The integer part is empty for values below 1, leaving it to the pattern whether a leading
    // zero shows: 0.5 is ".5" under "#.##" and "0.5" under "0.##".
    integer = first == std::string::npos ? std::string() : integer.substr(first);
}

// Splits at semicolons outside quotes. Empty sections are kept, and there is at least one result,
// so callers may use the first unchecked. The views point into format.
std::vector<std::string_view> sections(std::string_view format)
{
    std::vector<std::string_view> result;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            result.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    result.push_back(format.substr(start));
    return result;
}

// The fraction is rounded to maxDecimals and then loses trailing zeros down to minDecimals.
// integerZeros is the least number of integer digits.
struct NumberPattern {
    std::string prefix, suffix;
    int integerZeros = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
    bool hasDigits = false;
};

// Literal text goes to the prefix until a digit place or point appears, then to the suffix.
// "#,##0.00 kg" gives grouping, one integer zero, two fixed decimals and the suffix " kg".
NumberPattern parsePattern(std::string_view section)
{
    NumberPattern p;
    bool inFraction = false;
    bool seenZero = false;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '\'' || c == '"') {
            const std::size_t end = section.find(c, i + 1);
            const std::string_view text = section.substr(
                i + 1, (end == std::string_view::npos ? section.size() : end) - i - 1);
            (p.hasDigits ? p.suffix : p.prefix) += text;
            // The loop's own increment then steps past the closing quote; an unclosed quote takes
            // the rest of the section.
            i = end == std::string_view::npos ? section.size() : end;
        } else if (c == '0' || c == '#') {
            p.hasDigits = true;
            if (inFraction) {
                ++p.maxDecimals;
                // A '0' makes every decimal place up to it mandatory: "0.#0" has a minimum of 2,
                // "0.0#" a minimum of 1.
                if (c == '0')
                    p.minDecimals = p.maxDecimals;
            } else if (c == '0' || seenZero) {
                seenZero = true;
                ++p.integerZeros;
            }
        } else if (c == '.' && !inFraction) {
            inFraction = true;
            p.hasDigits = true;
        } else if (c == ',') {
            p.grouping = true;
        } else {
            (p.hasDigits ? p.suffix : p.prefix) += c;
        }
    }
    return p;
}

std::string group(const std::string &integer, const std::string &separator)
{
    std::string result;
    const std::size_t n = integer.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A separator goes where the digits left are a multiple of three: "1234567" is split
        // before indexes 1 and 4.
        if (i > 0 && (n - i) % 3 == 0)
            result += separator;
        result += integer[i];
    }
    return result;
}

} // namespace

const FormatSettings &formatSettings()
{
    return settingsStore();
}

void setFormatSettings(const FormatSettings &settings)
{
    settingsStore() = settings;
}

std::string formatNumber(double value, const FormatSettings &settings)
{
    std::string text = decimal::general(value, significantDigits);
    // A negative zero is shown without its sign.
    if (text == "-0")
        text = "0";
    if (const std::size_t point = text.find('.'); point != std::string::npos)
        text.replace(point, 1, settings.decimalSeparator);
    return text;
}

std::string formatFloat(double value, std::string_view format, const FormatSettings &settings)
{
    // Infinity and NaN have no digits and exponent for decimalDigits() to take apart.
    if (format.empty() || !std::isfinite(value))
        return formatNumber(value, settings);
    const auto parts = sections(format);
    std::string_view section = parts[0];
    bool minus = false;
    if (value < 0) {
        // A negative section brings its own marks, so no minus is added: -1.5 under "0.00;(0.00)"
        // is "(1.50)". When it is missing or empty, the first section is used with a minus.
        if (parts.size() >= 2 && !parts[1].empty())
            section = parts[1];
        else
            minus = true;
    }
    NumberPattern pattern = parsePattern(section);
    std::string integer, fraction;
    decimalDigits(value, pattern.maxDecimals, integer, fraction);
    const bool zero = integer.empty() && fraction.find_first_not_of('0') == std::string::npos;
    if (zero) {
        // A value that shows as zero takes the zero section and never a sign.
        minus = false;
        // -0.001 under "0.00;(0.00)" rounds to zero, so it returns to the first section and shows
        // "0.00".
        if (value < 0 && parts.size() >= 2)
            pattern = parsePattern(parts[0]);
        if (parts.size() >= 3 && !parts[2].empty())
            pattern = parsePattern(parts[2]);
        // The digits are made again because the new section may have a different number of
        // decimals.
        decimalDigits(0, pattern.maxDecimals, integer, fraction);
    }
    // A section of literals alone shows its text without the number, so "0;-0;'none'" prints none
    // for zero.
    if (!pattern.hasDigits)
        return pattern.prefix + pattern.suffix;
    while (static_cast<int>(fraction.size()) > pattern.minDecimals && fraction.back() == '0')
        fraction.pop_back();
    // Zeros are added before grouping so that they are grouped too: 5 under "0,000" becomes "0005"
    // and then 0,005 with a comma separator.
    if (static_cast<int>(integer.size()) < pattern.integerZeros)
        integer.insert(0, static_cast<std::size_t>(pattern.integerZeros) - integer.size(), '0');
    if (pattern.grouping)
        integer = group(integer, settings.thousandSeparator);
    std::string text = pattern.prefix;
    // The minus goes before the prefix: -5 under "$0" is "-$5".
    if (minus)
        text.insert(0, 1, '-');
    text += integer;
    if (!fraction.empty()) {
        text += settings.decimalSeparator;
        text += fraction;
    }
    text += pattern.suffix;
    return text;
}

// Handles the format in runs of one repeated letter, without regard to case. An 'm' means minutes
// if the last letter code was an hour, otherwise the month: "hh:mm dd.mm.yyyy" gives "14:05
// 09.03.2024".
std::string formatDateTime(const CivilDateTime &dt, std::string_view format)
{
    std::string text;
    char buffer[16];
    auto number = [&](int n, int width) {
        std::snprintf(buffer, sizeof buffer, "%0*d", width, n);
        text += buffer;
    };
    bool afterHour = false;
    for (std::size_t i = 0; i < format.size();) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
        std::size_t run = 1;
        while (i + run < format.size()
               && std::tolower(static_cast<unsigned char>(format[i + run])) == c)
            ++run;
        const int width = run >= 2 ? 2 : 1;
        switch (c) {
        case 'd': number(dt.day, width); break;
        case 'm': number(afterHour ? dt.minute : dt.month, width); break;
        // Three or more letters give the four-digit year, fewer its last two digits.
        case 'y': number(run >= 3 ? dt.year : dt.year % 100, run >= 3 ? 4 : 2); break;
        case 'h': number(dt.hour, width); break;
        case 'n': number(dt.minute, width); break;
        case 's': number(dt.second, width); break;
        case '\'':
        case '"': {
            const std::size_t end = format.find(format[i], i + 1);
            text +=
                format.substr(i + 1, (end == std::string_view::npos ? format.size() : end) - i - 1);
            // The run is reset to cover the quoted text and both quotes, so that its letters are
            // not read as codes.
            run = (end == std::string_view::npos ? format.size() : end + 1) - i;
            break;
        }
        default: text.append(format.substr(i, run)); break;
        }
        // Separators between an hour and its minutes keep the hour in view.
        if (c == 'h')
            afterHour = true;
        else if (std::isalpha(static_cast<unsigned char>(c)))
            afterHour = false;
        i += run;
    }
    return text;
}

// The day count is rounded to whole seconds before its fields are formatted.
std::string formatDateTime(double days, std::string_view format)
{
    return formatDateTime(fromDayCount(days), format);
}

} // namespace erpdb
