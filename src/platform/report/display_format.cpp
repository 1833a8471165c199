#include "display_format.h"

#include <cmath>

namespace rpt {

namespace {

QStringList splitSections(const QString &format)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

struct NumberPattern {
    QString prefix;
    QString suffix;
    int minInteger = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
};

NumberPattern parsePattern(const QString &section)
{
    NumberPattern p;
    bool inNumber = false;
    bool seenDigits = false;
    bool afterPoint = false;
    bool numberDone = false;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (seenDigits ? p.suffix : p.prefix) += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            if (seenDigits)
                numberDone = true;
            continue;
        }
        const bool placeholder = c == u'0' || c == u'#' || c == u'.' || c == u',';
        if (placeholder && !numberDone) {
            inNumber = true;
            if (c == u',') {
                p.thousands = true;
            } else if (c == u'.') {
                afterPoint = true;
                seenDigits = true;
            } else {
                seenDigits = true;
                if (afterPoint) {
                    ++p.maxDecimals;
                    if (c == u'0')
                        p.minDecimals = p.maxDecimals;
                } else if (c == u'0') {
                    ++p.minInteger;
                }
            }
            continue;
        }
        if (inNumber && seenDigits)
            numberDone = true;
        (numberDone ? p.suffix : p.prefix) += c;
    }
    return p;
}

QString groupDigits(const QString &digits, const QLocale &locale)
{
    const QString sep = locale.groupSeparator();
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += sep;
        out += digits[i];
    }
    return out;
}

QString applyPattern(const NumberPattern &p, double magnitude, const QLocale &locale)
{
    QString fixed = QString::number(magnitude, 'f', p.maxDecimals);
    QString intPart = fixed;
    QString decPart;
    if (const int dot = fixed.indexOf(u'.'); dot >= 0) {
        intPart = fixed.left(dot);
        decPart = fixed.mid(dot + 1);
    }
    while (decPart.size() > p.minDecimals && decPart.endsWith(u'0'))
        decPart.chop(1);
    if (intPart == u"0" && p.minInteger == 0)
        intPart.clear();
    while (intPart.size() < p.minInteger)
        intPart.prepend(u'0');
    if (p.thousands)
        intPart = groupDigits(intPart, locale);
    QString number = intPart;
    if (!decPart.isEmpty())
        number += locale.decimalPoint() + decPart;
    return p.prefix + number + p.suffix;
}

bool roundsToZero(double value, const NumberPattern &p)
{
    return std::abs(value) < 0.5 * std::pow(10.0, -p.maxDecimals);
}

} // namespace

QString formatNumber(const QString &format, double value, const QLocale &locale)
{
    if (format.isEmpty()) {
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        return plain.toString(value, 'g', 15);
    }
    const QStringList sections = splitSections(format);
    const NumberPattern positive = parsePattern(sections[0]);
    // A value that rounds to zero prints as zero, never as "-0".
    if (roundsToZero(value, positive)) {
        if (sections.size() > 2 && !sections[2].isEmpty())
            return applyPattern(parsePattern(sections[2]), 0, locale);
        return applyPattern(positive, 0, locale);
    }
    if (value < 0) {
        if (sections.size() > 1 && !sections[1].isEmpty())
            return applyPattern(parsePattern(sections[1]), -value, locale);
        return u'-' + applyPattern(positive, -value, locale);
    }
    return applyPattern(positive, value, locale);
}

namespace {

QString formatDateTime(const QString &format, const QDate &d, const QTime &t)
{
    QString out;
    bool lastWasHour = false;
    auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
    for (int i = 0; i < format.size();) {
        const QChar c = format[i].toLower();
        if (c == u'"' || c == u'\'') {
            const int end = format.indexOf(format[i], i + 1);
            const int stop = end < 0 ? format.size() : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        int run = 1;
        while (i + run < format.size() && format[i + run].toLower() == c)
            ++run;
        const bool wide = run >= 2;
        switch (c.unicode()) {
        case 'd': out += wide ? two(d.day()) : QString::number(d.day()); break;
        case 'y': out += run >= 3 ? QString::number(d.year()) : two(d.year() % 100); break;
        case 'h': out += wide ? two(t.hour()) : QString::number(t.hour()); break;
        case 'n': out += wide ? two(t.minute()) : QString::number(t.minute()); break;
        case 's': out += wide ? two(t.second()) : QString::number(t.second()); break;
        case 'm':
            if (lastWasHour)
                out += wide ? two(t.minute()) : QString::number(t.minute());
            else
                out += wide ? two(d.month()) : QString::number(d.month());
            break;
        default: out += format.mid(i, run); break;
        }
        if (c == u'h')
            lastWasHour = true;
        else if (c.isLetter())
            lastWasHour = false;
        i += run;
    }
    return out;
}

} // namespace

QString formatDateTime(const QString &format, const QDateTime &value)
{
    return formatDateTime(format, value.date(), value.time());
}

QString formatValue(const QVariant &value, const QString &format, const QLocale &locale)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        if (!format.isEmpty() || value.typeId() == QMetaType::Double
            || value.typeId() == QMetaType::Float)
            return formatNumber(format, value.toDouble(), locale);
        return QString::number(value.toLongLong());
    case QMetaType::QDate:
        return formatDateTime(format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : format,
                              value.toDate(), QTime(0, 0));
    case QMetaType::QDateTime: {
        // Local date-times convert on every call: take date and time once.
        const QDateTime dt = value.toDateTime();
        const QDate date = dt.date();
        const QTime time = dt.time();
        QString f = format;
        if (f.isEmpty())
            f = time == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy")
                                    : QStringLiteral("dd/mm/yyyy hh:nn:ss");
        return formatDateTime(f, date, time);
    }
    default: return value.toString();
    }
}

} // namespace rpt
