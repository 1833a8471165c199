/*
 * Stores a value as one alternative of a std::variant and converts it on request. type() reads the
 * alternative's index and the conversions switch on it, so the order of Storage and of Type must
 * agree. Texts go through parseNumber and parseDate, which answer nothing for a text they refuse;
 * the public methods turn that into a VariantError through cannotConvert. Conversions leave the
 * stored value unchanged.
 */
#include "variant.h"

#include "datetime.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace erpdb {

namespace {

std::string shortestNumber(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so result.ptr marks where the text ends.
    return std::string(buffer, result.ptr);
}

std::string dateText(double days)
{
    const CivilDateTime dt = fromDayCount(days);
    char buffer[32];
    // Decided on the whole seconds of the split time: 1.5 gives 31/12/1899 12:00:00, while 1.0
    // gives the date alone.
    if (dt.hour == 0 && dt.minute == 0 && dt.second == 0)
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", dt.day, dt.month, dt.year);
    else
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", dt.day, dt.month,
                      dt.year, dt.hour, dt.minute, dt.second);
    return buffer;
}

[[noreturn]] void cannotConvert(Variant::Type from, const char *to)
{
    throw VariantError(std::string("Could not convert variant of type (") + typeName(from)
                       + ") into type (" + to + ")");
}

std::optional<double> parseNumber(const std::string &text)
{
    std::size_t begin = text.find_first_not_of(' ');
    std::size_t end = text.find_last_not_of(' ');
    // An empty or all-blank text has no first non-blank, so it is refused before the offsets are
    // used.
    if (begin == std::string::npos)
        return std::nullopt;
    const char *first = text.data() + begin;
    const char *last = text.data() + end + 1;
    // from_chars accepts a leading minus but no plus.
    if (*first == '+')
        ++first;
    double value = 0;
    const auto result = std::from_chars(first, last, value);
    // The whole text must be consumed: "12 kg" stops at the blank and "1,5" at the comma, so both
    // are refused.
    if (result.ec != std::errc() || result.ptr != last)
        return std::nullopt;
    return value;
}

std::optional<double> parseDate(const std::string &text)
{
    if (auto iso = parseIsoText(text))
        return toDayCount(*iso);
    int d = 0, m = 0, y = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    const int n =
        std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%c", &d, &m, &y, &h, &mi, &s, &tail);
    // Either the date alone (3 fields) or the date with a full time (6) is taken; "05/03/2024
    // 14:30" gives 5 and is refused, as is a character after the seconds, which makes 7.
    if ((n == 3 || n == 6) && isValidDate(y, m, d) && h < 24 && mi < 60 && s < 60)
        return toDayCount({y, m, d, h, mi, s});
    return std::nullopt;
}

} // namespace

const char *typeName(Variant::Type type)
{
    switch (type) {
    case Variant::Type::Empty: return "Empty";
    case Variant::Type::Null: return "Null";
    case Variant::Type::Integer: return "Int64";
    case Variant::Type::Float: return "Double";
    case Variant::Type::DateTime: return "Date";
    case Variant::Type::String: return "String";
    case Variant::Type::Bytes: return "Array Byte";
    }
    return "Unknown";
}

// Set in place: moving a whole Storage in makes GCC at -O1 see the empty
// alternatives as read uninitialized (a false -Wmaybe-uninitialized).
Variant Variant::null()
{
    Variant value;
    value.m_value.emplace<NullTag>();
    return value;
}

Variant Variant::fromDateTime(double days)
{
    Variant value;
    value.m_value.emplace<DateTimeValue>(DateTimeValue{days});
    return value;
}

Variant Variant::fromBytes(std::vector<std::uint8_t> bytes)
{
    return Variant(Storage(std::move(bytes)));
}

Variant::Type Variant::type() const
{
    return static_cast<Type>(m_value.index());
}

std::string Variant::toString() const
{
    switch (type()) {
    case Type::Empty:
    case Type::Null: return {};
    case Type::Integer: return std::to_string(std::get<std::int64_t>(m_value));
    case Type::Float: return shortestNumber(std::get<double>(m_value));
    case Type::DateTime: return dateText(std::get<DateTimeValue>(m_value).days);
    case Type::String: return std::get<std::string>(m_value);
    case Type::Bytes: {
        const Bytes &b = std::get<Bytes>(m_value);
        return std::string(b.begin(), b.end());
    }
    }
    return {};
}

double Variant::toDouble() const
{
    switch (type()) {
    case Type::Empty: return 0;
    case Type::Integer: return static_cast<double>(std::get<std::int64_t>(m_value));
    case Type::Float: return std::get<double>(m_value);
    case Type::DateTime: return std::get<DateTimeValue>(m_value).days;
    case Type::String:
        if (auto value = parseNumber(std::get<std::string>(m_value)))
            return *value;
        break;
    case Type::Null:
    case Type::Bytes: break;
    }
    // Reached by Null, Bytes and a text that is no number; cannotConvert never returns, so no
    // value is needed after it.
    cannotConvert(type(), "Double");
}

std::int64_t Variant::toInt() const
{
    // Integers skip the double, which cannot hold every value above 2^53: 9007199254740993 would
    // come back as 9007199254740992.
    if (type() == Type::Integer)
        return std::get<std::int64_t>(m_value);
    return static_cast<std::int64_t>(std::llround(toDouble()));
}

double Variant::toDateTime() const
{
    switch (type()) {
    case Type::DateTime: return std::get<DateTimeValue>(m_value).days;
    case Type::Integer:
    case Type::Float: return toDouble();
    case Type::String:
        if (auto value = parseDate(std::get<std::string>(m_value)))
            return *value;
        break;
    default: break;
    }
    cannotConvert(type(), "Date");
}

const std::vector<std::uint8_t> &Variant::bytes() const
{
    if (type() != Type::Bytes)
        cannotConvert(type(), "Array Byte");
    return std::get<Bytes>(m_value);
}

} // namespace erpdb
