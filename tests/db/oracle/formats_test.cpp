// Oracle's number and date format models, tested directly.
#include "db/ora_error.h"
#include "db/oracle/date_format.h"
#include "db/oracle/number_format.h"

#include <gtest/gtest.h>

namespace erpdb::oracle {
namespace {

// The expected texts include the padding, since the width of a result comes from the format model
// and not from the value.
TEST(NumberFormat, Models)
{
    struct Row {
        double value;
        const char *format;
        const char *expected;
    };
    // The model "09" has two digit places plus one for the sign, so 5 gives " 05" and -5 gives
    // "-05". 123 needs three digits and becomes "###", which fills the same three places. S writes
    // a plus sign too, MI puts the sign place at the end, and FM drops the padding but keeps the
    // zero that a 0 place demands, as in "-07".
    const Row rows[] = {
        {5, "09", " 05"},
        {-5, "09", "-05"},
        {0, "9999", "    0"},
        {0, "0000", " 0000"},
        {12, "999999", "     12"},
        {-12, "999999", "    -12"},
        {123, "09", "###"},
        {99.5, "99", "###"}, // rounds to 100, one digit too many
        {1234567, "9,999,999", " 1,234,567"},
        {1234, "9,999,999", "     1,234"}, // separators left of the digits are blanks
        {1.5, "9.99", " 1.50"},
        {-0.5, "9.99", " -.50"},
        {0.5, "0.99", " 0.50"},
        {1.005, "9.99", " 1.01"}, // decimal rounding, not binary
        {5, "S09", "+05"},
        {-5, "S09", "-05"},
        {5, "09MI", "05 "},
        {-5, "09MI", "05-"},
        {12, "FM999999", "12"},
        {1.5, "FM9.99", "1.5"},
        {-7, "FM09", "-07"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(formatNumberWith(r.value, r.format), r.expected)
            << r.value << " with " << r.format;
    // A letter that is no format element, a second decimal point, or a group separator after the
    // decimal point must raise an error and not give partial text.
    for (const char *bad : {"", "X9", "9.9.9", ".,9"})
        EXPECT_THROW(formatNumberWith(1, bad), OraError) << bad;
}

TEST(NumberFormat, TextAndRounding)
{
    EXPECT_EQ(formatOracleNumber(0.5), ".5");
    EXPECT_EQ(formatOracleNumber(-0.25), "-.25");
    // The double sum is 0.30000000000000004, so the text must be cut to fewer significant digits
    // than a double can show.
    EXPECT_EQ(formatOracleNumber(0.1 + 0.2), ".3");
    EXPECT_EQ(formatOracleNumber(1e20), "1E+20");
    // The double nearest 2.675 lies slightly below it, so rounding the binary value would give
    // 2.67. Halves go away from zero, as -2.5 to -3 below shows.
    EXPECT_EQ(roundDecimal(2.675, 2), 2.68);
    EXPECT_EQ(roundDecimal(-2.5, 0), -3);
    EXPECT_EQ(roundDecimal(9.995, 2), 10);
    // Truncation goes towards zero: rounding down would give -2.0 here.
    EXPECT_EQ(truncDecimal(-1.999, 1), -1.9);
    EXPECT_EQ(parseOracleNumber(" 12.5 "), 12.5);
    EXPECT_EQ(parseOracleNumber("-.5"), -0.5);
    for (const char *bad : {"", "1,5", "12a", ".", "1e"})
        EXPECT_FALSE(parseOracleNumber(bad)) << bad;
}

TEST(DateFormat, FormatElements)
{
    // A Sunday, and day 31 + 28 + 2 = 61 of the year, which the "DY DDD" row relies on.
    const CivilDateTime dt{2025, 3, 2, 14, 5, 9};
    struct Row {
        const char *format;
        const char *expected;
    };
    // The case of the element sets the case of the name (MON, Mon), and Month is padded to nine
    // characters unless FM precedes it.
    const Row rows[] = {
        {"DD/MM/YYYY", "02/03/2025"}, {"DDMMYY", "020325"},           {"HH24:MI:SS", "14:05:09"},
        {"DD-MON-RR", "02-MAR-25"},   {"dd-Mon-yyyy", "02-Mar-2025"}, {"Month", "March    "},
        {"FMMonth", "March"},         {"HH:MI AM", "02:05 PM"},       {"DY DDD", "SUN 061"},
        {"YYYY\"-\"MM", "2025-03"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(formatDate(dt, r.format), r.expected) << r.format;
    EXPECT_THROW(formatDate(dt, "DD/QQ"), OraError);
}

TEST(DateFormat, Parsing)
{
    const CivilDateTime now{2025, 6, 15, 10, 0, 0};
    struct Row {
        const char *text;
        const char *format;
        CivilDateTime expected;
    };
    // Time fields the text lacks become zero, not the 10:00 of now: "01/02/2024" ends before
    // HH24:MI:SS and is still accepted.
    const Row rows[] = {
        {"25/12/2024", "DD/MM/YYYY", {2024, 12, 25, 0, 0, 0}},
        {"25-DEC-24", "DD-MON-RR", {2024, 12, 25, 0, 0, 0}},
        {"25-DEC-75", "DD-MON-RR", {1975, 12, 25, 0, 0, 0}}, // RR: the nearest century
        {"25-dec-2024", "DD-MON-RR", {2024, 12, 25, 0, 0, 0}},
        {"02-MAR-25", "DD/MM/YYYY", {25, 3, 2, 0, 0, 0}},  // MM takes a month name
        {"01022024", "DD/MM/YYYY", {2024, 2, 1, 0, 0, 0}}, // separators may be left out
        {"01/02/2024", "DD/MM/YYYY HH24:MI:SS", {2024, 2, 1, 0, 0, 0}},
        {"01/02/2024 23:59:59", "DD/MM/YYYY HH24:MI:SS", {2024, 2, 1, 23, 59, 59}},
        {"03", "MM", {2025, 3, 1, 0, 0, 0}}, // year of now, first day
    };
    for (const Row &r : rows)
        EXPECT_EQ(parseDate(r.text, r.format, now), r.expected) << r.text << " / " << r.format;

    struct Bad {
        const char *text;
        const char *format;
        int code;
    };
    const Bad bad[] = {
        {"31/02/2025", "DD/MM/YYYY", 1847},
        {"01/13/2025", "DD/MM/YYYY", 1843},
        {"ab/01/2025", "DD/MM/YYYY", 1858},
        {"01/01/2025 x", "DD/MM/YYYY", 1830},
        {"01x01", "DD\"-\"MM", 1861},
        {"25/12/2024", "DD-MON-RR", 1843},
        {"01/01/2025 24:00", "DD/MM/YYYY HH24:MI", 1850},
    };
    // The error number has to be read from the exception, so the call sits in a try block;
    // ADD_FAILURE reports a text that is parsed without an error.
    for (const Bad &b : bad) {
        try {
            parseDate(b.text, b.format, now);
            ADD_FAILURE() << b.text;
        } catch (const OraError &e) {
            EXPECT_EQ(e.code(), b.code) << b.text << ": " << e.what();
        }
    }
}

TEST(DateFormat, TruncAndRound)
{
    const CivilDateTime dt{2025, 7, 16, 12, 0, 0};
    EXPECT_EQ(truncDate(dt, ""), (CivilDateTime{2025, 7, 16, 0, 0, 0}));
    EXPECT_EQ(roundDate(dt, ""), (CivilDateTime{2025, 7, 17, 0, 0, 0})); // noon rounds up
    EXPECT_EQ(truncDate(dt, "MM"), (CivilDateTime{2025, 7, 1, 0, 0, 0}));
    // Months round up from the 16th, and years from 1 July, so this date moves forward in both
    // cases.
    EXPECT_EQ(roundDate(dt, "MM"), (CivilDateTime{2025, 8, 1, 0, 0, 0}));
    EXPECT_EQ(roundDate(dt, "YYYY"), (CivilDateTime{2026, 1, 1, 0, 0, 0}));
}

} // namespace
} // namespace erpdb::oracle
