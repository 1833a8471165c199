#include "page_pack.h"

#include "page_model.h"

#include <cstring>
#include <type_traits>

namespace rpt {
namespace {

// Raw values in the machine's own order: the bytes never leave the process.
class Writer {
public:
    template <typename T> void put(T value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        m_bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
    }
    void put(const QString &text)
    {
        put(qint32(text.size()));
        m_bytes.append(reinterpret_cast<const char *>(text.constData()),
                       text.size() * qsizetype(sizeof(QChar)));
    }
    QByteArray &bytes() { return m_bytes; }

private:
    QByteArray m_bytes;
};

class Reader {
public:
    explicit Reader(const QByteArray &bytes) : m_at(bytes.constData()) {}
    template <typename T> T get()
    {
        T value;
        std::memcpy(&value, m_at, sizeof value);
        m_at += sizeof value;
        return value;
    }
    QString text()
    {
        const qint32 size = get<qint32>();
        QString text(reinterpret_cast<const QChar *>(m_at), size);
        m_at += size * qsizetype(sizeof(QChar));
        return text;
    }

private:
    const char *m_at;
};

enum Flags : quint8 { Pen = 1, Filled = 2 };

} // namespace

int PackedNames::index(const QString &name)
{
    const auto it = m_indexes.constFind(name);
    if (it != m_indexes.cend())
        return *it;
    m_names.push_back(name);
    const int index = int(m_names.size()) - 1;
    m_indexes.insert(name, index);
    return index;
}

QByteArray packPage(const Page &page, PackedNames &names)
{
    Writer out;
    out.put(qint32(page.number));
    out.put(qint32(page.items.size()));
    for (const PageItem &item : page.items) {
        out.put(quint8(item.kind));
        out.put(quint8(item.shape));
        out.put(quint8((item.pen ? Pen : 0) | (item.filled ? Filled : 0)));
        out.put(qint32(item.align));
        out.put(qint32(item.font));
        out.put(qint32(item.image));
        out.put(item.penWidth);
        out.put(item.color);
        out.put(item.fill);
        out.put(item.rect.x());
        out.put(item.rect.y());
        out.put(item.rect.width());
        out.put(item.rect.height());
        out.put(qint32(names.index(item.name)));
        out.put(item.text);
    }
    // The fastest level: most of a page is the same few column texts and
    // positions, which it already folds well.
    QByteArray packed = qCompress(out.bytes(), 1);
    // qCompress leaves room for the worst case: as much as the raw bytes.
    packed.squeeze();
    return packed;
}

Page unpackPage(const QByteArray &packed, const PackedNames &names)
{
    const QByteArray bytes = qUncompress(packed);
    Reader in(bytes);
    Page page;
    page.number = in.get<qint32>();
    page.items.resize(std::size_t(in.get<qint32>()));
    for (PageItem &item : page.items) {
        item.kind = PageItem::Kind(in.get<quint8>());
        item.shape = ShapeKind(in.get<quint8>());
        const quint8 flags = in.get<quint8>();
        item.pen = flags & Pen;
        item.filled = flags & Filled;
        item.align = in.get<qint32>();
        item.font = in.get<qint32>();
        item.image = in.get<qint32>();
        item.penWidth = in.get<float>();
        item.color = in.get<QRgb>();
        item.fill = in.get<QRgb>();
        const double x = in.get<double>();
        const double y = in.get<double>();
        const double width = in.get<double>();
        const double height = in.get<double>();
        item.rect = QRectF(x, y, width, height);
        item.name = names.name(in.get<qint32>());
        item.text = in.text();
    }
    return page;
}

} // namespace rpt
