#include "code_checks.h"

#include "filter_rows.h"

#include "common/common_routines.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace shipping {

namespace {

CodeCheck toCheck(const CodeCheckSql &check)
{
    return {check.table, check.field, check.key, check.condition,
            QString::fromUtf8(check.zeroText)};
}

} // namespace

std::optional<CodeCheck> codeCheckOf(FilterRow row, OrderScope scope, double regiao)
{
    const FilterRowInfo &info = filterRowInfo(row);
    if (!info.codeCheck.table)
        return std::nullopt;
    if (scope == OrderScope::Team && info.teamCodeCheck.table)
        return toCheck(info.teamCodeCheck);
    CodeCheck result = toCheck(info.codeCheck);
    // The load's own region narrows the load check. A team number is no
    // region: in team mode the load is checked without it.
    if (row == FilterRow::Romaneio && scope == OrderScope::Region && regiao > 0)
        result.condition = "SEQUENCIAL_REGIAO_VENDA = " + sqlNumber(regiao);
    return result;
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
