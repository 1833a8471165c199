/*
 * Applies one case mode to both sides of a comparison: SQL around the column, and a conversion of
 * the typed text. Both functions must get the same mode, or the sides would not match.
 */
#include "search_case.h"

#include "forms/sql_order.h"

#include "db/text_case.h"

QString searchColumnExpression(const QString &column, SearchCase mode)
{
    const QString quoted = quotedName(column);
    switch (mode) {
    case SearchCase::Upper: return QStringLiteral("Upper(") + quoted + u')';
    case SearchCase::Lower: return QStringLiteral("Lower(") + quoted + u')';
    case SearchCase::AsTyped: break;
    }
    return quoted;
}

QString searchValue(const QString &typed, SearchCase mode)
{
    switch (mode) {
    case SearchCase::Upper: return QString::fromStdString(erpdb::upperCase(typed.toStdString()));
    case SearchCase::Lower: return QString::fromStdString(erpdb::lowerCase(typed.toStdString()));
    case SearchCase::AsTyped: break;
    }
    // As typed, spaces included; trimming is left to searchPredicate.
    return typed;
}
