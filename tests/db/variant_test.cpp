/*
 * Pins down how Variant turns its values into text, numbers and dates, and when two values are
 * equal. The cases keep apart an empty value, a null and an empty text, which behave differently
 * in conversions.
 */
#include "db/variant.h"

#include "db/datetime.h"

#include <gtest/gtest.h>

using erpdb::Variant;

TEST(Variant, TextForms)
{
    const double noon = erpdb::toDayCount({2026, 12, 15, 12, 0, 0});
    // Whole floats lose their decimals, and a date shows its time only when that is not midnight.
    const struct {
        Variant value;
        const char *text;
    } cases[] = {
        {Variant(), ""},
        {Variant::null(), ""},
        {Variant(42), "42"},
        {Variant(std::int64_t{-7}), "-7"},
        {Variant(12.0), "12"},
        {Variant(0.1), "0.1"},
        {Variant("abc"), "abc"},
        {Variant::fromDateTime(erpdb::toDayCount({2026, 12, 15})), "15/12/2026"},
        {Variant::fromDateTime(noon), "15/12/2026 12:00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.value.toString(), c.text) << erpdb::typeName(c.value.type());
}

TEST(Variant, NumericConversion)
{
    EXPECT_EQ(Variant().toDouble(), 0.0);
    EXPECT_EQ(Variant(" 12.5 ").toDouble(), 12.5);
    // Halves round away from zero; rounding to even would give 2 and -2.
    EXPECT_EQ(Variant(2.5).toInt(), 3);
    EXPECT_EQ(Variant(-2.5).toInt(), -3);
    // Only the empty value counts as zero. A null or an empty text raises an error.
    EXPECT_THROW(Variant::null().toDouble(), erpdb::VariantError);
    EXPECT_THROW(Variant("12a").toDouble(), erpdb::VariantError);
    EXPECT_THROW(Variant("").toDouble(), erpdb::VariantError);
}

TEST(Variant, DateConversion)
{
    const double day = erpdb::toDayCount({2026, 12, 15});
    EXPECT_EQ(Variant("15/12/2026").toDateTime(), day);
    EXPECT_EQ(Variant("2026-12-15 00:00:00").toDateTime(), day);
    EXPECT_EQ(Variant::fromDateTime(day).toDateTime(), day);
    // A day that February does not have is refused, not carried over into March.
    EXPECT_THROW(Variant("31/02/2026").toDateTime(), erpdb::VariantError);
}

TEST(Variant, KeepsTypeAndCompares)
{
    EXPECT_EQ(Variant(1).type(), Variant::Type::Integer);
    EXPECT_EQ(Variant(1.0).type(), Variant::Type::Float);
    // The type is part of the comparison, so equal numbers of different types differ.
    EXPECT_NE(Variant(1), Variant(1.0));
    EXPECT_EQ(Variant::null(), Variant::null());
    EXPECT_NE(Variant(), Variant::null());
    EXPECT_EQ(Variant::fromBytes({1, 2}).bytes().size(), 2u);
    EXPECT_THROW(Variant("x").bytes(), erpdb::VariantError);
}
