/*
 * Checks that sqlNumber writes a double as a plain literal: a dot for decimals, no exponent and no
 * sign on zero.
 */
#include "shipping/code_checks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SqlNumber, WritesACodeAsANumberLiteral)
{
    // Negative zero has its own case because it equals 0 yet common formatting prints it as "-0".
    const struct {
        const char *name;
        double value;
        const char *expected;
    } cases[] = {
        {"zero", 0, "0"},
        {"negative zero", -0.0, "0"},
        {"whole", 125, "125"},
        {"negative", -3, "-3"},
        {"decimal point, not comma", 12.5, "12.5"},
        // No exponent, which no number literal reader must guess at.
        {"large", 1e20, "100000000000000000000"},
        {"small", 0.0001, "0.0001"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shipping::sqlNumber(c.value), c.expected) << c.name;
}

} // namespace
