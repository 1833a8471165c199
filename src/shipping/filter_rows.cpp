/*
 * Keeps what each filter row means to the SQL of a run in one constant table: its conditions, its
 * parameters, its range check and the control that gets the focus. Callers loop over the whole
 * table or look up one row. Only the region row holds different values for the two order scopes.
 * The table's order differs from the enum's, as Op stands last here, so an entry has to be found
 * by its row and not by its position.
 */
#include "filter_rows.h"

#include <algorithm>
#include <cassert>

namespace shipping {

namespace {

// Shorthand for rows that do not depend on the order scope: ByScope::of then gives the same text
// for Region and Team.
constexpr ByScope same(const char *value)
{
    return {value, value};
}

// clang-format off
constexpr FilterRowSql rows[] = {
    {FilterRow::Regiao, "cbRegiao", false,
     {"filtro_regiao.sql", "filtro_equipe.sql"},
     {"resumo_filtro_regiao.sql", "resumo_filtro_equipe.sql"},
     false, false, ParamKind::Code, {"SEQUENCIAL_REGIAO_VENDA", "ID_EQUIPE_VENDA"}, nullptr,
     ParamType::Float, false, false, nullptr, nullptr},
    {FilterRow::Romaneio, "cbRomaneio", true,
     same("filtro_romaneio.sql"), same("resumo_filtro_romaneio.sql"),
     false, false, ParamKind::Code, same("SEQ_ROM"), nullptr,
     ParamType::Float, false, false, nullptr, nullptr},
    {FilterRow::Pedido, "cbPedido", true,
     same("filtro_pedido.sql"), same("resumo_filtro_pedido.sql"),
     false, false, ParamKind::Code, same("SEQ_PED"), nullptr,
     ParamType::Float, false, false, nullptr, nullptr},
    {FilterRow::Agente, "cbAgente", true,
     same("filtro_agente.sql"), same("resumo_filtro_agente.sql"),
     false, false, ParamKind::Code, same("COD_REP"), nullptr,
     ParamType::Float, false, false, nullptr, nullptr},
    {FilterRow::Cliente, "cbCliente", true,
     same("filtro_cliente.sql"), same("resumo_filtro_cliente.sql"),
     false, false, ParamKind::Code, same("COD_CLI"), nullptr,
     ParamType::Float, false, false, nullptr, nullptr},
    {FilterRow::Produto, "cbProduto", true,
     same("filtro_produto.sql"), same("resumo_filtro_produto.sql"),
     false, false, ParamKind::Code, same("COD_PROD"), nullptr,
     ParamType::Float, false, false, nullptr, nullptr},
    {FilterRow::Linhas, "cbLinhas", true,
     same("LIN.CODIGO_LINHA"), same("V.CODIGO_LINHA"),
     false, false, ParamKind::LineCodes, same("LINHA_"), nullptr,
     ParamType::Float, false, false, nullptr, nullptr},
    {FilterRow::Caixa, "cbCaixa", true,
     same("filtro_caixa.sql"), same("resumo_filtro_caixa.sql"),
     false, true, ParamKind::Text, same("CAIXA"), nullptr,
     ParamType::String, false, false, nullptr, nullptr},
    {FilterRow::Producao, "cbProducao", true,
     same("where_producao.sql"), same("resumo_filtro_producao.sql"),
     true, false, ParamKind::DateRange, same("DT_PROD_INI"), "DT_PROD_FIM",
     ParamType::Date, false, false, "Data de Produção Inválida!!!", "TamrikDateTimeEdit1"},
    {FilterRow::Etiqueta, "CbEtiqueta", true,
     same("filtro_etiqueta.sql"), same("resumo_filtro_etiqueta.sql"),
     false, false, ParamKind::DateRange, same("DT_ETQ_INI"), "DT_ETQ_FIM",
     ParamType::Date, false, false, "Data de Produção Inválida!!!", "cxDateEtiquetaInicial"},
    {FilterRow::Movimento, "cbMovimento", true,
     same("filtro_movimento.sql"), same("resumo_filtro_movimento.sql"),
     false, false, ParamKind::DateRange, same("DT_MOVIM_INI"), "DT_MOVIM_FIM",
     ParamType::DateTime, false, false, "Data de Movimentação Inválida!!!", "TamrikDateTimeEdit3"},
    {FilterRow::Faturamento, "cbFaturamento", true,
     same("filtro_faturamento.sql"), same("resumo_filtro_faturamento.sql"),
     false, false, ParamKind::DateRange, same("DT_FATURA_INI"), "DT_FATURA_FIM",
     ParamType::DateTime, true, false, "Data de Faturamento Inválida!!!", "TamrikDateTimeEdit5"},
    {FilterRow::UnidadeFabril, "cbUnidadeFabril", true,
     same("filtro_unidade_fabril.sql"), same("resumo_filtro_unidade_fabril.sql"),
     false, false, ParamKind::Text, same("UNID_FABRIL"), nullptr,
     ParamType::String, false, false, nullptr, nullptr},
    {FilterRow::Op, "cbOp", true,
     same("filtro_tabela_pcp.sql"), same("resumo_filtro_tabela_pcp.sql"),
     false, false, ParamKind::Code, same("ID_TABELA_PCP"), nullptr,
     ParamType::Float, false, true, nullptr, nullptr},
};
// clang-format on

static_assert(std::size(rows) == filterRowCount);

} // namespace

// Each FilterRow needs exactly one entry, and the static_assert holds the count to filterRowCount.
// The flags carry the exceptions: Caixa is analytical only, Producao puts its detail condition
// after the inner query, Faturamento stretches an end at midnight to the end of that day, and Op
// applies only with a positive code. The span views static data, so it stays valid for the whole
// run of the program.
std::span<const FilterRowSql> filterRowsSql()
{
    return rows;
}

const FilterRowSql &filterRowSql(FilterRow row)
{
    // Indexing by the enum would pick the wrong entry: Op has the enum value 8, but position 8 of
    // the table is Producao and Op is at 13.
    const auto *found = std::find_if(std::begin(rows), std::end(rows),
                                     [row](const auto &r) { return r.row == row; });
    // The dereference below relies on the table listing every row; the assert reports a forgotten
    // one in debug builds.
    assert(found != std::end(rows));
    return *found;
}

} // namespace shipping
