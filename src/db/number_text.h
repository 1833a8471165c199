// Numbers to and from text with '.' as the decimal point, whatever locale
// the process runs under. The C library's printf/strtod family follow
// LC_NUMERIC, which a Qt application takes from the environment: under a
// locale with a decimal comma they write "1,5" and stop reading at ".".
// These do not; the user's separators are applied later, by the display
// formats alone.
#pragma once

#include <charconv>
#include <clocale>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include <locale.h>
#include <stdlib.h>

namespace erpdb::decimal {

namespace detail {

inline std::string toChars(double value, std::chars_format format, int precision)
{
    // The fixed form of the largest double has 309 digits before the point.
    std::string buffer(static_cast<std::size_t>(precision > 0 ? precision : 0) + 340, '\0');
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    buffer.resize(result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - buffer.data())
                                           : 0);
    return buffer;
}

} // namespace detail

// As printf's "%.*e": one digit, the point, `fractionDigits` digits, "e+NN".
inline std::string scientific(double value, int fractionDigits)
{
    return detail::toChars(value, std::chars_format::scientific, fractionDigits);
}

// As printf's "%.*g": at most `significantDigits`, no trailing zeros.
inline std::string general(double value, int significantDigits)
{
    return detail::toChars(value, std::chars_format::general, significantDigits);
}

// As printf's "%.*f".
inline std::string fixed(double value, int decimals)
{
    return detail::toChars(value, std::chars_format::fixed, decimals);
}

// The shortest text that reads back as the same double.
inline std::string shortest(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A whole text as a decimal number: an optional '-' or '+', digits with an
// optional '.', an optional exponent. A magnitude beyond the double's range
// reads as an infinity, one below it as zero (as strtod reads them); any
// other text, blanks included, is no number.
inline std::optional<double> parse(std::string_view text)
{
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
            return std::nullopt;
    }
    double value = 0;
    const char *end = digits.data() + digits.size();
    const auto result = std::from_chars(digits.data(), end, value);
    if (result.ptr != end || digits.empty())
        return std::nullopt;
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone; strtod in the C locale tells an
        // overflow from an underflow.
        static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
        const std::string copy(digits);
        return ::strtod_l(copy.c_str(), nullptr, cLocale);
    }
    if (result.ec != std::errc())
        return std::nullopt;
    return value;
}

} // namespace erpdb::decimal
