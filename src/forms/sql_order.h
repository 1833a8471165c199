#pragma once

#include <QStringList>

// Marker lines that sortable and searchable statements carry.
inline const QString WhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString OrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

// A column name as a quoted identifier: in double quotes, any double quote
// inside doubled, so that no name can end the identifier early.
QString quotedName(const QString &name);

// The index of the last line holding `marker` anywhere in it, from line
// `from` on; -1 when there is none.
qsizetype lastMarkerLine(const QStringList &lines, const QString &marker, qsizetype from = 0);

// The statement `lines` ordered by `fieldName`, ascending: the order section
// (from the last order marker after the first line) is replaced, or, when
// there is none, a where marker and the order section are appended. The
// field name is written as a quoted identifier, so no name can change the
// statement beyond its ORDER BY.
QStringList orderByField(QStringList lines, const QString &fieldName);
