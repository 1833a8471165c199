#include "text_shapes.h"

#include "text_metrics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>

namespace rpt {

struct TextShapes::Font {
    QFont font;     // as the slot was asked for
    QFont onDevice; // resolved for the device's resolution
    qreal dpi = 0;
    qreal leading = 0;
    bool decorated = false;
    // Glyph and advance of each character of number-like texts, shaped
    // alone once (see composed()).
    struct Glyph {
        quint32 index = 0;
        qreal advance = 0;
        bool known = false;
    };
    Glyph glyphs[128];
    QRawFont raw;
    qreal baseline = 0;
    bool composable = true;
    // Two generations: a text drawn again moves to the newer one, and the
    // older one is dropped whole when the newer one is full.
    QHash<QString, Shape> recent;
    QHash<QString, Shape> older;
};

TextShapes::TextShapes(qsizetype capacity) : m_capacity(capacity) {}
TextShapes::~TextShapes() = default;

int TextShapes::fontSlot(const QFont &font, QPaintDevice *device)
{
    const qreal dpi = device ? device->logicalDpiY() : 0;
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        const Font &f = *m_fonts[i];
        if (f.dpi == dpi && f.font == font)
            return int(i);
    }
    auto f = std::make_unique<Font>();
    f->font = font;
    f->onDevice = device ? QFont(font, device) : font;
    f->dpi = dpi;
    f->leading = QFontMetricsF(f->onDevice).leading();
    f->decorated = font.underline() || font.strikeOut() || font.overline();
    m_fonts.push_back(std::move(f));
    return int(m_fonts.size() - 1);
}

qsizetype TextShapes::size() const
{
    qsizetype n = 0;
    for (const auto &f : m_fonts)
        n += f->recent.size() + f->older.size();
    return n;
}

namespace {

TextShapes::Shape laidOut(const QString &text, const QFont &font, qreal leading)
{
    QString lines = text;
    lines.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(lines, font);
    QTextOption option;
    option.setAlignment(Qt::AlignLeft);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal height = -leading;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(0x01000000);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
    }
    layout.endLayout();

    TextShapes::Shape shape;
    shape.lines.reserve(std::size_t(layout.lineCount()));
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        shape.lines.push_back({line.glyphRuns(), line.horizontalAdvance()});
    }
    return shape;
}

} // namespace

// A number-like text from its characters' glyphs, each shaped alone once;
// false when a character does not shape to one glyph of the font itself.
bool TextShapes::composed(Font &f, const QString &text, Shape &out)
{
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(text.size());
    positions.reserve(text.size());
    qreal x = 0;
    for (QChar c : text) {
        Font::Glyph &g = f.glyphs[c.unicode()];
        if (!g.known) {
            const Shape alone = laidOut(QString(c), f.onDevice, f.leading);
            const QList<QGlyphRun> &runs = alone.lines.front().runs;
            if (runs.size() != 1 || runs.front().glyphIndexes().size() != 1
                || (f.raw.isValid() && runs.front().rawFont() != f.raw)) {
                f.composable = false;
                return false;
            }
            if (!f.raw.isValid()) {
                f.raw = runs.front().rawFont();
                f.baseline = runs.front().positions().front().y();
            }
            g = {runs.front().glyphIndexes().front(), alone.lines.front().advance, true};
        }
        indexes.append(g.index);
        positions.append(QPointF(x, f.baseline));
        x += g.advance;
    }
    QGlyphRun run;
    run.setRawFont(f.raw);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    out.lines.push_back({{run}, x});
    return true;
}

// Laid out as QPainter::drawText lays out a text that does not wrap: one
// line per paragraph, trailing spaces counted, each line below the last by
// its height and the font's leading, on a whole pixel.
const TextShapes::Shape &TextShapes::shaped(Font &f, const QString &text)
{
    if (auto it = f.recent.constFind(text); it != f.recent.constEnd())
        return *it;
    if (auto it = f.older.find(text); it != f.older.end()) {
        Shape moved = std::move(*it);
        f.older.erase(it);
        return *f.recent.insert(text, std::move(moved));
    }
    if (f.recent.size() >= m_capacity) {
        f.older = std::move(f.recent);
        f.recent = {};
    }

    Shape shape;
    if (!(f.composable && numberLike(text) && composed(f, text, shape)))
        shape = laidOut(text, f.onDevice, f.leading);
    return *f.recent.insert(text, std::move(shape));
}

void TextShapes::draw(QPainter &painter, int slot, const QRectF &box, int align,
                      const QString &text)
{
    Font &f = *m_fonts[std::size_t(slot)];
    if (f.decorated) {
        painter.setFont(f.font);
        painter.drawText(box, align | Qt::AlignTop | Qt::TextDontClip, text);
        return;
    }
    for (const Line &line : shaped(f, text).lines) {
        const qreal x = lineLeft(box, align, line.advance);
        for (const QGlyphRun &run : line.runs)
            painter.drawGlyphRun(QPointF(x, box.top()), run);
    }
}

const TextShapes::Shape &TextShapes::shape(int slot, const QString &text)
{
    return shaped(*m_fonts[std::size_t(slot)], text);
}

qreal TextShapes::lineLeft(const QRectF &box, int align, qreal advance)
{
    if (align & Qt::AlignRight)
        return box.left() + box.width() - advance;
    if (align & Qt::AlignHCenter)
        return box.left() + (box.width() - advance) / 2;
    return box.left();
}

bool TextShapes::decorated(int slot) const
{
    return m_fonts[std::size_t(slot)]->decorated;
}

const QFont &TextShapes::deviceFont(int slot) const
{
    return m_fonts[std::size_t(slot)]->onDevice;
}

} // namespace rpt
