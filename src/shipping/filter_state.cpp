#include "filter_state.h"

namespace shipping {

namespace {

template <typename State> auto codeOf(State &s, FilterRow row) -> decltype(&s.regiao)
{
    switch (row) {
    case FilterRow::Regiao: return &s.regiao;
    case FilterRow::Romaneio: return &s.romaneio;
    case FilterRow::Pedido: return &s.pedido;
    case FilterRow::Agente: return &s.agente;
    case FilterRow::Cliente: return &s.cliente;
    case FilterRow::Produto: return &s.produto;
    case FilterRow::Op: return &s.op;
    default: return nullptr;
    }
}

template <typename State> auto textOf(State &s, FilterRow row) -> decltype(&s.linhas)
{
    switch (row) {
    case FilterRow::Linhas: return &s.linhas;
    case FilterRow::Caixa: return &s.caixa;
    case FilterRow::UnidadeFabril: return &s.unidadeFabril;
    default: return nullptr;
    }
}

template <typename State> auto datesOf(State &s, FilterRow row) -> decltype(&s.producao)
{
    switch (row) {
    case FilterRow::Producao: return &s.producao;
    case FilterRow::Etiqueta: return &s.etiqueta;
    case FilterRow::Movimento: return &s.movimento;
    case FilterRow::Faturamento: return &s.faturamento;
    default: return nullptr;
    }
}

} // namespace

bool FilterState::ticked(FilterRow row) const
{
    if (const auto *c = code(row))
        return c->ticked;
    if (const auto *t = text(row))
        return t->ticked;
    return dates(row)->ticked;
}

const CodeFilter *FilterState::code(FilterRow row) const
{
    return codeOf(*this, row);
}
CodeFilter *FilterState::code(FilterRow row)
{
    return codeOf(*this, row);
}
const TextFilter *FilterState::text(FilterRow row) const
{
    return textOf(*this, row);
}
TextFilter *FilterState::text(FilterRow row)
{
    return textOf(*this, row);
}
const DateRangeFilter *FilterState::dates(FilterRow row) const
{
    return datesOf(*this, row);
}
DateRangeFilter *FilterState::dates(FilterRow row)
{
    return datesOf(*this, row);
}

} // namespace shipping
