// Font files in the sfnt layout that TrueType and OpenType share: the
// table directory, checksums and padding, and the big-endian numbers the
// tables are made of. Used by the font programs our PDF files embed.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <utility>
#include <vector>

namespace rpt {

// The version a file with TrueType ('glyf') outlines starts with.
constexpr quint32 sfntTrueTypeVersion = 0x00010000;

// A font file of `tables`, each a (tag, data) pair in any order: the
// directory sorted by tag, every table 4-byte aligned, and, when 'head' is
// among them, its checkSumAdjustment set for the whole file.
QByteArray sfntFile(std::vector<std::pair<QByteArray, QByteArray>> tables,
                    quint32 version = sfntTrueTypeVersion);

// The sum of a table's big-endian 32-bit words, zero-padded at its end.
quint32 sfntChecksum(QByteArrayView data);

void appendU16(QByteArray &out, quint16 value);
void appendI16(QByteArray &out, qint16 value);
void appendU32(QByteArray &out, quint32 value);
void padTo4(QByteArray &out);

} // namespace rpt
