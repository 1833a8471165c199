/*
 * Converts values between Variant and the forms PostgreSQL exchanges. On the way out toWire picks
 * a type, a text or raw bytes, and a null flag; on the way back fromWire chooses a parser by the
 * column's type OID. A parser that cannot read its whole input returns the text unchanged as a
 * String, so no value is lost or cut short. sqlTypeOf sorts the same OIDs into the broader column
 * types. The functions share no state, and the order of calls does not matter.
 */
#include "pg_values.h"

#include "db/datetime.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace erpdb::postgresql {

namespace {

// The server's type OIDs this layer reads or sends (pg_type.dat).
enum : Oid {
    boolOid = 16,
    byteaOid = 17,
    charOid = 18,
    nameOid = 19,
    int8Oid = 20,
    int2Oid = 21,
    int4Oid = 23,
    textOid = 25,
    oidOid = 26,
    float4Oid = 700,
    float8Oid = 701,
    bpcharOid = 1042,
    varcharOid = 1043,
    dateOid = 1082,
    timestampOid = 1114,
    timestamptzOid = 1184,
    numericOid = 1700,
};

std::string numberText(double value)
{
    // Handled before to_chars, which would write these values as "nan" and "inf".
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    // The shortest text that reads back as the same double: 0.1 is sent as
    // "0.1", so the server holds the decimal the user typed.
    char buffer[64];
    // to_chars writes no terminating zero, so the string is built from the range it filled. The
    // shortest form of a double fits well within 64 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Lets the caller tell a bad digit from a real 0.
    return -1;
}

// bytea's text output: "\x" and two hex digits a byte.
Variant bytesFromHex(std::string_view text)
{
    // The even length also guarantees that text[i + 1] exists in the loop below.
    if (text.size() < 2 || text[0] != '\\' || text[1] != 'x' || text.size() % 2 != 0)
        return Variant(std::string(text));
    std::vector<std::uint8_t> bytes;
    bytes.reserve((text.size() - 2) / 2);
    for (std::size_t i = 2; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return Variant(std::string(text));
        // "\x4f" gives 4 and 15, so one byte of 4 * 16 + 15 = 79.
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return Variant::fromBytes(std::move(bytes));
}

Variant integer(std::string_view text)
{
    std::int64_t n = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
    // Both tests are needed: from_chars stops without error at the first character it cannot use,
    // so "12a" would otherwise pass as 12. A number too large for 64 bits fails the first test.
    if (r.ec == std::errc() && r.ptr == text.data() + text.size())
        return Variant(n);
    return Variant(std::string(text));
}

Variant real(std::string_view text)
{
    double x = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), x);
    // A value outside the range of a double, such as "1e400", fails here and is kept as text.
    if (r.ec == std::errc() && r.ptr == text.data() + text.size())
        return Variant(x);
    if (text == "NaN")
        return Variant(std::numeric_limits<double>::quiet_NaN());
    return Variant(std::string(text));
}

Variant numeric(std::string_view text)
{
    // Integral values that fit stay exact as integers; the rest is the
    // nearest double.
    if (text.find_first_of(".eE") == std::string_view::npos) {
        std::int64_t n = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
        if (r.ec == std::errc() && r.ptr == text.data() + text.size())
            return Variant(n);
    }
    return real(text);
}

// ISO output ("2024-01-31 10:20:30", with ".123456" and a zone for some
// types): the second's fraction is kept, the zone is the session's own.
Variant dateTime(std::string_view text)
{
    // The first 19 characters hold the date and the time down to the second; a plain date has 10,
    // and substr takes what there is.
    auto days = isoTextDayCount(text.substr(0, 19));
    if (!days)
        return Variant(std::string(text)); // infinity, BC dates: as the server wrote them
    if (text.size() > 20 && text[19] == '.') {
        std::size_t end = 20;
        // Stops at the zone, so for "10:20:30.5+02" only ".5" is read.
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        double fraction = 0;
        // Parsing starts at the point itself, so the digits come out directly as a part of a
        // second. The count is in days, hence the division by the 86400 seconds of a day: half a
        // second adds about 0.0000058.
        std::from_chars(text.data() + 19, text.data() + end, fraction);
        *days += fraction / 86400.0;
    }
    return Variant::fromDateTime(*days);
}

} // namespace

WireValue toWire(const Variant &value)
{
    // A fresh WireValue is already an untyped NULL; the cases that assign nothing leave it so.
    WireValue wire;
    switch (value.type()) {
    case Variant::Type::Empty:
    case Variant::Type::Null: break;
    case Variant::Type::Integer:
        // The same type as for Float below, so a parameter that alternates between the two keeps
        // one prepared form.
        wire = {numericOid, std::to_string(value.toInt()), false, false};
        break;
    case Variant::Type::Float:
        wire = {numericOid, numberText(value.toDouble()), false, false};
        break;
    case Variant::Type::DateTime:
        wire = {timestampOid, toIsoText(fromDayCount(value.toDateTime())), false, false};
        break;
    case Variant::Type::String: {
        std::string text = value.toString();
        if (!text.empty())
            wire = {0, std::move(text), false, false};
        break;
    }
    case Variant::Type::Bytes: {
        const auto &bytes = value.bytes();
        if (!bytes.empty())
            wire = {byteaOid, std::string(bytes.begin(), bytes.end()), false, true};
        break;
    }
    }
    return wire;
}

Variant fromWire(Oid type, std::string_view text)
{
    if (text.empty())
        return Variant::null();
    switch (type) {
    case int2Oid:
    case int4Oid:
    case int8Oid:
    case oidOid: return integer(text);
    case numericOid: return numeric(text);
    case float4Oid:
    case float8Oid: return real(text);
    // The server writes booleans as "t" and "f".
    case boolOid: return Variant(text == "t" ? 1 : 0);
    case dateOid:
    case timestampOid:
    case timestamptzOid: return dateTime(text);
    case byteaOid: return bytesFromHex(text);
    default: return Variant(std::string(text));
    }
}

SqlType sqlTypeOf(Oid type)
{
    switch (type) {
    case int2Oid:
    case int4Oid:
    case int8Oid:
    case oidOid:
    case numericOid:
    case float4Oid:
    case float8Oid:
    case boolOid: return SqlType::Number;
    case dateOid:
    case timestampOid:
    case timestamptzOid: return SqlType::Date;
    case byteaOid: return SqlType::Blob;
    case textOid:
    case varcharOid:
    case bpcharOid:
    case charOid:
    case nameOid: return SqlType::Text;
    // Types such as uuid or interval end here; fromWire still delivers their values as text.
    default: return SqlType::Unknown;
    }
}

} // namespace erpdb::postgresql
