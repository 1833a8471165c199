#pragma once

#include <QString>

#include <variant>
#include <vector>

namespace shipping {

// The first item of a line-code field that is not a whole number, as typed
// (without surrounding blanks).
struct InvalidLineCode {
    QString item;
    // "Código de linha inválido: «item»."
    QString message() const;
};

// The product line codes of the field "3,12,7", as the line picker writes
// them: whole numbers separated by commas, blanks around an item allowed.
// An empty field, an empty item or any other text is invalid.
std::variant<std::vector<qlonglong>, InvalidLineCode> parseLineCodes(const QString &field);

} // namespace shipping
