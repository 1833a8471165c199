/*
 * Sorts a grid by rewriting the text of its query and opening it again. The sort state is kept
 * nowhere else: the direction of the next click is read from the order clause the previous click
 * wrote. The old text and parameter values are held until the new statement has opened, so a
 * failure can bring them back.
 */
#include "column_sort.h"

#include "forms/query_table_model.h"
#include "forms/sql_order.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/user_messages.h"
#include "platform/ui/wait_cursor.h"

#include "db/query.h"

#include <algorithm>
#include <vector>

namespace {

const QString kWhere = QStringLiteral("where");
const QString kOrderBy = QStringLiteral("order by");
// Serves both to write the order and to recognise it on the next click, so spacing and comment
// must stay identical in both uses.
const QString kAscending = QStringLiteral(" ASC /* ORDER ASC */");
const QString kDescending = QStringLiteral(" DESC /* ORDER DESC */");

// The text without its final line break, if it has one.
QString withoutFinalLineBreak(const QString &text)
{
    // Tested first, since this ending also ends in "\n" and would otherwise leave the "\r" behind.
    if (text.endsWith(QStringLiteral("\r\n")))
        return text.chopped(2);
    if (text.endsWith(u'\n'))
        return text.chopped(1);
    return text;
}

// Matches by name, not position. A parameter without a namesake in the kept list stays as it is.
void restoreParams(erpdb::Query &query, const std::vector<erpdb::Param> &kept)
{
    for (erpdb::Param &param : query.params()) {
        const auto same = std::find_if(kept.begin(), kept.end(), [&](const erpdb::Param &old) {
            return old.name() == param.name();
        });
        if (same != kept.end())
            param = *same;
    }
}

} // namespace

QString orderedByColumn(const QString &text, const QString &quotedField)
{
    // Used just to find the keywords; the result is cut from the original text, which keeps its
    // letter case.
    const QString lower = text.toLower();
    const QString body = withoutFinalLineBreak(text);
    const qsizetype where = lower.indexOf(kWhere);
    const qsizetype orderBy = lower.indexOf(kOrderBy);
    // What follows a keyword and the one character after it.
    const qsizetype conditionStart = where + kWhere.size() + 1;
    const qsizetype orderStart = orderBy + kOrderBy.size() + 1;

    QString statement;
    if (where >= 0) {
        // The clamp matters when "where" is the last word: the length comes to -1, which mid()
        // takes as "to the end".
        const qsizetype end = orderBy >= 0 ? orderBy : body.size();
        statement =
            text.left(where) + QStringLiteral(" where ")
            + body.mid(conditionStart, std::max<qsizetype>(0, end - conditionStart)).trimmed();
    } else {
        statement = orderBy >= 0 ? text.left(orderBy) : text;
    }
    // Cut from the body, so a final line break cannot make the old order differ from the bare
    // field.
    const QString oldOrder = orderBy >= 0 ? body.mid(orderStart) : QString();
    // For "A" the first click writes ASC, the second finds that text and writes DESC, and the
    // third finds no ASC and starts over.
    const QString direction = text.contains(QStringLiteral(" order by ") + quotedField + kAscending)
                                  ? kDescending
                                  : kAscending;
    if (oldOrder != quotedField)
        statement += QStringLiteral(" order by ") + quotedField + direction;
    return statement;
}

void OrdenarPorColuna(ui::DataGrid *grid, int column)
{
    ui::WaitCursor hourglass;
    auto *dataSet = dynamic_cast<QueryDataSet *>(grid->dataSet());
    if (!dataSet)
        return;
    erpdb::Query &query = dataSet->query();
    const QStringList previous = dataSet->sqlLines();
    const std::vector<erpdb::Param> kept = query.params();
    dataSet->setSqlLines({orderedByColumn(QString::fromStdString(query.sqlText()),
                                          quotedName(grid->fieldName(column)))});
    // The values must be back before open() runs the new statement.
    restoreParams(query, kept);
    try {
        query.close();
        dataSet->open();
    } catch (...) {
        ui::showError(QStringLiteral("Erro no filtro!"));
        // Text first, then parameters, as above. An error from this second opening goes to the
        // caller.
        dataSet->setSqlLines(previous);
        restoreParams(query, kept);
        query.close();
        dataSet->open();
    }
}
