/*
 * Turns typed text into a date and time by splitting it at blanks and matching the parts against
 * fixed patterns. The first part goes to parseDate and the second, where allowed, to parseTime.
 * The patterns check only the layout of the digits; QDate and QTime decide whether the day or the
 * time exists. A failed step yields nothing for the whole text.
 */
#include "typed_date.h"

#include <QRegularExpression>
#include <QStringList>

namespace ui {

namespace {

std::optional<int> number(const QString &digits)
{
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Four digits are taken as they stand; two are placed in the window from 50 years before the
// reference to 49 after it.
std::optional<int> fullYear(const QString &digits, int referenceYear)
{
    const std::optional<int> year = number(digits);
    if (!year)
        return std::nullopt;
    if (digits.size() == 4)
        return year;
    if (digits.size() != 2)
        return std::nullopt;
    // The year ending in these digits nearest to the reference: 26 is 2026
    // and 80 is 1980 when typed in 2026.
    int full = referenceYear - referenceYear % 100 + *year;
    // With 2026 as reference, 75 gives 2075 and stays, while 76 gives 2076, past the limit, and
    // becomes 1976. With 1980, 20 gives 1920, below 1930, and becomes 2020.
    if (full > referenceYear + 49)
        full -= 100;
    else if (full < referenceYear - 50)
        full += 100;
    return full;
}

std::optional<QDate> parseDate(const QString &text, const QDate &reference)
{
    static const QRegularExpression separated(
        QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})(?:[/.-](\\d{2}|\\d{4}))?$"));
    // Without separators, day and month need two digits each. For 29112026 the year group first
    // tries 20, then takes 2026 because the text must end there.
    static const QRegularExpression compact(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})?$"));
    QRegularExpressionMatch match = separated.match(text);
    if (!match.hasMatch())
        match = compact.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const std::optional<int> day = number(match.captured(1));
    const std::optional<int> month = number(match.captured(2));
    const std::optional<int> year = match.captured(3).isEmpty()
                                        ? std::optional<int>(reference.year())
                                        : fullYear(match.captured(3), reference.year());
    if (!day || !month || !year)
        return std::nullopt;
    // 29/02 typed without a year passes only when the reference year is a leap year.
    const QDate date(*year, *month, *day);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::optional<QTime> parseTime(const QString &text)
{
    // The hour gives back a digit when needed: 930 first tries 93, then matches as 9 and 30.
    // Minutes take exactly two digits, so 9:5 is refused.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})(?::(\\d{2})|(\\d{2}))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int hour = match.captured(1).toInt();
    const QString minutes = match.captured(2).isEmpty() ? match.captured(3) : match.captured(2);
    const int minute = minutes.isEmpty() ? 0 : minutes.toInt();
    const QTime time(hour, minute);
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

} // namespace

std::optional<QDateTime> parseTypedDateTime(const QString &text, bool withTime,
                                            const QDate &reference)
{
    // Outer blanks are dropped and inner runs collapse to one, so blank text leaves no parts. A
    // time typed where withTime is false refuses the whole text.
    const QStringList parts = text.simplified().split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > (withTime ? 2 : 1))
        return std::nullopt;
    const std::optional<QDate> date = parseDate(parts[0], reference);
    if (!date)
        return std::nullopt;
    QTime time(0, 0);
    if (parts.size() == 2) {
        const std::optional<QTime> typed = parseTime(parts[1]);
        if (!typed)
            return std::nullopt;
        time = *typed;
    }
    return QDateTime(*date, time);
}

} // namespace ui
