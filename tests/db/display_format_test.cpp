#include "db/datetime.h"
#include "db/display_format.h"
#include "db/parameter_names.h"

#include <gtest/gtest.h>

using namespace erpdb;

namespace {

TEST(DisplayFormat, Numbers)
{
    const FormatSettings dot{'.', ','};
    const struct {
        double value;
        const char *format;
        const char *text;
    } cases[] = {
        {12.5, "0.000", "12.500"},
        {0.0005, "0.000", "0.001"},  // half away from zero
        {1.0005, "0.000", "1.001"},  // decimal, not the binary 1.000499...
        {-0.0004, "0.000", "0.000"}, // no sign on a value shown as zero
        {1234567.891, "#,0.000;-#,0.000", "1,234,567.891"},
        {-1234.5, "#,0.000;-#,0.000", "-1,234.500"},
        {-1234.5, "#,0.000", "-1,234.500"},
        {0, "#,0.000;-#,0.000", "0.000"},
        {0, "#.##", ""},
        {0.5, "#.##", ".5"},
        {7, "000", "007"},
        {999.9996, "0.000", "1000.000"},
        {3, "0 'kg'", "3 kg"},
        {-3, "0;(0);zero", "(3)"},
        {0, "0;(0);'zero'", "zero"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatFloat(c.value, c.format, dot), c.text) << c.value << " " << c.format;
    EXPECT_EQ(formatFloat(-1234.5, "#,0.000", {',', '.'}), "-1.234,500");
}

TEST(DisplayFormat, PlainNumbersHideBinaryNoise)
{
    EXPECT_EQ(formatNumber(0.1 + 0.2, {'.', ','}), "0.3");
    EXPECT_EQ(formatNumber(2.5, {',', '.'}), "2,5");
    EXPECT_EQ(formatNumber(-0.0, {'.', ','}), "0");
    EXPECT_EQ(formatNumber(123456789012.0, {'.', ','}), "123456789012");
}

TEST(DisplayFormat, DateTimes)
{
    const double dt = toDayCount({2026, 3, 5, 7, 8, 9});
    EXPECT_EQ(formatDateTime(dt, "dd/mm/yyyy"), "05/03/2026");
    EXPECT_EQ(formatDateTime(dt, "d/m/yy hh:nn:ss"), "5/3/26 07:08:09");
    EXPECT_EQ(formatDateTime(dt, "yyyy-mm-dd 'at' h"), "2026-03-05 at 7");
}

TEST(ParameterNames, FoundOutsideQuotesAndComments)
{
    using Names = std::vector<std::string>;
    const struct {
        const char *sql;
        Names names;
    } cases[] = {
        {"select * from t where a = :a and b = :B and c = :A", {"A", "B"}},
        {"where x = :1", {"1"}},
        {"where x = ':NOT' and \"COL:X\" = :yes -- :no\n and /* :no */ y = :Y2", {"YES", "Y2"}},
        {"BEGIN x := :v; END;", {"V"}},
        {"where a = 'it''s :no' and b = :ok", {"OK"}},
        {"select to_char(d, 'HH24:MI:SS') from t", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parameterNames(c.sql), c.names) << c.sql;
}

} // namespace
