#pragma once

#include "erpdb_export.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace erpdb {

// Raised when a variant cannot be read as the type asked for.
class ERPDB_EXPORT VariantError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value whose type varies: what fields, parameters and lookups hand out.
// Empty is "never assigned"; Null is the database's NULL.
class ERPDB_EXPORT Variant {
public:
    enum class Type { Empty, Null, Integer, Float, DateTime, String, Bytes };

    Variant() = default;
    Variant(int value) : m_value(static_cast<std::int64_t>(value)) {}
    Variant(std::int64_t value) : m_value(value) {}
    Variant(double value) : m_value(value) {}
    Variant(std::string value) : m_value(std::move(value)) {}
    Variant(const char *value) : m_value(std::string(value)) {}

    static Variant null();
    // A date and time as a day count from 1899-12-30, the time as the fraction.
    static Variant fromDateTime(double days);
    static Variant fromBytes(std::vector<std::uint8_t> bytes);

    Type type() const;
    bool isEmpty() const { return type() == Type::Empty; }
    bool isNull() const { return type() == Type::Null; }
    bool isNumeric() const { return type() == Type::Integer || type() == Type::Float; }

    // Text form: "" for empty and null, decimal integers, numbers in their
    // shortest round-trip form with '.', dates as "dd/mm/yyyy" followed by
    // " hh:nn:ss" when the time is not midnight, bytes as they are.
    std::string toString() const;
    // Numeric conversion: empty is 0; null and texts that are no number raise
    // VariantError; a date gives its day count.
    double toDouble() const;
    // As toDouble, rounded half away from zero.
    std::int64_t toInt() const;
    // Day count of a date; numbers are taken as day counts; "dd/mm/yyyy" and
    // ISO texts are parsed. Anything else raises VariantError.
    double toDateTime() const;
    const std::vector<std::uint8_t> &bytes() const;

    bool operator==(const Variant &other) const { return m_value == other.m_value; }

private:
    struct EmptyTag {
        bool operator==(const EmptyTag &) const = default;
    };
    struct NullTag {
        bool operator==(const NullTag &) const = default;
    };
    struct DateTimeValue {
        double days;
        bool operator==(const DateTimeValue &) const = default;
    };
    using Bytes = std::vector<std::uint8_t>;
    using Storage =
        std::variant<EmptyTag, NullTag, std::int64_t, double, DateTimeValue, std::string, Bytes>;

    explicit Variant(Storage storage) : m_value(std::move(storage)) {}

    Storage m_value;
};

ERPDB_EXPORT const char *typeName(Variant::Type type);

} // namespace erpdb
