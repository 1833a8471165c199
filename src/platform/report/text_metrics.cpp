#include "text_metrics.h"

#include <QFontMetricsF>
#include <QHash>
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

// What is known of one font at the measuring resolution. Reports measure
// the same texts over and over (dates, product names, column titles) and
// shaping is the dearest part of measuring, so widths are kept: two
// generations, a text measured again moving to the newer one and the older
// one dropped whole when the newer one is full, so that a long report's
// unique texts (box numbers) do not pile up.
struct FontMeasure {
    explicit FontMeasure(const FontStyle &s) : style(s), fm(toQFont(s), measureDevice()) {}

    FontStyle style;
    QFontMetricsF fm;
    QHash<QString, qreal> recent;
    QHash<QString, qreal> older;
    // Advances of the characters of number-like texts, each measured alone
    // once (see composedWidth()); 0 while not known.
    qreal advances[128] = {};
    bool composable = true;
    // Composed widths compared with shaped ones until this many agreed.
    int toVerify = 64;
};

constexpr qsizetype widthCacheCapacity = 8192;

// Layouts use a handful of fonts: a short list compared by value is
// cheaper per measured item than building a hash key. Pages are made on one
// thread (the PDF device only draws on another); not thread_local, which
// would keep the plug-in loaded after dlclose.
FontMeasure &measure(const FontStyle &style)
{
    static std::vector<std::unique_ptr<FontMeasure>> cache;
    for (const auto &m : cache)
        if (m->style == style)
            return *m;
    cache.push_back(std::make_unique<FontMeasure>(style));
    return *cache.back();
}

const QFontMetricsF &metrics(const FontStyle &style)
{
    return measure(style).fm;
}

// The advances are multiples of 1/64 pixel, so their sum is exact and
// equals the shaped width whenever no glyph depends on its neighbours; the
// first texts of each font are checked against shaping to make sure.
qreal composedWidth(FontMeasure &m, const QString &text)
{
    qreal width = 0;
    for (QChar c : text) {
        qreal &advance = m.advances[c.unicode()];
        if (advance == 0)
            advance = m.fm.horizontalAdvance(QString(c));
        width += advance;
    }
    if (m.toVerify > 0) {
        --m.toVerify;
        const qreal shaped = m.fm.horizontalAdvance(text);
        if (shaped != width) {
            m.composable = false;
            return shaped;
        }
    }
    return width;
}

// Number-like texts are summed each time rather than kept: most are unique
// (box numbers, weights) and would only fill the memory.
qreal cachedWidth(FontMeasure &m, const QString &text)
{
    if (m.composable && numberLike(text))
        return composedWidth(m, text);
    if (auto it = m.recent.constFind(text); it != m.recent.constEnd())
        return *it;
    qreal width = 0;
    if (auto it = m.older.constFind(text); it != m.older.constEnd())
        width = *it;
    else
        width = m.fm.horizontalAdvance(text);
    if (m.recent.size() >= widthCacheCapacity) {
        m.older = std::move(m.recent);
        m.recent = {};
    }
    m.recent.insert(text, width);
    return width;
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

bool numberLike(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || u == u'.' || u == u',' || u == u'/' || u == u':'
              || u == u'-' || u == u' '))
            return false;
    }
    return !text.isEmpty();
}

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
    return toMm(cachedWidth(measure(font), text));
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
