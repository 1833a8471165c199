// Reading the text a person typed into a date or date-and-time field as the
// date meant: day first, with or without separators.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace ui {

// Accepted, day first: "29/11/2026" (also '-' or '.' as separators),
// "29/11/26", "29/11" (the reference year), "29112026", "291126", "2911".
// A two-digit year is the one within 50 years of the reference year. With
// `withTime`, a time may follow after a blank: "14:30", "1430" or "14";
// without one the time is 00:00. Anything else, or a date that does not
// exist (31/02/2026, 24:00), gives nothing.
std::optional<QDateTime> parseTypedDateTime(const QString &text, bool withTime,
                                            const QDate &reference);

} // namespace ui
