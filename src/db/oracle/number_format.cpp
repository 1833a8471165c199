/*
 * Converts between doubles and Oracle's number text, and rounds in decimal. Rounding turns the
 * value into 15 decimal digits, cuts and carries on those digits, and parses the result back, so a
 * half is judged on the digits a user sees and not on the binary fraction. TO_CHAR without a
 * format goes through the same 15-digit precision, and the version with a format rounds first and
 * then lays the digits out over the model. The functions share no state. Text that is no number
 * gives an empty result, while a bad format model raises an error.
 */
#include "number_format.h"

#include "db/number_text.h"
#include "db/ora_error.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace erpdb::oracle {

namespace {

// value as sign, 15 significant digits and the count of digits before the
// decimal point (which may be zero or negative).
struct Decimal {
    bool negative = false;
    std::string digits; // 15 digits, no leading zero unless the value is 0
    // The value is 0.digits times ten to this power: 12.5 has digits 125 and zeros with point 2,
    // and 0.05 has digits 5 and zeros with point -1.
    int point = 1;
};

Decimal toDecimal(double value)
{
    Decimal d;
    // One digit before the point and 14 after it make the 15.
    const std::string text = decimal::scientific(value, 14);
    const char *p = text.c_str();
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; *p && *p != 'e'; ++p)
        if (std::isdigit(static_cast<unsigned char>(*p)))
            d.digits += *p;
    int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    // Scientific form has one digit before the point and Decimal has none, hence the extra one:
    // 1.25e1 is 0.125e2.
    d.point = exponent + 1;
    return d;
}

double fromDecimal(const Decimal &d)
{
    // A cut can leave no digits at all, which means zero.
    if (d.digits.empty())
        return 0.0;
    const std::string text = (d.negative ? "-0." : "0.") + d.digits + "e" + std::to_string(d.point);
    return decimal::parse(text).value_or(0.0);
}

double cutDecimal(double value, int places, bool round)
{
    if (!std::isfinite(value) || value == 0)
        return value;
    Decimal d = toDecimal(value);
    // The number of leading digits that stay. For 1.005 at 2 places, point 1 gives keep 3: the
    // digits are 1005 and zeros, the fourth is a 5, so 100 becomes 101 and the result is 1.01.
    // Negative places cut left of the point: 1250 at -2 keeps 2 digits and rounds to 1300.
    long keep = static_cast<long>(d.point) + places;
    // Nothing to cut, but the value still comes back from its 15 digits, without binary noise.
    if (keep >= static_cast<long>(d.digits.size()))
        return fromDecimal(d);
    // The cut lies at least one place left of the first digit, so even rounding gives zero: 0.004
    // at 1 place has keep -1. With keep 0 the first digit still decides, and 0.06 at 1 place
    // becomes 0.1.
    if (keep < 0)
        return 0.0;
    bool up = round && d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        // Carries leftward through nines. 9.99 at 1 place keeps 99, which turns into 00; the 1 put
        // in front and the larger point then make it 10.
        int i = static_cast<int>(keep) - 1;
        for (; i >= 0; --i) {
            if (d.digits[static_cast<std::size_t>(i)] == '9') {
                d.digits[static_cast<std::size_t>(i)] = '0';
            } else {
                ++d.digits[static_cast<std::size_t>(i)];
                break;
            }
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    double result = fromDecimal(d);
    return result == 0 ? 0.0 : result;
}

} // namespace

std::optional<double> parseOracleNumber(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    std::string_view s = text.substr(b, e - b);
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            ++digits;
        }
    }
    // Digits on either side of the point count together, so "5." and ".5" are numbers while "."
    // and "+" are not.
    if (digits == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        std::size_t expDigits = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            ++j;
            ++expDigits;
        }
        // An exponent mark without digits makes the whole text invalid; tokenize instead ends the
        // number before it.
        if (expDigits == 0)
            return std::nullopt;
        i = j;
    }
    // The whole trimmed text must be used up, so "12 3" and "1,5" are refused. Words such as "inf"
    // were already turned away for want of digits, and parse sees only plain decimal forms.
    if (i != s.size())
        return std::nullopt;
    return decimal::parse(s);
}

double normalizeNumber(double value)
{
    if (!std::isfinite(value) || value == 0)
        return value;
    // For example 0.1 + 0.2, which is 0.30000000000000004 as a double, becomes 0.3.
    return decimal::parse(decimal::general(value, 15)).value_or(value);
}

long wholeArgument(double value, long bound)
{
    const double whole = std::trunc(value);
    // NaN must be caught first: it compares false with both bounds and would reach the cast.
    if (std::isnan(whole))
        return 0;
    // The bounds are compared as doubles before the cast, which also catches the infinities. In
    // range, -2.7 gives -2.
    if (whole >= static_cast<double>(bound))
        return bound;
    if (whole <= -static_cast<double>(bound))
        return -bound;
    return static_cast<long>(whole);
}

double roundDecimal(double value, int places)
{
    return cutDecimal(value, places, true);
}

double truncDecimal(double value, int places)
{
    return cutDecimal(value, places, false);
}

std::string formatOracleNumber(double value)
{
    // Also catches minus zero, which would otherwise keep its sign.
    if (value == 0)
        return "0";
    double v = normalizeNumber(value);
    // Whole numbers of up to 15 digits are written out in full; from 1e15 on the general form
    // below decides.
    if (std::fabs(v) < 1e15 && v == std::trunc(v))
        return decimal::fixed(v, 0);
    std::string s = decimal::general(v, 15);
    if (s.find('e') != std::string::npos) {
        // Very large or small: Oracle's scientific form, e.g. 1.5E+20.
        std::size_t e = s.find('e');
        std::string mantissa = s.substr(0, e);
        int exponent = std::atoi(s.c_str() + e + 1);
        char expBuf[16];
        // At least two exponent digits and always a sign, so 1.5e-7 becomes 1.5E-07.
        std::snprintf(expBuf, sizeof expBuf, "E%c%02d", exponent < 0 ? '-' : '+',
                      std::abs(exponent));
        return mantissa + expBuf;
    }
    // Oracle drops the zero before the decimal point.
    if (s.rfind("0.", 0) == 0)
        s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0)
        s.erase(1, 1);
    return s;
}

std::string formatSqlNumber(double value)
{
    // Below this limit every whole double is an exact integer, so no digit is lost. Other values
    // get 17 significant digits, enough to read back the same double.
    if (std::fabs(value) < 9e15 && value == std::trunc(value))
        return decimal::fixed(value, 0);
    return decimal::general(value, 17);
}

std::string formatNumberWith(double value, std::string_view format)
{
    // Read the model.
    bool fm = false, signLeading = false, signTrailing = false, minusTrailing = false;
    std::string intPart, fracPart; // the elements: '9', '0', ','
    bool seenPoint = false;
    std::string f(format);
    // Model letters count in either case, so fm990 is FM990.
    for (char &c : f)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::size_t i = 0;
    auto bad = [&]() -> std::string { throw OraError(1481, "invalid number format model"); };
    if (f.rfind("FM", 0) == 0) {
        fm = true;
        i = 2;
    }
    if (i < f.size() && f[i] == 'S') {
        signLeading = true;
        ++i;
    }
    for (; i < f.size(); ++i) {
        char c = f[i];
        if (c == '9' || c == '0') {
            (seenPoint ? fracPart : intPart) += c;
        } else if (c == ',' || c == 'G') {
            // A separator needs a digit element before it and can't follow the point.
            if (seenPoint || intPart.empty())
                bad();
            intPart += ',';
        } else if (c == '.' || c == 'D') {
            if (seenPoint)
                bad();
            seenPoint = true;
        } else if (c == 'S' && i + 1 == f.size() && !signLeading) {
            signTrailing = true;
        } else if (f.compare(i, 2, "MI") == 0 && i + 2 == f.size() && !signLeading) {
            // MI, like a trailing S, must end the model and can't join a leading S. The extra step
            // passes over its second letter.
            minusTrailing = true;
            ++i;
        } else {
            bad();
        }
    }
    if (intPart.empty() && fracPart.empty())
        bad();
    int fracDigits = static_cast<int>(fracPart.size());
    // Rounding the absolute value sends halves away from zero for both signs. The sign is settled
    // afterwards, so -0.004 with 9.99 is a plain zero without a minus.
    double rounded = roundDecimal(std::fabs(value), fracDigits);
    bool negative = value < 0 && rounded != 0;

    std::string text = decimal::fixed(rounded, fracDigits);
    std::size_t dot = text.find('.');
    std::string intDigits = text.substr(0, dot);
    std::string fracText = dot == std::string::npos ? "" : text.substr(dot + 1);
    // A zero before the point is not a digit to print when there are decimals: 0.5 with 9.9 shows
    // .5, and a 0 element, as in 0.9, brings the zero back.
    if (intDigits == "0")
        intDigits = fracDigits > 0 ? "" : "0";

    std::size_t digitSlots = 0;
    for (char c : intPart)
        if (c != ',')
            ++digitSlots;
    std::size_t width = intPart.size() + (seenPoint ? 1 : 0) + fracPart.size();
    bool hasSignSlot = !(signLeading || signTrailing || minusTrailing);
    // Too many digits fill the field with '#', one more than the model's width for the sign: 1234
    // with 999 gives ####.
    if (intDigits.size() > digitSlots)
        return std::string(width + 1, '#');

    // Integer part, right to left: digits, then zeros from the leftmost 0
    // element on, blanks elsewhere; a group separator only between digits.
    std::size_t firstZero = intPart.find('0');
    std::string out(intPart.size(), ' ');
    std::size_t used = 0;
    bool printedLeft = false;
    // The test before the decrement lets the unsigned index stop after 0. For 1234 with 99,999 the
    // digits 4, 3, 2 are placed, the separator is kept, then 1, and the last element stays blank.
    for (std::size_t k = intPart.size(); k-- > 0;) {
        char element = intPart[k];
        if (element == ',') {
            out[k] = ',';
            continue;
        }
        if (used < intDigits.size()) {
            out[k] = intDigits[intDigits.size() - 1 - used];
            ++used;
        } else if (firstZero != std::string::npos && k >= firstZero) {
            out[k] = '0';
        } else {
            out[k] = ' ';
        }
    }
    // A separator with nothing printed to its left becomes a blank.
    printedLeft = false;
    for (char &c : out) {
        if (c == ',' && !printedLeft)
            c = ' ';
        else if (c != ' ' && c != ',')
            printedLeft = true;
    }
    std::string number = out;
    if (seenPoint)
        number += "." + fracText;
    if (fm) {
        // Fill mode: no padding blanks, no trailing zeros from 9 elements.
        std::size_t keep = fracText.size();
        // Stops at the first digit that isn't zero or at a 0 element. FM9.99 turns 1.50 into 1.5
        // and 2.00 into "2.", the point staying.
        while (keep > 0 && fracPart[keep - 1] == '9' && fracText[keep - 1] == '0')
            --keep;
        if (seenPoint)
            number = out + "." + fracText.substr(0, keep);
        std::size_t b = number.find_first_not_of(' ');
        number = b == std::string::npos ? "" : number.substr(b);
    }
    if (signLeading || signTrailing) {
        std::string sign = negative ? "-" : "+";
        if (signLeading) {
            // The sign goes after the padding, directly before the number: 5 with S999 gives two
            // blanks and +5.
            std::size_t b = number.find_first_not_of(' ');
            if (b == std::string::npos)
                b = number.size();
            return number.substr(0, b) + sign + number.substr(b);
        }
        return number + sign;
    }
    // MI leaves a blank for a value that isn't negative, to keep the width, unless FM drops it.
    if (minusTrailing)
        return number + (negative ? "-" : (fm ? "" : " "));
    if (!hasSignSlot)
        return number;
    if (fm)
        return (negative ? "-" : "") + number;
    // The sign slot: '-' just left of the first printed character.
    std::string withSlot = " " + number;
    if (negative) {
        // The added blank means the first printed character is never at index 0, so there is room
        // for the minus: -12 with 999 becomes one blank and -12.
        std::size_t b = withSlot.find_first_not_of(' ');
        if (b == std::string::npos)
            b = withSlot.size();
        withSlot[b - 1] = '-';
    }
    return withSlot;
}

} // namespace erpdb::oracle
