#include "sql_order.h"

QStringList orderByField(QStringList lines, const QString &fieldName)
{
    qsizetype marker = -1;
    // The first line never counts: a statement cannot start with its order.
    for (qsizetype i = lines.size() - 1; i >= 1; --i) {
        if (lines.at(i).contains(OrderByMarker)) {
            marker = i;
            break;
        }
    }
    if (marker >= 0)
        lines.erase(lines.begin() + marker, lines.end());
    else
        lines.append(WhereMarker);
    QString quoted = fieldName;
    quoted.replace(u'"', QStringLiteral("\"\""));
    lines.append(OrderByMarker);
    lines.append(QStringLiteral("ORDER BY \"") + quoted + u'"');
    return lines;
}
