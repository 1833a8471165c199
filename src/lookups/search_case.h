// How a lookup's search treats letter case: the column and the typed value
// are compared both in upper case, both in lower case, or as stored.
#pragma once

#include <QString>

enum class SearchCase { Upper, Lower, AsTyped };

// The chosen column as the search compares it: the name as a quoted
// identifier, inside Upper( ) or Lower( ) in those modes.
QString searchColumnExpression(const QString &column, SearchCase mode);

// The typed value converted as the database converts the column, every
// letter included ("joão" becomes "JOÃO"), so that the two can match.
QString searchValue(const QString &typed, SearchCase mode);
