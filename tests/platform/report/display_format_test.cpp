/*
 * Checks how numbers, dates and variants become text, using Brazilian conventions. The number
 * cases are a parameterised suite that passes its locale explicitly, while formatValue takes none
 * and so depends on the default locale set around its checks.
 */
#include "platform/report/display_format.h"

#include <gtest/gtest.h>

using namespace rpt;

namespace {

const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);

// The name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores, and it must be unique within the suite.
struct NumberCase {
    const char *name;
    const char *format;
    double value;
    const char *expected;
};

class NumberFormat : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberFormat, FormatsWithLocaleSeparators)
{
    const NumberCase &c = GetParam();
    EXPECT_EQ(formatNumber(QString::fromUtf8(c.format), c.value, brazil).toStdString(), c.expected);
}

// Semicolons separate the positive, negative and zero sections. A comma turns on grouping, so
// "Total:,0" prints 1234567 as 1.234.567; "#" decimals drop trailing zeros, so 1000.5 under
// "#,##0.##" ends in ",5" and not ",50".
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberFormat,
    testing::Values(NumberCase{"weight", "#,0.000;-#,0.000", 1234567.891, "1.234.567,891"},
                    NumberCase{"weight_negative", "#,0.000;-#,0.000", -1234.5, "-1.234,500"},
                    NumberCase{"weight_small", "#,0.000;-#,0.000", 0.5, "0,500"},
                    // A negative value that rounds to zero prints as zero, not "-0,000".
                    NumberCase{"weight_rounds_to_zero", "#,0.000;-#,0.000", -0.0004, "0,000"},
                    NumberCase{"three_decimals_no_grouping", "0.000", 12345.6789, "12345,679"},
                    NumberCase{"negative_without_section", "0.000", -2, "-2,000"},
                    NumberCase{"count_with_word", "Total:,0", 1234567, "Total:1.234.567"},
                    NumberCase{"count_zero", "Total:,0", 0, "Total:0"},
                    NumberCase{"optional_decimals", "#,##0.##", 1000.5, "1.000,5"},
                    NumberCase{"quoted_suffix", "0.0\" kg\"", 3.26, "3,3 kg"},
                    NumberCase{"zero_section", "0.00;-0.00;\"zero\"", 0, "zero"},
                    NumberCase{"no_format_plain_number", "", 1234.5, "1234,5"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DateTimeFormat, TokensInAnyCase)
{
    // Day, month, hour, minute and second are all single digits and all different, so both the
    // padding and a mix-up of month and minute show in the text.
    const QDateTime when(QDate(2026, 3, 5), QTime(7, 9, 4));
    const struct {
        const char *format;
        const char *expected;
    } cases[] = {
        {"DD/MM/YYYY HH:NN", "05/03/2026 07:09"},
        {"dd/mm/yyyy", "05/03/2026"},
        {"d/m/yy", "5/3/26"},
        // "mm" right after an hour is minutes.
        {"hh:mm:ss", "07:09:04"},
        {"'Data' dd", "Data 05"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatDateTime(c.format, when).toStdString(), c.expected) << c.format;
}

TEST(FormatValue, TypesWithoutFormat)
{
    // The default locale is global to the process, so the test sets it back to C at its end.
    QLocale::setDefault(brazil);
    EXPECT_EQ(formatValue(QVariant(), {}), "");
    EXPECT_EQ(formatValue(QVariant(qlonglong(1234567)), {}), "1234567");
    EXPECT_EQ(formatValue(QVariant(2.5), {}), "2,5");
    EXPECT_EQ(formatValue(QVariant(QDate(2026, 1, 2)), {}), "02/01/2026");
    // A time of exactly midnight is left out, so this prints like the plain date above.
    EXPECT_EQ(formatValue(QVariant(QDateTime(QDate(2026, 1, 2), QTime(0, 0))), {}), "02/01/2026");
    EXPECT_EQ(formatValue(QVariant(qlonglong(1234567)), "#,0.000;-#,0.000"), "1.234.567,000");
    QLocale::setDefault(QLocale::c());
}

} // namespace
