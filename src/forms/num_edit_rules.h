#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <Qt>

// The rules of the numeric edit, apart from the widget so that each can be
// checked on its own.
namespace numedit {

// Text to number: the digits and the first decimal separator count, every
// other character is skipped; a leading minus negates a value that has
// digits. An empty text or one without digits reads as 0; one with more
// digits than a double holds reads as the largest double.
double parseValue(const QString &text, QChar decimalSeparator);
double parseValue(const QString &text, const QLocale &locale = QLocale());
// The locale's decimal separator as one character.
QChar decimalSeparator(const QLocale &locale = QLocale());

// Fixed-point text with exactly `decimals` digits after the separator and a
// plain '-' for negative values; grouped adds the thousands separators.
QString formatPlain(double value, int decimals, const QLocale &locale = QLocale());
QString formatGrouped(double value, int decimals, const QLocale &locale = QLocale());

// The edit as the key filter sees it. `caret` is the caret position; with a
// selection it is the selection's start.
struct EditState {
    QString text;
    int caret = 0;
    int selectionLength = 0;

    bool operator==(const EditState &) const = default;
};

// What the filter makes of one typed character: the character to apply to
// the (possibly changed) state, or a null character when the key is dropped;
// `beep` when it was refused.
struct KeyOutcome {
    QChar key;
    bool beep = false;
    EditState state;
};

// Control characters the filter lets through.
inline constexpr char16_t BackspaceKey = 8;
inline constexpr char16_t CopyKey = 3;
inline constexpr char16_t PasteKey = 22;
inline constexpr char16_t CutKey = 24;

KeyOutcome filterKey(QChar key, const EditState &state, int decimals, QChar decimalSeparator);

// Both bounds 0 means no check; otherwise min <= value <= max, so a bound
// left at 0 still takes part.
bool inRange(double value, double minValue, double maxValue);

// Left edge of the unfocused text inside [left, right) for the alignment.
int unfocusedTextX(Qt::Alignment alignment, int left, int right, int textWidth, int margin);

} // namespace numedit
