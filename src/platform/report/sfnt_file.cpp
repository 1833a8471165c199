/*
 * Packs tagged tables into one font buffer, written front to back. One pass over the sorted tables
 * writes the directory with offsets worked out ahead, and a second appends the data in the same
 * order. The head adjustment is patched in last, as it depends on all the other bytes.
 */
#include "platform/report/sfnt_file.h"

#include <QtEndian>

#include <algorithm>

namespace rpt {
namespace {

constexpr qsizetype headCheckSumAdjustment = 8;
// The whole file's checksum plus checkSumAdjustment makes this.
constexpr quint32 fileChecksumTarget = 0xB1B0AFBA;

} // namespace

void appendU16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

void appendI16(QByteArray &out, qint16 value)
{
    // The cast keeps the two's complement bits: -2 is written as FF FE.
    appendU16(out, quint16(value));
}

void appendU32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void padTo4(QByteArray &out)
{
    // The outer modulo keeps an aligned size as it is: 5 bytes gain 3, 8 gain none.
    out.append((4 - out.size() % 4) % 4, '\0');
}

quint32 sfntChecksum(QByteArrayView data)
{
    quint32 sum = 0;
    qsizetype at = 0;
    for (; at + 4 <= data.size(); at += 4)
        sum += qFromBigEndian<quint32>(data.data() + at);
    if (at < data.size()) {
        // One to three bytes are left: AB CD counts as 0xABCD0000.
        char last[4] = {};
        std::copy(data.begin() + at, data.end(), last);
        sum += qFromBigEndian<quint32>(last);
    }
    return sum;
}

QByteArray sfntFile(std::vector<std::pair<QByteArray, QByteArray>> tables, quint32 version)
{
    std::sort(tables.begin(), tables.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    const auto count = quint16(tables.size());
    // For 7 tables this stops at 2, so searchRange is 64 and the field after entrySelector 112 -
    // 64 = 48.
    quint16 entrySelector = 0;
    while ((2u << entrySelector) <= count)
        ++entrySelector;
    const quint16 searchRange = quint16(16u << entrySelector);

    QByteArray file;
    appendU32(file, version);
    appendU16(file, count);
    appendU16(file, searchRange);
    appendU16(file, entrySelector);
    appendU16(file, quint16(count * 16 - searchRange));
    quint32 offset = 12 + 16 * quint32(count);
    qsizetype headOffset = -1;
    for (auto &[tag, data] : tables) {
        if (tag == "head" && data.size() >= headCheckSumAdjustment + 4) {
            // The adjustment is summed as zero, in the table and the file.
            qToBigEndian(quint32(0), data.data() + headCheckSumAdjustment);
            headOffset = offset;
        }
        // A tag must be four bytes long, or the entries outgrow the 16 bytes that offset counts
        // on.
        file.append(tag);
        appendU32(file, sfntChecksum(data));
        appendU32(file, offset);
        appendU32(file, quint32(data.size()));
        // Must round as padTo4() pads below: 5 bytes take up 8.
        offset += quint32((data.size() + 3) / 4 * 4);
    }
    for (const auto &table : tables) {
        file.append(table.second);
        padTo4(file);
    }
    // Summed while the field is still zero; the subtraction wraps modulo 2^32.
    if (headOffset >= 0)
        qToBigEndian(quint32(fileChecksumTarget - sfntChecksum(file)),
                     file.data() + headOffset + headCheckSumAdjustment);
    return file;
}

} // namespace rpt
