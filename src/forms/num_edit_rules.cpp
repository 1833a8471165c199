#include "num_edit_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace numedit {
namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QString format(double value, int decimals, QLocale locale, bool grouped)
{
    locale.setNumberOptions(grouped ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    const double scale = std::pow(10.0, decimals);
    // A value that rounds to zero shows no sign.
    if (std::round(std::fabs(value) * scale) == 0)
        value = 0;
    QString text = locale.toString(std::fabs(value), 'f', decimals);
    return value < 0 ? QLatin1Char('-') + text : text;
}

} // namespace

double parseValue(const QString &text, QChar decimalSeparator)
{
    QString digits = QStringLiteral("0");
    bool hasSeparator = false;
    for (const QChar c : text) {
        if (isAsciiDigit(c)) {
            digits += c;
        } else if (!hasSeparator && c == decimalSeparator) {
            digits += u'.';
            hasSeparator = true;
        }
    }
    // More digits than a double holds read as the largest one, never as
    // infinity, which no code, quantity or amount can be.
    const double value = std::min(digits.toDouble(), std::numeric_limits<double>::max());
    if (value == 0)
        return 0;
    return text.startsWith(u'-') ? -value : value;
}

QChar decimalSeparator(const QLocale &locale)
{
    const QString separator = locale.decimalPoint();
    return separator.size() == 1 ? separator.at(0) : QChar(u'.');
}

double parseValue(const QString &text, const QLocale &locale)
{
    return parseValue(text, decimalSeparator(locale));
}

QString formatPlain(double value, int decimals, const QLocale &locale)
{
    return format(value, decimals, locale, false);
}

QString formatGrouped(double value, int decimals, const QLocale &locale)
{
    return format(value, decimals, locale, true);
}

KeyOutcome filterKey(QChar key, const EditState &state, int decimals, QChar decimalSeparator)
{
    KeyOutcome out{QChar(), false, state};
    const auto refuse = [&] { return KeyOutcome{QChar(), true, state}; };

    if (key == u',' || key == u'.')
        key = decimalSeparator;
    const bool accepted = isAsciiDigit(key) || key == u'-' || key == decimalSeparator
                          || key == QChar(BackspaceKey) || key == QChar(CopyKey)
                          || key == QChar(PasteKey) || key == QChar(CutKey);
    if (!accepted)
        return refuse();

    const double value = parseValue(state.text, decimalSeparator);

    // Nothing may be typed in front of the minus sign.
    if (value < 0 && state.caret == 0 && state.selectionLength == 0 && key != u'-')
        return refuse();
    if (key == decimalSeparator && decimals == 0)
        return refuse();

    const bool wholeSelected =
        state.text.isEmpty() || (state.caret == 0 && state.selectionLength >= state.text.size());

    if (key == u'-' && !wholeSelected) {
        // Sign toggle: the caret keeps its place relative to the digits.
        QString text = state.text;
        if (value > 0)
            text.prepend(u'-');
        else if (value < 0)
            text.remove(0, 1);
        const int caret = state.caret + int(text.size()) - int(state.text.size());
        out.state = {text, std::clamp(caret, 0, int(text.size())), 0};
        return out;
    }

    if (key == decimalSeparator && !wholeSelected) {
        const int existing = int(state.text.indexOf(decimalSeparator));
        if (existing >= 0) {
            out.state = {state.text, existing + 1, 0};
            return out;
        }
        // At most `decimals` digits may follow the new separator.
        if (state.caret + decimals < state.text.size())
            out.state = {state.text.left(state.caret + decimals), state.caret, 0};
    }

    // A full decimal part: typing pushes its last digit out, and at the end
    // of the text nothing more fits. Keys that add no character (Backspace,
    // copy, cut) pass untouched.
    const bool addsText =
        key != QChar(BackspaceKey) && key != QChar(CopyKey) && key != QChar(CutKey);
    EditState &s = out.state;
    const int separatorAt = int(s.text.indexOf(decimalSeparator)) + 1; // counted from 1
    if (addsText && separatorAt > 0 && s.caret >= separatorAt
        && s.text.size() - separatorAt >= decimals && s.selectionLength == 0) {
        if (s.caret < s.text.size())
            s.text.chop(1);
        else
            return refuse();
    }
    out.key = key;
    return out;
}

bool inRange(double value, double minValue, double maxValue)
{
    if (minValue == 0 && maxValue == 0)
        return true;
    return minValue <= value && value <= maxValue;
}

int unfocusedTextX(Qt::Alignment alignment, int left, int right, int textWidth, int margin)
{
    if (alignment & Qt::AlignHCenter)
        return (left + right - textWidth) / 2;
    if (alignment & Qt::AlignRight)
        return right - textWidth - margin - 1;
    return left + margin;
}

} // namespace numedit
