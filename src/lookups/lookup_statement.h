// The statement of a lookup as a list of lines: the caller's statement as an
// inline view between a head and a tail that end with the WHERE and ORDER BY
// marker lines, where the search puts its condition and the sort its order.
#pragma once

#include <QString>
#include <QStringList>

// The head and tail lines from the resources ":/sql/lookups/<name>_inicio.sql"
// and "<name>_fim.sql" around `sql` (one entry, whatever its line breaks),
// then "ORDER BY" and `orderField`, trimmed and quoted, when it is given.
QStringList lookupStatement(const QString &name, const QString &sql, const QString &orderField);

// The statement with the search condition `whereLine` under the WHERE
// marker. The marker and the lines after it up to the ORDER BY marker (the
// previous condition) are replaced when the ORDER BY marker follows; the
// order is kept.
QStringList withSearchLine(QStringList lines, const QString &whereLine);
