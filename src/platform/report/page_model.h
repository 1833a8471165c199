// The result of a report run: pages of placed items in millimetres from the
// top-left corner of the paper. Tests read it; every device draws it.
#pragma once

#include "layout.h"
#include "page_pack.h"

#include <QHash>
#include <QRectF>
#include <QString>
#include <deque>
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

// The pages of a run. A long run keeps its older pages packed (see
// setResidentPages); page() unpacks one when asked, and what it hands out
// stays valid as long as the caller holds it. Not for use from two threads.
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
    // The page, or null when it was released after a streaming device drew it.
    std::shared_ptr<const Page> page(int index) const;
    Page &addPage();
    void releasePage(int index);
    // Keeps finished pages whole only while fewer than `pages` pages follow
    // them; older ones are packed (a tenth of the memory or less). Negative:
    // every page stays whole (the default).
    void setResidentPages(int pages) { m_residentPages = pages; }
    // Called as each page is finished: packs the page that falls out of the
    // resident ones.
    void pageFinished(int index);

private:
    struct Slot {
        std::shared_ptr<Page> page;
        QByteArray packed;
    };

    std::vector<FontStyle> m_fonts;
    std::vector<QImage> m_images;
    QHash<qint64, int> m_imageKeys;
    std::vector<Slot> m_pages;
    int m_residentPages = -1;
    PackedNames m_names;
    // The pages unpacked last, newest first, so that repaints and paging
    // back and forth do not unpack them again.
    mutable std::deque<std::pair<int, std::shared_ptr<const Page>>> m_unpacked;
};

} // namespace rpt
