/*
 * Keeps the short date format in one function-local string, shared by the setter, the getter and
 * dateToText, and converts between day counts and QDateTime through erpdb's civil date fields.
 */
#include "date_format.h"

#include "db/datetime.h"

namespace ui {

namespace {
QString &format()
{
    static QString current = QStringLiteral("dd/MM/yyyy");
    return current;
}
} // namespace

void setShortDateFormat(const QString &qtFormat)
{
    format() = qtFormat;
}

QString shortDateFormat()
{
    return format();
}

QString dateToText(const QDate &date)
{
    return date.toString(format());
}

QDateTime dayCountToDateTime(double days)
{
    const erpdb::CivilDateTime dt = erpdb::fromDayCount(days);
    return QDateTime(QDate(dt.year, dt.month, dt.day), QTime(dt.hour, dt.minute, dt.second),
                     Qt::UTC);
}

double dateTimeToDayCount(const QDateTime &dateTime)
{
    const QDate d = dateTime.date();
    // Whole seconds are passed on, so milliseconds are dropped; no zone conversion happens.
    const QTime t = dateTime.time();
    return erpdb::toDayCount({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()});
}

} // namespace ui
