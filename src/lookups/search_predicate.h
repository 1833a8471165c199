// The comparison a lookup's search puts after the column expression. The
// value is bound to a parameter, never written into the statement; the
// operators' wildcards are part of the bound value.
#pragma once

#include <QString>
#include <QStringList>

// The search operators as the chooser lists them.
const QStringList &searchOperators();
// The same operators with "Contendo" first, as the older lookup lists them.
const QStringList &containingFirstOperators();

// The name of the parameter that carries the searched value.
inline const QString SearchParameter = QStringLiteral("VALOR_PESQUISA");

struct SearchPredicate {
    // e.g. "LIKE :VALOR_PESQUISA "
    QString text;
    // The value to bind as text: the trimmed value with the operator's
    // wildcards. An empty one binds NULL, which nothing equals.
    QString value;
};

// "Contendo", "Iniciado" and "Finalizado" are LIKE with "%" on both sides,
// after and before the value; any other operator is written as given. A "%"
// or "_" in the value still acts as a wildcard in the LIKE forms.
SearchPredicate searchPredicate(const QString &operatorText, const QString &value);
