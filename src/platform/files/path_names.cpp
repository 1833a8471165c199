/*
 * Turns a byte name into a QString and back. decodePath walks the bytes, asks sequenceLength about
 * the sequence at each position and escapes a byte that fails as 0xDC00 plus its value; encodePath
 * undoes the escapes and encodes the text between them as UTF-8.
 */
#include "path_names.h"

namespace files {
namespace {

constexpr char16_t kEscapeBase = 0xDC00; // + a byte of 0x80..0xFF

// The length of the UTF-8 sequence at `at`, or 0 when it is not a valid,
// shortest one.
std::size_t sequenceLength(std::string_view bytes, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned min = 0;
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 could start nothing but overlong forms, so they are refused like stray
    // continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    // Drops the length bits of the lead: for 0xE1, which starts three bytes, the mask 0x7F >> 3
    // leaves 0x01.
    unsigned code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString decodePath(std::string_view bytes)
{
    QString name;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t length = sequenceLength(bytes, at);
        if (length == 0) {
            name += QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[at])));
            // Moves on by one byte, so that a valid character right after the bad byte is still
            // read.
            ++at;
        } else {
            name += QString::fromUtf8(bytes.data() + at, static_cast<qsizetype>(length));
            at += length;
        }
    }
    return name;
}

std::string encodePath(const QString &name)
{
    std::string bytes;
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        bytes += name.mid(runStart, end - runStart).toStdString();
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        // The second half of a surrogate pair is a character, not a byte.
        const bool paired = i > 0 && name.at(i - 1).isHighSurrogate();
        // U+1F480 is stored as D83D DC80: its second half lies in the escape range but follows a
        // high half, so it stays text.
        if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF && !paired) {
            flushRun(i);
            bytes += static_cast<char>(c - kEscapeBase);
            runStart = i + 1;
        }
    }
    flushRun(name.size());
    return bytes;
}

} // namespace files
