// Code page conversion both ways for the three session code pages, with the bytes and
// characters that have no counterpart.
#include "win16/kernel/code_page_convert.h"

#include <gtest/gtest.h>

using namespace win16;

// Each row is checked in both directions, so a row may hold only text that comes back unchanged;
// input that loses something belongs in the next test.
TEST(CodePageConvert, BytesBecomeUtf8AndBack)
{
    struct Row {
        int code_page;
        std::string bytes;
        std::string utf8;
    };
    // The lengths differ between the two forms: byte 80 becomes three UTF-8 bytes and E9 becomes
    // two, while the five single bytes of the last 932 row become fifteen.
    Row const rows[] = {
        { 1252, "Setup", "Setup" },
        { 1252, "\x80 caf\xE9", "\xE2\x82\xAC caf\xC3\xA9" },
        { 950, "\xA8\x74\xB2\xCE\xB3\x5D\xA9\x77", "\xE7\xB3\xBB\xE7\xB5\xB1\xE8\xA8\xAD\xE5\xAE\x9A" },
        { 950, "Vistrel Q472 \xA6\x72", "Vistrel Q472 \xE5\xAD\x97" },
        { 932, "\x83\x66\x83\x42\x83\x58\x83\x4E", "\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xB9\xE3\x82\xAF" },
        { 932, "\xC3\xDE\xA8\xBD\xB8", "\xEF\xBE\x83\xEF\xBE\x9E\xEF\xBD\xA8\xEF\xBD\xBD\xEF\xBD\xB8" },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(::testing::Message() << "code page " << row.code_page << " " << row.utf8);
        EXPECT_EQ(code_page_to_utf8(row.code_page, row.bytes), row.utf8);
        EXPECT_EQ(utf8_to_code_page(row.code_page, row.utf8), row.bytes);
    }
}

TEST(CodePageConvert, UnmappableInputIsReplacedNotDropped)
{
    struct Row {
        int code_page;
        std::string utf8;
        std::string bytes;
    };
    // A whole character without a counterpart gives one question mark, but a broken sequence gives
    // one per byte: the two bytes E2 82 become two. The second row splits its literal because the
    // b would otherwise be read as part of the hex escape.
    Row const rows[] = {
        { 1252, "\xE5\xAD\x97!", "?!" },
        { 1252,
            "a\xFF"
            "b",
            "a?b" },
        { 1252, "\xC2\x81", "\x81" },
        { 950, "\xC3\xA9", "?" },
        { 932, "x\xE2\x82", "x??" },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(::testing::Message() << "code page " << row.code_page);
        EXPECT_EQ(utf8_to_code_page(row.code_page, row.utf8), row.bytes);
    }
    EXPECT_EQ(decode_code_page(1252, "\x81"), std::u32string(1, U'\x81'));
    // A lead byte with nothing after it decodes to the replacement character U+FFFD.
    EXPECT_EQ(decode_code_page(950, "A\xA4"), (std::u32string { U'A', U'\xFFFD' }));
    EXPECT_EQ(decode_code_page(950, "\xA4\x40Z"), (std::u32string { U'\x4E00', U'Z' }));
}
