/*
 * Rewrites the order section of a statement held as lines, treating everything from its marker to
 * the end as replaceable.
 */
#include "sql_order.h"

QString quotedName(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

qsizetype lastMarkerLine(const QStringList &lines, const QString &marker, qsizetype from)
{
    for (qsizetype i = lines.size() - 1; i >= from; --i) {
        if (lines.at(i).contains(marker))
            return i;
    }
    return -1;
}

QStringList orderByField(QStringList lines, const QString &fieldName)
{
    // The first line never counts: a statement cannot start with its order.
    const qsizetype marker = lastMarkerLine(lines, OrderByMarker, 1);
    // The erased range includes the marker itself, so both branches need it appended again, and
    // ordering twice still leaves one section.
    if (marker >= 0)
        lines.erase(lines.begin() + marker, lines.end());
    else
        lines.append(WhereMarker);
    lines.append(OrderByMarker);
    lines.append(QStringLiteral("ORDER BY ") + quotedName(fieldName));
    return lines;
}
