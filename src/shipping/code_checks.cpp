#include "code_checks.h"

#include "common/common_routines.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace shipping {

namespace {

struct CheckRow {
    FilterRow row;
    const char *table;
    const char *field;
    const char *key;
    const char *condition;
    const char *zeroText;
};

// Region mode; the team-mode region row follows apart.
constexpr std::array kChecks{
    CheckRow{FilterRow::Regiao, "KELDA_FIN.REGIAO_VENDA", "NOME", "SEQUENCIAL_REGIAO_VENDA", "",
             "<Todas>"},
    CheckRow{FilterRow::Romaneio, "KELDA_VEN.ROMANEIO",
             "PLACA_VEICULO ||' - ' || TO_DATE(DATA, 'DD/MM/YYYY')", "SEQUENCIAL_ROMANEIO", "", ""},
    CheckRow{FilterRow::Pedido, "KELDA_VEN.PEDIDO PED, KELDA_FIN.REGIAO_VENDA REG", "REG.NOME",
             "SEQUENCIAL_PEDIDO", "PED.SEQUENCIAL_REGIAO_VENDA = REG.SEQUENCIAL_REGIAO_VENDA", ""},
    // Agents and customers are found only when they have orders.
    CheckRow{FilterRow::Agente, "KELDA_VEN.PEDIDO PED, KELDA_FIN.REPRESENTANTE REP",
             "REP.RAZAO_SOCIAL", "REP.CODIGO_REPRESENTANTE",
             "PED.CODIGO_REPRESENTANTE = REP.CODIGO_REPRESENTANTE", ""},
    CheckRow{FilterRow::Cliente, "KELDA_VEN.PEDIDO PED, KELDA_FIN.CLIENTE CLI", "CLI.RAZAO_SOCIAL",
             "CLI.CODIGO_CLIENTE", "PED.CODIGO_CLIENTE = CLI.CODIGO_CLIENTE", ""},
    CheckRow{FilterRow::Produto, "KELDA_VEN.PRODUTO", "DESCRICAO", "CODIGO_PRODUTO", "", ""},
    CheckRow{FilterRow::Op, "KELDA_PCP.TABELA_PCP", "DESCRICAO", "ID_TABELA_PCP", "", " "},
};

constexpr CheckRow kTeamCheck{
    FilterRow::Regiao, "KELDA_VEN.EQUIPE_VENDA", "DESCRICAO", "ID_EQUIPE_VENDA", "", "<Todas>"};

CodeCheck toCheck(const CheckRow &row)
{
    return {row.table, row.field, row.key, row.condition, QString::fromUtf8(row.zeroText)};
}

} // namespace

std::optional<CodeCheck> codeCheckOf(FilterRow row, OrderScope scope, double regiao)
{
    if (row == FilterRow::Regiao && scope == OrderScope::Team)
        return toCheck(kTeamCheck);
    for (const CheckRow &check : kChecks) {
        if (check.row != row)
            continue;
        CodeCheck result = toCheck(check);
        // The load's own region narrows the load check. A team number is no
        // region: in team mode the load is checked without it.
        if (row == FilterRow::Romaneio && scope == OrderScope::Region && regiao > 0)
            result.condition = "SEQUENCIAL_REGIAO_VENDA = " + sqlNumber(regiao);
        return result;
    }
    return std::nullopt;
}

std::optional<QString> codeDescription(FilterRow row, OrderScope scope, double regiao, double code)
{
    const auto check = codeCheckOf(row, scope, regiao);
    if (!check)
        return std::nullopt;
    if (code == 0)
        return check->zeroText;
    const erpdb::Variant found =
        BuscaCampo(check->table, check->field, check->key, check->condition, erpdb::Variant(code));
    return QString::fromStdString(found.toString());
}

std::string sqlNumber(double value)
{
    // Infinity and NaN would be written as words, which the statement would
    // read as names.
    if (!std::isfinite(value))
        throw std::invalid_argument("not a finite number");
    if (value == 0)
        return "0"; // also for -0
    // Room for the longest fixed-point double: 309 integer digits, or 324
    // decimals of the smallest subnormal, and a sign.
    std::array<char, 400> buffer{};
    // The shortest fixed-point text that reads back as the same value.
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed);
    if (error != std::errc())
        throw std::invalid_argument("number too long");
    return std::string(buffer.data(), end);
}

} // namespace shipping
