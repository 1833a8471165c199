#pragma once

#include "filter_state.h"

#include <QString>

#include <optional>
#include <string>

namespace shipping {

// What the exit of a code edit looks up to describe the typed code:
// BuscaCampo(table, field, key, condition, code), and the text shown when
// the code is 0.
struct CodeCheck {
    std::string table;
    std::string field;
    std::string key;
    std::string condition;
    QString zeroText;
};

// The check of a code row's edit (nullopt for the text and date rows).
// `regiao` is the value of the region or team edit, which narrows the load
// check in region mode.
std::optional<CodeCheck> codeCheckOf(FilterRow row, OrderScope scope, double regiao);

// What a code row shows beside a typed code: the check's zero text for 0,
// else the looked-up description, empty when the code does not exist; none
// for the text and date rows. Runs on "Data_Base".
std::optional<QString> codeDescription(FilterRow row, OrderScope scope, double regiao, double code);

// A code value as a number literal of an SQL text: whole numbers without a
// decimal point ("0", "125", "-3"), others with '.' and as many decimals as
// the value needs. Raises std::invalid_argument for infinity and NaN.
std::string sqlNumber(double value);

} // namespace shipping
