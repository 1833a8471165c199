#include "db/datetime.h"
#include "db/display_format.h"
#include "db/parameter_names.h"

#include <gtest/gtest.h>

using namespace erpdb;

namespace {

const FormatSettings enUS{".", ","};
const FormatSettings ptBR{",", "."};

// Each format and value in both locales: the separators are the only
// difference between the two texts.
TEST(DisplayFormat, NumbersInBothLocales)
{
    const struct {
        double value;
        const char *format;
        const char *us;
        const char *br;
    } cases[] = {
        {12.5, "0.000", "12.500", "12,500"},
        {0.0005, "0.000", "0.001", "0,001"},  // half away from zero
        {1.0005, "0.000", "1.001", "1,001"},  // decimal, not the binary 1.000499...
        {-0.0004, "0.000", "0.000", "0,000"}, // no sign on a value shown as zero
        {-0.0004, "#,0.000;-#,0.000", "0.000", "0,000"},
        {1234567.891, "#,0.000;-#,0.000", "1,234,567.891", "1.234.567,891"},
        {-1234.5, "#,0.000;-#,0.000", "-1,234.500", "-1.234,500"},
        {-1234.5, "#,0.000", "-1,234.500", "-1.234,500"},
        {0, "#,0.000;-#,0.000", "0.000", "0,000"},
        {1000.5, "#,##0.##", "1,000.5", "1.000,5"},
        {0, "#.##", "", ""},
        {0.5, "#.##", ".5", ",5"},
        {7, "000", "007", "007"},
        {999.9996, "0.000", "1000.000", "1000,000"},
        {3, "0 'kg'", "3 kg", "3 kg"},
        {3.26, "0.0\" kg\"", "3.3 kg", "3,3 kg"},
        {-3, "0;(0);zero", "(3)", "(3)"},
        {0, "0;(0);'zero'", "zero", "zero"},
        // A comma before the digits still asks for grouping; the word stays.
        {1234.5, "Total:,0", "Total:1,235", "Total:1.235"},
        {0, "Total:,0", "Total:0", "Total:0"},
        {1234567, "'Qtd.' #,0", "Qtd. 1,234,567", "Qtd. 1.234.567"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(formatFloat(c.value, c.format, enUS), c.us) << c.value << " " << c.format;
        EXPECT_EQ(formatFloat(c.value, c.format, ptBR), c.br) << c.value << " " << c.format;
    }
}

TEST(DisplayFormat, PlainNumbersHideBinaryNoise)
{
    EXPECT_EQ(formatNumber(0.1 + 0.2, enUS), "0.3");
    EXPECT_EQ(formatNumber(2.5, ptBR), "2,5");
    EXPECT_EQ(formatNumber(-0.0, enUS), "0");
    EXPECT_EQ(formatNumber(123456789012.0, enUS), "123456789012");
    EXPECT_EQ(formatNumber(-1.5, {"\u066b", "\u066c"}), "-1\u066b5"); // separators of any width
}

TEST(DisplayFormat, DateTimes)
{
    const double dt = toDayCount({2026, 3, 5, 7, 21, 9});
    const struct {
        const char *format;
        const char *text;
    } cases[] = {
        {"dd/mm/yyyy", "05/03/2026"},
        {"d/m/yy hh:nn:ss", "5/3/26 07:21:09"},
        // An m right after an hour is minutes; the next m is a month again.
        {"dd/mm/yy hh:mm", "05/03/26 07:21"},
        {"h:m d/m", "7:21 5/3"},
        {"HH:MM:SS DD/MM/YYYY", "07:21:09 05/03/2026"},
        {"yyyy-mm-dd 'at' h", "2026-03-05 at 7"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatDateTime(dt, c.format), c.text) << c.format;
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
