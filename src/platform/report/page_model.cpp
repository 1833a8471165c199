#include "page_model.h"

#include <algorithm>

namespace rpt {

QSizeF PageSetup::paperSize() const
{
    const QSizeF size = QPageSize(paper).size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

std::vector<BandDef *> allBands(ReportDef &def)
{
    std::vector<BandDef *> bands;
    for (BandDef *b : {def.title.get(), def.pageHeader.get(), def.detail.get(), def.summary.get(),
                       def.pageFooter.get()})
        if (b)
            bands.push_back(b);
    for (GroupDef &g : def.groups)
        for (BandDef *b : {g.header.get(), g.footer.get()})
            if (b)
                bands.push_back(b);
    return bands;
}

const PageItem *Page::find(const QString &name) const
{
    for (const PageItem &item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

std::vector<const PageItem *> Page::findAll(const QString &name) const
{
    std::vector<const PageItem *> found;
    for (const PageItem &item : items)
        if (item.name == name)
            found.push_back(&item);
    return found;
}

int Document::fontIndex(const FontStyle &font)
{
    for (std::size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i] == font)
            return int(i);
    m_fonts.push_back(font);
    return int(m_fonts.size()) - 1;
}

int Document::imageIndex(const QImage &image)
{
    const auto it = m_imageKeys.constFind(image.cacheKey());
    if (it != m_imageKeys.cend())
        return *it;
    m_images.push_back(image);
    const int index = int(m_images.size()) - 1;
    m_imageKeys.insert(image.cacheKey(), index);
    return index;
}

Page &Document::addPage()
{
    m_pages.push_back({std::make_shared<Page>(), {}});
    m_pages.back().page->number = int(m_pages.size());
    return *m_pages.back().page;
}

void Document::releasePage(int index)
{
    m_pages[std::size_t(index)] = {};
}

void Document::pageFinished(int index)
{
    const int packed = index - m_residentPages;
    if (m_residentPages < 0 || packed < 0)
        return;
    Slot &slot = m_pages[std::size_t(packed)];
    if (!slot.page)
        return;
    slot.packed = packPage(*slot.page, m_names);
    slot.page.reset();
}

std::shared_ptr<const Page> Document::page(int index) const
{
    const Slot &slot = m_pages[std::size_t(index)];
    if (slot.page || slot.packed.isEmpty())
        return slot.page;
    for (auto it = m_unpacked.begin(); it != m_unpacked.end(); ++it) {
        if (it->first != index)
            continue;
        if (it != m_unpacked.begin())
            std::rotate(m_unpacked.begin(), it, std::next(it));
        return m_unpacked.front().second;
    }
    constexpr std::size_t keep = 8;
    if (m_unpacked.size() == keep)
        m_unpacked.pop_back();
    m_unpacked.emplace_front(index, std::make_shared<const Page>(unpackPage(slot.packed, m_names)));
    return m_unpacked.front().second;
}

} // namespace rpt
