#include "text_metrics.h"

#include <QFontMetricsF>
#include <QImage>
#include <memory>
#include <vector>

namespace rpt {

namespace {

// Measuring resolution: fine enough that rounding does not show at 1200 dpi.
constexpr double measureDpi = kLayoutDpi;
constexpr double mmPerInch = 25.4;

QPaintDevice *measureDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = int(measureDpi / 0.0254 + 0.5);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

// Layouts use a handful of fonts: a short list compared by value is
// cheaper per measured item than building a hash key.
const QFontMetricsF &metrics(const FontStyle &style)
{
    static std::vector<std::pair<FontStyle, std::unique_ptr<QFontMetricsF>>> cache;
    for (const auto &[font, fm] : cache)
        if (font == style)
            return *fm;
    cache.emplace_back(style, std::make_unique<QFontMetricsF>(toQFont(style), measureDevice()));
    return *cache.back().second;
}

double toMm(double px)
{
    return px * mmPerInch / measureDpi;
}

void wrapParagraph(const QFontMetricsF &fm, const QString &paragraph, double maxPx,
                   QStringList &lines)
{
    const QStringList words = paragraph.split(u' ');
    QString line;
    for (QString word : words) {
        const QString candidate = line.isEmpty() ? word : line + u' ' + word;
        if (fm.horizontalAdvance(candidate) <= maxPx) {
            line = candidate;
            continue;
        }
        if (!line.isEmpty()) {
            lines << line;
            line.clear();
        }
        // A word wider than the whole line is cut between characters.
        while (fm.horizontalAdvance(word) > maxPx && word.size() > 1) {
            int fit = 1;
            while (fit < word.size() && fm.horizontalAdvance(word.left(fit + 1)) <= maxPx)
                ++fit;
            lines << word.left(fit);
            word = word.mid(fit);
        }
        line = word;
    }
    lines << line;
}

} // namespace

QFont toQFont(const FontStyle &style)
{
    static const bool substituted = [] {
        // The layouts name Arial; Liberation Sans has the same metrics.
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    Q_UNUSED(substituted);
    QFont font(style.family);
    font.setPointSizeF(style.size);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

QFont layoutFont(const FontStyle &style, double deviceDpi)
{
    QFont font = toQFont(style);
    font.setPointSizeF(style.size * measureDpi / deviceDpi);
    return font;
}

double TextMetrics::lineHeight(const FontStyle &font)
{
    return toMm(metrics(font).height());
}

double TextMetrics::ascent(const FontStyle &font)
{
    return toMm(metrics(font).ascent());
}

QString TextMetrics::elide(const FontStyle &font, const QString &text, double width)
{
    return metrics(font).elidedText(text, Qt::ElideRight, width * measureDpi / mmPerInch);
}

double TextMetrics::width(const FontStyle &font, const QString &text)
{
    return toMm(metrics(font).horizontalAdvance(text));
}

QStringList TextMetrics::wrap(const FontStyle &font, const QString &text, double width)
{
    const QFontMetricsF &fm = metrics(font);
    const double maxPx = width * measureDpi / mmPerInch;
    QStringList lines;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString &paragraph : normalized.split(u'\n'))
        wrapParagraph(fm, paragraph, maxPx, lines);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace rpt
