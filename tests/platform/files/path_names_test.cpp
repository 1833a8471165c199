/*
 * Checks that decodePath and encodePath undo each other for file names that need not be valid
 * UTF-8. Every table row makes the round trip, and its flag then selects a comparison with Qt's
 * own conversion.
 */
#include "platform/files/path_names.h"

#include <gtest/gtest.h>

namespace {

// Any bytes come back as they went in; valid UTF-8 reads as Qt reads it.
TEST(PathNames, BytesSurviveTheRoundTrip)
{
    const struct {
        const char *name;
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"plain", "carga.pdf", true},
        {"UTF-8 accents", "relat\xc3\xb3rio \xe2\x82\xac.pdf", true},
        {"four-byte UTF-8", "\xf0\x9f\x93\xa6.xlsx", true},
        {"a Latin-1 byte", "rel\xe1torio.pdf", false},
        {"a sequence cut short", "a\xe2\x82", false},
        {"an overlong slash",
         "a\xc0\xaf"
         "b",
         false},
        {"an encoded surrogate", "\xed\xa0\x80", false},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", false},
        {"every high byte",
         [] {
             std::string all;
             // The counter is an int because an eight-bit one could never pass 0xff, and the loop
             // would not end.
             for (int b = 0x80; b <= 0xff; ++b)
                 all += static_cast<char>(b);
             return all;
         }(),
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = files::decodePath(c.bytes);
        EXPECT_EQ(files::encodePath(name), c.bytes);
        // The second branch proves that an invalid row is a real test: Qt's conversion must fail
        // to return the same bytes.
        if (c.utf8)
            EXPECT_EQ(name, QString::fromStdString(c.bytes));
        else
            EXPECT_NE(files::encodePath(QString::fromStdString(c.bytes)), c.bytes)
                << "Qt's own decoding would lose the name";
    }
}

} // namespace
