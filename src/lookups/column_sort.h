// Sorting a grid's query by a clicked column, ascending and descending in
// turn, by rewriting the statement text around its first "where" and
// "order by".
#pragma once

#include <QString>

namespace ui {
class DataGrid;
}

// The statement `text` ordered by `quotedField` (a quoted identifier): its
// base up to the first "where" or "order by" (in any letter case), then its
// condition, kept, and the new order, " ASC /* ORDER ASC */" unless the text
// is already ordered ascending by that field in this way, then " DESC /*
// ORDER DESC */". An old order that is exactly the field is dropped with no
// new one. Only a final line break is cut from the end of the text.
QString orderedByColumn(const QString &text, const QString &quotedField);

// Sorts the query behind `grid` by the field of `column` as
// orderedByColumn() writes it, keeping the query's parameters. A statement
// that the database rejects shows "Erro no filtro!" and is put back. Does
// nothing when the grid shows no query.
void OrdenarPorColuna(ui::DataGrid *grid, int column);
