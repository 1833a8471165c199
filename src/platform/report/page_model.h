// The result of a report run: pages of placed items in millimetres from the
// top-left corner of the paper. Tests read it; every device draws it.
#pragma once

#include "layout.h"

#include <QHash>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

namespace rpt {

struct PageItem {
    enum class Kind : quint8 { Text, Line, Shape, Image };
    Kind kind = Kind::Text;
    ShapeKind shape = ShapeKind::Rectangle;
    bool pen = false;
    bool filled = false;
    int align = Qt::AlignLeft; // Qt::Alignment flags of a text
    int font = -1;             // index into Document::fonts()
    int image = -1;            // index into Document::images()
    float penWidth = 0;        // points
    QRgb color = 0xff000000;   // text or pen colour
    QRgb fill = 0xffffffff;
    QRectF rect;  // lines run from rect.topLeft() to rect.bottomRight()
    QString text; // wrapped text carries its line breaks
    QString name; // the layout item it came from
};

struct Page {
    int number = 0; // 1-based
    std::vector<PageItem> items;

    const PageItem *find(const QString &name) const;
    std::vector<const PageItem *> findAll(const QString &name) const;
};

class Document {
public:
    PageSetup setup;

    int fontIndex(const FontStyle &font);
    const FontStyle &font(int index) const { return m_fonts[index]; }
    const std::vector<FontStyle> &fonts() const { return m_fonts; }
    // The same picture shown on many pages is stored once.
    int imageIndex(const QImage &image);
    const QImage &image(int index) const { return m_images[index]; }

    int pageCount() const { return int(m_pages.size()); }
    // The page, or nullptr when it was released after a streaming device drew it.
    const Page *page(int index) const { return m_pages[index].get(); }
    Page &addPage();
    void releasePage(int index) { m_pages[index].reset(); }

private:
    std::vector<FontStyle> m_fonts;
    std::vector<QImage> m_images;
    QHash<qint64, int> m_imageKeys;
    std::vector<std::unique_ptr<Page>> m_pages;
};

} // namespace rpt
