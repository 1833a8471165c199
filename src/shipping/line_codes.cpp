/*
 * Splits a line-code field at its commas and stops at the first item that is not a plain number.
 */
#include "line_codes.h"

#include <QStringList>

#include <algorithm>

namespace shipping {

namespace {

// Longer codes than this cannot be held exactly by the float they are bound as.
constexpr qsizetype maxDigits = 15;

bool isWholeNumber(const QString &item)
{
    // At 15 digits the number also fits a qlonglong, so toLongLong() cannot overflow.
    if (item.isEmpty() || item.size() > maxDigits)
        return false;
    return std::all_of(item.begin(), item.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace

QString InvalidLineCode::message() const
{
    return QStringLiteral("Código de linha inválido: «%1».").arg(item);
}

std::variant<std::vector<qlonglong>, InvalidLineCode> parseLineCodes(const QString &field)
{
    std::vector<qlonglong> codes;
    // split() keeps empty parts: "3,,7" fails at its second item, and an empty field gives one
    // empty item and fails too. A successful result therefore holds at least one code.
    for (const QString &raw : field.split(QLatin1Char(','))) {
        const QString item = raw.trimmed();
        if (!isWholeNumber(item))
            return InvalidLineCode{item};
        codes.push_back(item.toLongLong());
    }
    return codes;
}

} // namespace shipping
