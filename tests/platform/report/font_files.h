// Font files as the font tests read them back: their structure checked as
// a strict reader checks it, and drawn by poppler in a small PDF file.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QProcess>
#include <QString>
#include <QtEndian>
#include <gtest/gtest.h>

#include <string>

namespace rpt::test {

using Tables = QMap<QByteArray, QByteArray>;

inline QByteArray u16(quint16 value)
{
    QByteArray out(2, '\0');
    qToBigEndian(value, out.data());
    return out;
}

inline QByteArray u32(quint32 value)
{
    QByteArray out(4, '\0');
    qToBigEndian(value, out.data());
    return out;
}

inline quint32 checksum(QByteArray data)
{
    data.append((4 - data.size() % 4) % 4, '\0');
    quint32 sum = 0;
    for (qsizetype at = 0; at < data.size(); at += 4)
        sum += qFromBigEndian<quint32>(data.constData() + at);
    return sum;
}

// Reads a font file as a strict reader does: the directory sorted by tag,
// its search fields, every table inside the file, 4-byte aligned, with its
// checksum, and the whole file's checksum. Empty when sound, else what is
// wrong; `tables` gets the tables read.
inline std::string fontFileFault(const QByteArray &file, Tables *tables)
{
    auto at16 = [&](qsizetype at) { return qFromBigEndian<quint16>(file.constData() + at); };
    auto at32 = [&](qsizetype at) { return qFromBigEndian<quint32>(file.constData() + at); };
    if (file.size() < 12 || file.size() % 4 != 0 || at32(0) != 0x00010000)
        return "no TrueType header";
    const int count = at16(4);
    int power = 1;
    while (power * 2 <= count)
        power *= 2;
    if (at16(6) != power * 16 || at16(8) > 15 || (1 << at16(8)) != power
        || at16(10) != count * 16 - power * 16)
        return "wrong search fields";
    if (file.size() < 12 + 16 * count)
        return "directory past the end";
    QByteArray previous;
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 12 + 16 * i;
        const QByteArray tag = file.mid(record, 4);
        const quint32 offset = at32(record + 8);
        const quint32 length = at32(record + 12);
        if (tag <= previous)
            return "directory not sorted";
        if (offset % 4 != 0 || offset + quint64(length) > quint64(file.size()))
            return "table " + tag.toStdString() + " misplaced";
        QByteArray data = file.mid(offset, length);
        if (tag == "head")
            data.replace(8, 4, QByteArray(4, '\0'));
        if (checksum(data) != at32(record + 4))
            return "table " + tag.toStdString() + " checksum wrong";
        tables->insert(tag, file.mid(offset, length));
        previous = tag;
    }
    if (checksum(file) != 0xB1B0AFBA)
        return "file checksum wrong";
    return {};
}

// A one-page PDF file drawing `glyphs` of `fontFile`, a TrueType font
// program embedded as a CID font whose codes are glyph ids.
inline QByteArray pdfDrawing(const QByteArray &fontFile, const QList<quint32> &glyphs,
                             const QList<QPointF> &advances)
{
    QByteArray codes, widths;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        codes += u16(quint16(glyphs[i])).toHex();
        widths += QByteArray::number(glyphs[i]) + " [" + QByteArray::number(advances[i].x()) + "] ";
    }
    auto stream = [](const QByteArray &data, const QByteArray &extra = {}) {
        return "<< /Length " + QByteArray::number(data.size()) + extra + " >>\nstream\n" + data
               + "\nendstream";
    };
    const QByteArray objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 60] /Contents 4 0 R"
        " /Resources << /Font << /F1 5 0 R >> >> >>",
        stream("BT /F1 20 Tf 10 25 Td <" + codes + "> Tj ET"),
        "<< /Type /Font /Subtype /Type0 /BaseFont /Font /Encoding /Identity-H"
        " /DescendantFonts [6 0 R] >>",
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Font /CIDToGIDMap /Identity"
        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
        " /FontDescriptor 7 0 R /W ["
            + widths + "] >>",
        "<< /Type /FontDescriptor /FontName /Font /Flags 4 /FontBBox [-200 -300 1200 1000]"
        " /ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 8 0 R >>",
        stream(fontFile, " /Length1 " + QByteArray::number(fontFile.size())),
    };
    QByteArray pdf = "%PDF-1.4\n";
    QByteArray xref = "xref\n0 9\n0000000000 65535 f \n";
    int number = 0;
    for (const QByteArray &object : objects) {
        xref += QByteArray::number(pdf.size()).rightJustified(10, '0') + " 00000 n \n";
        pdf += QByteArray::number(++number) + " 0 obj\n" + object + "\nendobj\n";
    }
    const QByteArray start = QByteArray::number(pdf.size());
    return pdf + xref + "trailer\n<< /Size 9 /Root 1 0 R >>\nstartxref\n" + start + "\n%%EOF\n";
}

// The page of a PDF file as poppler draws it; a null image, and a test
// failure, when it says anything on the way.
inline QImage rendered(const QByteArray &pdf, const QString &folder)
{
    const QString file = folder + QStringLiteral("/page.pdf");
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size())
        return {};
    out.close();
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-gray"),
             QStringLiteral("-singlefile"), file, folder + QStringLiteral("/page")});
    EXPECT_TRUE(p.waitForFinished(30000));
    const QByteArray errors = p.readAllStandardError();
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(errors.toStdString(), "");
    if (p.exitCode() != 0 || !errors.isEmpty())
        return {};
    return QImage(folder + QStringLiteral("/page.pgm"));
}

} // namespace rpt::test
