// Display formats of data fields and sums, for values as the report engine
// holds them. The formats themselves are the database layer's
// (db/display_format.h): the grid, the report and the spreadsheet export
// show a value alike. Separators come from the given locale (the user's
// locale by default).
#pragma once

#include "db/display_format.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace rpt {

// The separators of a locale, as the display formats take them.
erpdb::FormatSettings formatSettings(const QLocale &locale);

QString formatNumber(const QString &format, double value, const QLocale &locale = QLocale());
QString formatDateTime(const QString &format, const QDateTime &value);

// A field value with an optional display format: numbers and dates use the
// format when one is given; otherwise the value's plain text.
QString formatValue(const QVariant &value, const QString &format,
                    const QLocale &locale = QLocale());

} // namespace rpt
