/*
 * Turns object bodies into PDF syntax and sends them through one checked write, whose running byte
 * count supplies the offsets in the cross-reference table. An id has to come from reserve before
 * object or stream can use it, and finish comes last, once every reserved id is written. The two
 * free functions format numbers and text for such bodies.
 */
#include "pdf_file.h"

#include <QIODevice>

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace rpt::pdf {

File::File(QIODevice &out) : m_out(out)
{
    // The comment's bytes above 127 tell transfer programs the file is binary.
    write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
}

int File::reserve()
{
    m_offsets.push_back(-1);
    return int(m_offsets.size());
}

void File::begin(int id)
{
    // Noted before the header goes out, since the table must point at the object number itself. An
    // id that reserve never gave makes at() throw.
    m_offsets.at(std::size_t(id - 1)) = m_offset;
    write(QByteArray::number(id) + " 0 obj\n");
}

void File::object(int id, const QByteArray &body)
{
    begin(id);
    write(body);
    write("\nendobj\n");
}

void File::stream(int id, const QByteArray &entries, const QByteArray &data, Packing packing)
{
    // qCompress gives a zlib stream behind four bytes of length.
    const QByteArray packed = qCompress(data, packing == Packing::Fast ? 1 : 9).mid(4);
    begin(id);
    write("<<" + entries + " /Filter /FlateDecode /Length " + QByteArray::number(packed.size())
          + " >>\nstream\n");
    write(packed);
    write("\nendstream\nendobj\n");
}

void File::finish(int catalog, int info)
{
    // Taken before the table is written, because startxref must give the place where the table
    // begins.
    const qint64 xref = m_offset;
    QByteArray table = "xref\n0 " + QByteArray::number(qsizetype(m_offsets.size() + 1))
                       + "\n0000000000 65535 f \n";
    char entry[32];
    for (std::size_t i = 0; i < m_offsets.size(); ++i) {
        if (m_offsets[i] < 0)
            throw std::logic_error("PDF object " + std::to_string(i + 1) + " was never written");
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n",
                      static_cast<long long>(m_offsets[i]));
        // A cross-reference entry is exactly 20 bytes, counting the space before the line feed.
        table.append(entry, 20);
    }
    table += "trailer\n<< /Size " + QByteArray::number(qsizetype(m_offsets.size() + 1)) + " /Root "
             + QByteArray::number(catalog) + " 0 R /Info " + QByteArray::number(info)
             + " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    write(table);
}

void File::write(const QByteArray &bytes)
{
    write(bytes.constData(), bytes.size());
}

void File::write(const char *bytes, qint64 size)
{
    if (m_out.write(bytes, size) != size)
        throw std::runtime_error(m_out.errorString().toStdString());
    m_offset += size;
}

void appendNumber(QByteArray &out, double value)
{
    constexpr long long scale = 100000;
    // Rounding to an integer first keeps a tiny negative value from printing as -0. For -0.06,
    // fixed is -6000: after the sign, the whole part gives 0 and the fraction gives 0, then 6.
    long long fixed = std::llround(value * double(scale));
    if (fixed < 0) {
        out += '-';
        fixed = -fixed;
    }
    char digits[24];
    int n = 0;
    long long whole = fixed / scale;
    do {
        digits[n++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    while (n)
        out += digits[--n];
    long long fraction = fixed % scale;
    if (!fraction)
        return;
    out += '.';
    for (long long unit = scale / 10; fraction; unit /= 10) {
        out += char('0' + fraction / unit);
        fraction %= unit;
    }
}

QByteArray textString(const QString &text)
{
    QByteArray utf16 = "\xfe\xff";
    for (QChar c : text) {
        utf16 += char(c.unicode() >> 8);
        utf16 += char(c.unicode() & 0xff);
    }
    return '<' + utf16.toHex() + '>';
}

} // namespace rpt::pdf
