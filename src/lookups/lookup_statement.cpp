/*
 * Assembles a lookup's SQL as a list of lines and later swaps the condition inside it. Both steps
 * rely on marker lines to find their place, so the caller's statement is never parsed.
 */
#include "lookup_statement.h"

#include "forms/sql_order.h"
#include "platform/core/sql_resource.h"

// Outside any namespace: Q_INIT_RESOURCE declares a global function.
static void initLookupResources()
{
    Q_INIT_RESOURCE(lookups);
}

namespace {

QStringList resourceLines(const QString &path)
{
    QStringList lines;
    for (const std::string &line : ui::sqlResourceLines(path))
        lines << QString::fromStdString(line);
    return lines;
}

} // namespace

QStringList lookupStatement(const QString &name, const QString &sql, const QString &orderField)
{
    // The resource files have to be registered before they can be read by path.
    initLookupResources();
    const QString stem = QStringLiteral(":/sql/lookups/") + name;
    QStringList lines = resourceLines(stem + QStringLiteral("_inicio.sql"));
    // The caller's SQL stays a single entry, so a marker inside a longer text is not a line of its
    // own.
    lines << sql;
    lines << resourceLines(stem + QStringLiteral("_fim.sql"));
    if (!orderField.isEmpty())
        lines << QStringLiteral("ORDER BY ") + quotedName(orderField.trimmed());
    return lines;
}

QStringList withSearchLine(QStringList lines, const QString &whereLine)
{
    qsizetype where = lastMarkerLine(lines, WhereMarker);
    const qsizetype orderBy = lastMarkerLine(lines, OrderByMarker);
    if (where < 0)
        where = orderBy < 0 ? lines.size() : orderBy;
    else if (orderBy > where)
        lines.erase(lines.begin() + where, lines.begin() + orderBy);
    // With the WHERE marker at 4, an old condition at 5 and ORDER BY at 6, entries 4 and 5 go and
    // the new pair takes their places. With no marker, the pair goes before ORDER BY or at the
    // end.
    lines.insert(where, WhereMarker);
    lines.insert(where + 1, whereLine);
    return lines;
}
