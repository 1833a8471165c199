#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace ui {

// The process-wide short date format: how the library turns a date into
// text when no format is given ("dd/MM/yyyy" once the library is loaded).
void setShortDateFormat(const QString &qtFormat);
QString shortDateFormat();
QString dateToText(const QDate &date);
// A day count (days since 1899-12-30, time as the fraction) as a date.
// Database values are wall-clock times without a zone: they are kept as UTC
// date-times, which read back the same date and time with no local-time
// lookup (no zone file read per value, no shift in a daylight-saving gap).
QDateTime dayCountToDateTime(double days);
double dateTimeToDayCount(const QDateTime &dateTime);

} // namespace ui
