/*
 * Checks the numedit functions on their own, without a widget: reading a number from text, writing
 * it plain or grouped, testing it against bounds and placing the painted text. The tests share no
 * state but the two constant locales. The longer ones run a table of cases whose name is printed
 * on failure, so a broken row can be told from its neighbours.
 */
#include "forms/num_edit_rules.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The two locales swap the roles of comma and full stop, so a separator fixed in the code instead
// of taken from the locale fails one of them.
const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
const QLocale us(QLocale::English, QLocale::UnitedStates);

TEST(NumEditValueParser, ReadsTheDigitsAndTheFirstSeparator)
{
    struct Case {
        const char *name;
        QLocale locale;
        QString text;
        double expected;
    };
    // In "1,2,3" the first comma is the decimal separator and the second is dropped, which leaves
    // 1.23. A number of 400 nines is beyond the range of a double, and the parser must then give
    // the largest finite value, not infinity.
    const Case cases[] = {
        {"empty text", brazil, "", 0},
        {"lone minus", brazil, "-", 0},
        {"letters only", brazil, "abc", 0},
        {"negative decimal", brazil, "-12,5", -12.5},
        {"trailing minus is skipped", brazil, "12-", 12},
        {"currency and grouping", brazil, "R$ 1.234,56", 1234.56},
        {"later separators are skipped", brazil, "1,2,3", 1.23},
        {"trailing separator", brazil, "12,", 12},
        {"leading separator", brazil, ",5", 0.5},
        // A minus before a zero value gives plain zero, not -0.
        {"negative zero", brazil, "-0,00", 0},
        {"minus not first", brazil, " -5", 5},
        {"separators follow the locale", us, "1,234.5", 1234.5},
        {"comma is grouping in the US", us, "12,5", 125},
        {"more digits than a double holds", brazil, QString(400, u'9'),
         std::numeric_limits<double>::max()},
        {"the same negative", brazil, u'-' + QString(400, u'9') + QStringLiteral(",5"),
         -std::numeric_limits<double>::max()},
    };
    for (const Case &c : cases) {
        const double value = numedit::parseValue(c.text, c.locale);
        EXPECT_DOUBLE_EQ(value, c.expected) << c.name;
        // The comparison above takes -0 and 0 as equal, so the sign bit needs its own check.
        EXPECT_FALSE(std::signbit(value) && value == 0) << c.name;
    }
}

TEST(NumEditFormats, PlainAndGroupedFollowDecimalsAndLocale)
{
    struct Case {
        const char *name;
        double value;
        int decimals;
        QString plain;
        QString grouped;
    };
    const Case cases[] = {
        {"pads the decimals", 1234.5, 2, "1234,50", "1.234,50"},
        {"negative", -1234.5, 2, "-1234,50", "-1.234,50"},
        {"no decimals, no separator", 12, 0, "12", "12"},
        {"rounds to the decimals", 12.345678, 3, "12,346", "12,346"},
        {"millions", 1234567, 0, "1234567", "1.234.567"},
        // A value that rounds to zero drops its sign.
        {"tiny negative", -0.001, 2, "0,00", "0,00"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(numedit::formatPlain(c.value, c.decimals, brazil), c.plain) << c.name;
        EXPECT_EQ(numedit::formatGrouped(c.value, c.decimals, brazil), c.grouped) << c.name;
    }
    EXPECT_EQ(numedit::formatGrouped(1234.5, 2, us), "1,234.50");
}

TEST(NumEditRange, BothBoundsZeroMeansNoCheckElseBothInclusive)
{
    struct Case {
        const char *name;
        double min, max, value;
        bool inRange;
    };
    // The check is off only when both bounds are zero. With min 5 and max 0 it is on, and no value
    // is both at least 5 and at most 0, so 7 is refused as well as 5.
    const Case cases[] = {
        {"no bounds", 0, 0, -1e9, true},
        {"above max", 1, 10, 11, false},
        {"at max", 1, 10, 10, true},
        {"at min", 1, 10, 1, true},
        {"below min", 1, 10, 0.5, false},
        {"only max: negative is out", 0, 10, -1, false},
        {"only max: zero is in", 0, 10, 0, true},
        // Only a positive MinValue: the range MinValue..0 holds nothing.
        {"min 5 max 0, value 5", 5, 0, 5, false},
        {"min 5 max 0, value 7", 5, 0, 7, false},
        {"only min negative", -5, 0, -3, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(numedit::inRange(c.value, c.min, c.max), c.inRange) << c.name;
}

TEST(NumEditPainting, TextPositionFollowsAlignment)
{
    // Area [10, 110), text 30 wide, margin 2.
    EXPECT_EQ(numedit::unfocusedTextX(Qt::AlignLeft, 10, 110, 30, 2), 12);
    // 77 is 110 - 30 - 2 - 1: one pixel further left than the width and margin alone would put it.
    EXPECT_EQ(numedit::unfocusedTextX(Qt::AlignRight, 10, 110, 30, 2), 77);
    // The area is 100 wide, so (100 - 30) / 2 = 35 is added to its left edge at 10. The margin
    // makes no difference here.
    EXPECT_EQ(numedit::unfocusedTextX(Qt::AlignHCenter, 10, 110, 30, 2), 45);
    // Centring truncates towards zero.
    EXPECT_EQ(numedit::unfocusedTextX(Qt::AlignHCenter, 0, 101, 30, 2), 35);
}

} // namespace
