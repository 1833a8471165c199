/*
 * Turns values into text by handing them to the database layer's formatter in its own types: a
 * civil date-time for dates, std::string for text, two separators for a locale. formatValue()
 * picks the path by the value's type and supplies the patterns used when no format is given.
 */
#include "display_format.h"

namespace rpt {

namespace {

erpdb::CivilDateTime civil(const QDate &date, const QTime &time)
{
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
}

QString formatDateTime(const QString &format, const QDate &date, const QTime &time)
{
    return QString::fromStdString(erpdb::formatDateTime(civil(date, time), format.toStdString()));
}

} // namespace

erpdb::FormatSettings formatSettings(const QLocale &locale)
{
    return {locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString()};
}

QString formatNumber(const QString &format, double value, const QLocale &locale)
{
    return QString::fromStdString(
        erpdb::formatFloat(value, format.toStdString(), formatSettings(locale)));
}

QString formatDateTime(const QString &format, const QDateTime &value)
{
    return formatDateTime(format, value.date(), value.time());
}

QString formatValue(const QVariant &value, const QString &format, const QLocale &locale)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // An integer without a format skips the formatter, so 1234567 shows as bare digits with no
        // group separator; a floating value goes through formatNumber() even with an empty format.
        if (!format.isEmpty() || value.typeId() == QMetaType::Double
            || value.typeId() == QMetaType::Float)
            return formatNumber(format, value.toDouble(), locale);
        return QString::number(value.toLongLong());
    case QMetaType::QDate:
        return formatDateTime(format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : format,
                              value.toDate(), QTime(0, 0));
    case QMetaType::QDateTime: {
        // Taken once: a local date-time would convert on every call.
        const QDateTime dt = value.toDateTime();
        const QDate date = dt.date();
        const QTime time = dt.time();
        QString f = format;
        // Midnight counts as a date without a time: 5 March 2024 at 00:00:00 shows as 05/03/2024,
        // one second later as 05/03/2024 00:00:01.
        if (f.isEmpty())
            f = time == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy")
                                    : QStringLiteral("dd/mm/yyyy hh:nn:ss");
        return formatDateTime(f, date, time);
    }
    default: return value.toString();
    }
}

} // namespace rpt
