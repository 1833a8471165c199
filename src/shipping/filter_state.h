#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <variant>

namespace shipping {

// The fourteen filter rows of the shipping window, in the window's order
// (also its tab order). Tables keyed by this enum describe what each row
// does in the window, in the statements and in the report header.
enum class FilterRow {
    Regiao,        // cbRegiao, nEdit6: region or team, by mode
    Romaneio,      // cbRomaneio, nEdit1: shipping load
    Pedido,        // cbPedido, nEdit2: order
    Agente,        // cbAgente, nEdit5: sales agent
    Cliente,       // cbCliente, nEdit4: customer
    Produto,       // cbProduto, nEdit3: product
    Linhas,        // cbLinhas, sEdit1: product line codes "3,12,7"
    Caixa,         // cbCaixa, sEdit4: box number
    Op,            // cbOp, nEdit7: production table
    Producao,      // cbProducao: production dates
    Etiqueta,      // CbEtiqueta: packaging dates
    Movimento,     // cbMovimento: movement date-times
    Faturamento,   // cbFaturamento: billing dates
    UnidadeFabril, // cbUnidadeFabril, sEdit2: plant unit
};
inline constexpr int filterRowCount = 14;

// How orders are scoped: by sales region (rule R) or by sales team (rule T).
enum class OrderScope { Region, Team };

// The company's order-entry filter parameter: "R" is region mode, anything
// else (the empty text included) team mode.
inline OrderScope orderScopeOf(const QString &filtroDigitacaoPedido)
{
    return filtroDigitacaoPedido == QLatin1String("R") ? OrderScope::Region : OrderScope::Team;
}

enum class ReportType { Analitico = 0, Sintetico = 1 };
enum class Quebra { Linha = 0, Pedido = 1 };

// A row filtered by a numeric code (0 means no value). The description is
// what the code check shows beside the code.
struct CodeFilter {
    bool ticked = false;
    double value = 0;
    QString description;
};

struct TextFilter {
    bool ticked = false;
    QString text;
};

// A pair of date edits. Date rows hold midnight; the movement row holds a
// date and a time of day.
struct DateRangeFilter {
    bool ticked = false;
    QDateTime from;
    QDateTime to;
};

// What a filter row holds: a code, a text or a pair of dates. It decides
// which part of the filter state the row feeds, what the window's row is
// made of and what unticking it clears.
enum class FilterKind { Code, Text, Dates };

// One row's value, of the row's kind.
using FilterValue = std::variant<CodeFilter, TextFilter, DateRangeFilter>;

// Everything a run reads from the shipping window, without a widget: the
// window fills it from its controls, the command-line run from its options;
// the query assembly and the report header read it.
struct FilterState {
    // Every row starts unticked and empty, holding the value of its kind.
    FilterState();

    // CODIGO_EMPRESA of the chosen company; none when the drop-down shows no
    // choice. razaoSocial is its list text, "( 01) Name".
    std::optional<double> empresa;
    QString empresaRazaoSocial;
    QString filtroDigitacaoPedido = QStringLiteral("R");

    // The fourteen rows, indexed by FilterRow.
    std::array<FilterValue, filterRowCount> rows;

    bool imprimirObservacao = false; // CheckBox1
    bool codRastreabilidade = false; // cbCodRastreabilidade
    ReportType tipo = ReportType::Analitico;
    Quebra quebra = Quebra::Linha;
    QString nomeRelatorio; // EdtNomeRelatorio, the report title

    OrderScope scope() const { return orderScopeOf(filtroDigitacaoPedido); }

    bool ticked(FilterRow row) const;
    // The row's value; raises std::bad_variant_access for a row of another
    // kind.
    const CodeFilter &code(FilterRow row) const { return std::get<CodeFilter>(at(row)); }
    CodeFilter &code(FilterRow row) { return std::get<CodeFilter>(at(row)); }
    const TextFilter &text(FilterRow row) const { return std::get<TextFilter>(at(row)); }
    TextFilter &text(FilterRow row) { return std::get<TextFilter>(at(row)); }
    const DateRangeFilter &dates(FilterRow row) const { return std::get<DateRangeFilter>(at(row)); }
    DateRangeFilter &dates(FilterRow row) { return std::get<DateRangeFilter>(at(row)); }

private:
    const FilterValue &at(FilterRow row) const { return rows[std::size_t(row)]; }
    FilterValue &at(FilterRow row) { return rows[std::size_t(row)]; }
};

} // namespace shipping
