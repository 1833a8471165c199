// A finished page as a compact block of bytes and back: what a long run
// keeps of the pages nobody is looking at (a fraction of the page model's
// size), unpacked again when a page is shown, searched or printed.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

namespace rpt {

struct Page;

// The names of the layout items the packed pages came from, stored once:
// an unpacked page shares them with every other page.
class PackedNames {
public:
    int index(const QString &name);
    const QString &name(int index) const { return m_names[std::size_t(index)]; }

private:
    std::vector<QString> m_names;
    QHash<QString, int> m_indexes;
};

QByteArray packPage(const Page &page, PackedNames &names);
Page unpackPage(const QByteArray &packed, const PackedNames &names);

} // namespace rpt
