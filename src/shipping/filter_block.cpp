#include "filter_block.h"

#include "forms/num_edit_rules.h"

#include <array>

namespace shipping {

namespace {

const QString todas = QStringLiteral("<Todas>");

enum class Rule {
    Company,   // the chosen company's list text
    Code,      // the code's description
    LoadCode,  // the code, " - ", its description
    Text,      // the typed text
    Dates,     // from, "a", to in three labels
    DateTimes, // "from a to" in one label
};

// One row of the filter block: the state it reads and its value labels in
// each report (none in a report that lacks the row).
struct BlockRow {
    Rule rule;
    FilterRow row;
    std::array<const char *, 3> analitico;
    std::array<const char *, 3> sintetico;
};

// clang-format off
const BlockRow blockRows[] = {
    {Rule::Company,   FilterRow::Regiao,        {"ppLabel32"},                            {"ppLabel65"}},
    {Rule::Code,      FilterRow::Regiao,        {"ppLabel33"},                            {"ppLabel66"}},
    {Rule::LoadCode,  FilterRow::Romaneio,      {"ppLabel40"},                            {"ppLabel72"}},
    {Rule::Code,      FilterRow::Pedido,        {"ppLabel41"},                            {"ppLabel73"}},
    {Rule::Code,      FilterRow::Agente,        {"ppLabel42"},                            {"ppLabel74"}},
    {Rule::Code,      FilterRow::Cliente,       {"ppLabel43"},                            {"ppLabel75"}},
    {Rule::Code,      FilterRow::Produto,       {"ppLabel44"},                            {"ppLabel76"}},
    {Rule::Code,      FilterRow::Op,            {"ppLabel128"},                           {}},
    {Rule::Text,      FilterRow::Linhas,        {"ppLabel45"},                            {"ppLabel77"}},
    {Rule::Text,      FilterRow::Caixa,         {"ppLabel46"},                            {"ppLabel78"}},
    {Rule::Dates,     FilterRow::Producao,      {"ppLabel47", "ppLabel60", "ppLabel57"},  {"ppLabel79", "ppLabel92", "ppLabel89"}},
    {Rule::Dates,     FilterRow::Etiqueta,      {"ppLabel119", "ppLabel120", "ppLabel121"}, {"ppLabel123", "ppLabel124", "ppLabel125"}},
    {Rule::DateTimes, FilterRow::Movimento,     {"ppLabel48"},                            {"ppLabel80"}},
    {Rule::Dates,     FilterRow::Faturamento,   {"ppLabel49", "ppLabel62", "ppLabel59"},  {"ppLabel81", "ppLabel94", "ppLabel91"}},
    {Rule::Text,      FilterRow::UnidadeFabril, {"ppLabel50"},                            {"ppLabel82"}},
};
// clang-format on

// The texts of the window's date edits as they show them.
QString dateText(const QDateTime &value)
{
    return value.toString(QStringLiteral("dd/MM/yyyy"));
}

QString dateTimeText(const QDateTime &value)
{
    return value.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

// The texts of a row's value labels, in the order of its labels.
std::array<QString, 3> rowTexts(const BlockRow &row, const FilterState &state)
{
    switch (row.rule) {
    case Rule::Company: return {state.empresaRazaoSocial};
    case Rule::Code: {
        const CodeFilter &code = *state.code(row.row);
        return {code.value <= 0 ? todas : code.description};
    }
    case Rule::LoadCode: {
        // The code as the edit shows it: a whole number without separators.
        const CodeFilter &code = *state.code(row.row);
        return {code.value <= 0 ? todas
                                : numedit::formatPlain(code.value, 0) + QStringLiteral(" - ")
                                      + code.description};
    }
    case Rule::Text: {
        const QString &text = state.text(row.row)->text;
        return {text.isEmpty() ? todas : text};
    }
    case Rule::Dates: {
        const DateRangeFilter &dates = *state.dates(row.row);
        if (!dates.ticked)
            return {};
        return {dateText(dates.from), QStringLiteral("a"), dateText(dates.to)};
    }
    case Rule::DateTimes: {
        const DateRangeFilter &dates = *state.dates(row.row);
        if (!dates.ticked)
            return {};
        return {dateTimeText(dates.from) + QStringLiteral(" a ") + dateTimeText(dates.to)};
    }
    }
    return {};
}

} // namespace

std::vector<std::pair<QString, QString>> filterBlockTexts(const FilterState &state,
                                                          ReportType report)
{
    std::vector<std::pair<QString, QString>> out;
    for (const BlockRow &row : blockRows) {
        const auto &items = report == ReportType::Analitico ? row.analitico : row.sintetico;
        if (!items[0])
            continue;
        const std::array<QString, 3> texts = rowTexts(row, state);
        for (std::size_t i = 0; i < items.size() && items[i]; ++i)
            out.emplace_back(QString::fromLatin1(items[i]), texts[i]);
    }
    return out;
}

QString scopeCaption(OrderScope scope)
{
    return scope == OrderScope::Region ? QStringLiteral("Região:") : QStringLiteral("Equipe:");
}

} // namespace shipping
