// Texts shaped once: the glyph runs of a text in a font, kept for the pages
// that draw it again. A report repeats most of its texts (dates, product
// names, column titles on every page), and shaping is the dearest part of
// drawing one; drawing cached glyph runs puts the same glyphs in the same
// places as QPainter::drawText on every device.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;

namespace rpt {

class TextShapes {
public:
    // One line of a text: its glyphs placed from the line's left edge and
    // the text's top, and its advance for alignment.
    struct Line {
        QList<QGlyphRun> runs;
        qreal advance = 0;
    };
    struct Shape {
        std::vector<Line> lines;
    };

    // Texts kept per font before the least recently drawn half is dropped:
    // a long report's unique texts (box numbers) do not pile up.
    static constexpr qsizetype defaultCapacity = 8192;

    explicit TextShapes(qsizetype capacity = defaultCapacity);
    ~TextShapes();
    TextShapes(const TextShapes &) = delete;
    TextShapes &operator=(const TextShapes &) = delete;

    // A slot per font as a device resolves it (the font and the device's
    // resolution, not the device itself); the painter looks its fonts up
    // once per page.
    int fontSlot(const QFont &font, QPaintDevice *device);

    // Draws `text` at the top of `box` (the painter's units), aligned
    // horizontally by `align`, as drawText(box, align | AlignTop |
    // TextDontClip, text) draws it: lines broken at '\n' only. Underlined
    // or struck-out fonts are drawn by drawText itself: a glyph run scaled
    // far down loses its decoration.
    void draw(QPainter &painter, int slot, const QRectF &box, int align, const QString &text);

    // What draw() draws, for a device that places glyphs itself: the shaped
    // lines of `text`, each line starting at lineLeft() and the text's top.
    // An underline or strike-out is not part of the shape: such a device
    // draws it itself (see decorated()).
    const Shape &shape(int slot, const QString &text);
    static qreal lineLeft(const QRectF &box, int align, qreal advance);
    bool decorated(int slot) const;
    // The font of a slot as resolved for its device.
    const QFont &deviceFont(int slot) const;

    // Shaped texts held, for tests.
    qsizetype size() const;

private:
    struct Font;
    const Shape &shaped(Font &font, const QString &text);
    bool composed(Font &font, const QString &text, Shape &out);

    qsizetype m_capacity;
    std::vector<std::unique_ptr<Font>> m_fonts;
};

} // namespace rpt
