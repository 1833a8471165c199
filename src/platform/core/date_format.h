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
QDateTime dayCountToDateTime(double days);
double dateTimeToDayCount(const QDateTime &dateTime);

} // namespace ui
