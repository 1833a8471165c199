// The object layer of a PDF file: numbered objects and streams written as
// they come, the cross-reference table and trailer at the end. Object
// numbers can be taken before the object is written (a page names its
// fonts before they are known whole).
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class QIODevice;

namespace rpt::pdf {

class File {
public:
    // Writes the header at once. Raises when the device refuses bytes.
    explicit File(QIODevice &out);

    // A number for an object written later.
    int reserve();
    // `body` is the object's value: a dictionary, an array, a number...
    void object(int id, const QByteArray &body);
    // How hard a stream is compressed: pages at zlib's fastest level (a
    // report's content repeats a few operators, so it keeps most of the
    // gain at a third of the time); what is written once per file (font
    // programs) at its best.
    enum class Packing { Fast, Small };
    // A compressed stream object: `entries` are the dictionary's entries
    // besides its length and filter.
    void stream(int id, const QByteArray &entries, const QByteArray &data,
                Packing packing = Packing::Fast);
    // The cross-reference table and the trailer; the file is whole after it.
    void finish(int catalog, int info);

    qint64 size() const { return m_offset; }

private:
    void write(const QByteArray &bytes);
    void write(const char *bytes, qint64 size);
    void begin(int id);

    QIODevice &m_out;
    qint64 m_offset = 0;
    std::vector<qint64> m_offsets; // of object n at n - 1; -1 until written
};

// Numbers as PDF writes them, without the C library's locale: at most five
// decimals (1/250,000 of a point at the device's 1200 dpi), no trailing zeros.
void appendNumber(QByteArray &out, double value);
// A text string (a title) as UTF-16 with its byte-order mark, in hex.
QByteArray textString(const QString &text);

} // namespace rpt::pdf
