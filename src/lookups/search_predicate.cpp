/*
 * Holds the operator lists and turns a chosen operator and value into SQL text with a separate
 * value to bind.
 */
#include "search_predicate.h"

const QStringList &searchOperators()
{
    static const QStringList operators = {
        QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
        QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
        QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
    return operators;
}

const QStringList &containingFirstOperators()
{
    static const QStringList operators = [] {
        // Works on a copy, so the shared list keeps its order. "Contendo" moves from index 2 to 0,
        // and a position therefore means different operators in the two lists.
        QStringList list = searchOperators();
        list.move(list.indexOf(QStringLiteral("Contendo")), 0);
        return list;
    }();
    return operators;
}

SearchPredicate searchPredicate(const QString &operatorText, const QString &value)
{
    const QString trimmed = value.trimmed();
    const QString parameter = u':' + SearchParameter + u' ';
    const QString like = QStringLiteral("LIKE ") + parameter;
    if (operatorText == QStringLiteral("Contendo"))
        return {like, u'%' + trimmed + u'%'};
    if (operatorText == QStringLiteral("Iniciado"))
        return {like, trimmed + u'%'};
    if (operatorText == QStringLiteral("Finalizado"))
        return {like, u'%' + trimmed};
    // For "<=" and " 10 " this gives "<= :VALOR_PESQUISA " with "10" bound.
    return {operatorText + u' ' + parameter, trimmed};
}
