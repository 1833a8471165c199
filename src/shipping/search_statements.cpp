#include "search_statements.h"

#include "code_checks.h"

#include "platform/ui/sql_resource.h"

#include <stdexcept>

// Outside any namespace: Q_INIT_RESOURCE declares a global function.
static void initShippingResources()
{
    Q_INIT_RESOURCE(shipping);
}

namespace shipping {

namespace {

struct SearchRow {
    FilterRow row;
    const char *region; // statement resource in region mode
    const char *team;   // and in team mode
    int defaultField;
    int defaultOperator; // 1 "Iniciado", 2 "Finalizado", 3 "Contendo"
};

// The region row picks its region-mode statement by the user's visibility
// (see searchCall); "pesquisa_regiao_todas.sql" stands here.
// clang-format off
constexpr SearchRow kSearches[] = {
    {FilterRow::Regiao,   "pesquisa_regiao_todas.sql",   "pesquisa_regiao_equipe.sql",   2, 2},
    {FilterRow::Romaneio, "pesquisa_romaneio_regiao.sql", "pesquisa_romaneio_equipe.sql", 3, 1},
    {FilterRow::Pedido,   "pesquisa_pedido_regiao.sql",  "pesquisa_pedido_equipe.sql",   3, 1},
    {FilterRow::Agente,   "pesquisa_agente_regiao.sql",  "pesquisa_agente_equipe.sql",   2, 3},
    {FilterRow::Cliente,  "pesquisa_cliente_regiao.sql", "pesquisa_cliente_equipe.sql",  2, 3},
    {FilterRow::Produto,  "pesquisa_produto_regiao.sql", "pesquisa_produto_equipe.sql",  2, 1},
    {FilterRow::Op,       "pesquisa_tabela_pcp.sql",     "pesquisa_tabela_pcp.sql",      2, 3},
};
// clang-format on

const SearchRow &searchRow(FilterRow row)
{
    for (const SearchRow &search : kSearches)
        if (search.row == row)
            return search;
    throw std::invalid_argument("The filter row has no code search");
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
    return row != FilterRow::Regiao;
}

SearchCall searchCall(FilterRow row, const FilterState &state, int visualizarRegioes)
{
    const SearchRow &search = searchRow(row);
    const bool team = state.scope() == OrderScope::Team;
    const char *resource = team ? search.team : search.region;
    if (row == FilterRow::Regiao && !team && visualizarRegioes != 1)
        resource = "pesquisa_regiao_usuario.sql";

    QString sql = resourceText(resource);
    // Codes and the company come from numeric edits and the company list:
    // numbers written as number literals, never typed text.
    sql.replace(QLatin1String("{nEdit6}"), number(state.regiao.value));
    sql.replace(QLatin1String("{nEdit1}"), number(state.romaneio.value));
    sql.replace(QLatin1String("{nEdit2}"), number(state.pedido.value));
    sql.replace(QLatin1String("{nEdit5}"), number(state.agente.value));
    if (sql.contains(QLatin1String("{empresa}"))) {
        if (!state.empresa)
            throw std::invalid_argument("The search lists a company's rows: no company chosen");
        sql.replace(QLatin1String("{empresa}"), number(*state.empresa));
    }
    return {sql, search.defaultField, search.defaultOperator};
}

} // namespace shipping
