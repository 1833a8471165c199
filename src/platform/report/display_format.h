// Display formats of data fields and sums.
//
// Number formats: up to three sections "positive;negative;zero". In a
// section '0' is a digit always shown, '#' a digit shown when significant,
// '.' the decimal separator and ',' anywhere asks for thousands separators;
// other characters and quoted texts are printed as they stand, so
// "Total:,0" prints the word and the grouped integer. Without a negative
// section a negative number gets a leading '-'.
//
// Date-time formats: d dd m mm yy yyyy h hh n nn s ss, in any letter case;
// "mm" right after an hour means minutes. Quoted texts print as they stand.
//
// Separators come from the given locale (the user's locale by default).
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace rpt {

QString formatNumber(const QString &format, double value, const QLocale &locale = QLocale());
QString formatDateTime(const QString &format, const QDateTime &value);

// A field value with an optional display format: numbers and dates use the
// format when one is given; otherwise the value's plain text.
QString formatValue(const QVariant &value, const QString &format,
                    const QLocale &locale = QLocale());

} // namespace rpt
