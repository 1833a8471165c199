#include "search_statements.h"

#include "code_checks.h"
#include "filter_rows.h"

#include "platform/core/sql_resource.h"

#include <stdexcept>

// Outside any namespace: Q_INIT_RESOURCE declares a global function.
static void initShippingResources()
{
    Q_INIT_RESOURCE(shipping);
}

namespace shipping {

namespace {

const CodeSearch &searchOf(FilterRow row)
{
    const CodeSearch &search = filterRowInfo(row).search;
    if (!search.statement.region)
        throw std::invalid_argument("The filter row has no code search");
    return search;
}

QString resourceText(const char *name)
{
    initShippingResources();
    QString text;
    for (const std::string &line : ui::sqlResourceLines(QStringLiteral(":/sql/shipping/") + name)) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QString::fromStdString(line);
    }
    return text;
}

QString number(double value)
{
    return QString::fromStdString(sqlNumber(value));
}

} // namespace

bool searchNeedsCompany(FilterRow row)
{
    return filterRowInfo(row).search.needsCompany;
}

SearchCall searchCall(FilterRow row, const FilterState &state, int visualizarRegioes)
{
    const CodeSearch &search = searchOf(row);
    const bool team = state.scope() == OrderScope::Team;
    const char *resource = search.statement.of(state.scope());
    // Without the right to see every region, the region search lists the
    // user's own.
    if (row == FilterRow::Regiao && !team && visualizarRegioes != 1)
        resource = "pesquisa_regiao_usuario.sql";

    QString sql = resourceText(resource);
    // Codes and the company come from numeric edits and the company list:
    // numbers written as number literals, never typed text.
    sql.replace(QLatin1String("{nEdit6}"), number(state.code(FilterRow::Regiao).value));
    sql.replace(QLatin1String("{nEdit1}"), number(state.code(FilterRow::Romaneio).value));
    sql.replace(QLatin1String("{nEdit2}"), number(state.code(FilterRow::Pedido).value));
    sql.replace(QLatin1String("{nEdit5}"), number(state.code(FilterRow::Agente).value));
    if (sql.contains(QLatin1String("{empresa}"))) {
        if (!state.empresa)
            throw std::invalid_argument("The search lists a company's rows: no company chosen");
        sql.replace(QLatin1String("{empresa}"), number(*state.empresa));
    }
    return {sql, search.defaultField, search.defaultOperator};
}

} // namespace shipping
