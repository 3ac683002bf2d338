// KERNEL string services: the wsprintf subset and code-page-aware upper-casing.
#include "win16/kernel/code_page.h"
#include <windows.h>

#include <gtest/gtest.h>
#include <string>

// Calls the string services on fixed input and checks both the text and the returned length. Plain
// integer conversions work on 16 bits and need the l prefix for 32. Upper-casing depends on a
// session code page that is shared state, so its test sets the page before each row and puts back
// 1252 at the end.
TEST(Wsprintf, FormatsTheWin16Subset)
{
    char buf[1100];
    // The wsprintf call is an argument of check, so it has filled buf before the body compares it.
    auto check = [&](char const* expected, int n) {
        EXPECT_STREQ(buf, expected);
        EXPECT_EQ(n, static_cast<int>(std::string(expected).size()));
    };
    check("42", wsprintf(buf, "%d", 42));
    check("-1", wsprintf(buf, "%d", 0xFFFF)); // %d is a 16-bit int
    check("65535", wsprintf(buf, "%u", -1));
    check("-5", wsprintf(buf, "%i", -5));
    check("ff FF", wsprintf(buf, "%x %X", 255, 255));
    check("  7|7  |007", wsprintf(buf, "%3d|%-3d|%03d", 7, 7, 7));
    // The width of 3 counts the sign, so only one zero is added.
    check("-07", wsprintf(buf, "%03d", -7));
    check("100000 -100000 4000000000", wsprintf(buf, "%ld %ld %lu", 100000, -100000, 4000000000u));
    check("1A2B3C4D", wsprintf(buf, "%lX", 0x1A2B3C4Du));
    check("C:\\WINDOWS\\SYSTEM.INI", wsprintf(buf, "%s\\%s", "C:\\WINDOWS", "SYSTEM.INI"));
    check("[  ab][ab  ][abc]", wsprintf(buf, "[%4s][%-4s][%.3s]", "ab", "ab", "abcdef"));
    check("x=A 100%", wsprintf(buf, "x=%c 100%%", 'A'));
    // An unknown conversion is copied through as it stands.
    check("%q", wsprintf(buf, "%q"));
    check("", wsprintf(buf, ""));
}

TEST(Wsprintf, StopsAtTheOutputLimit)
{
    std::string big(2000, 'a');
    char buf[1100];
    int n = wsprintf(buf, "%s", big.c_str());
    // Output stops at 1023 characters plus the terminator, 1024 bytes in all, which the 1100-byte
    // buffer holds.
    EXPECT_EQ(n, 1023);
    EXPECT_EQ(std::string(buf), std::string(1023, 'a'));
}

TEST(Lstr, CopyConcatLengthAndCompare)
{
    char buf[32];
    lstrcpy(buf, "C:\\WINDOWS");
    lstrcat(buf, "\\SYSTEM");
    EXPECT_STREQ(buf, "C:\\WINDOWS\\SYSTEM");
    EXPECT_EQ(lstrlen(buf), 17);
    EXPECT_EQ(lstrlen(nullptr), 0);
    // The count of 4 includes the terminator, so three characters are copied.
    lstrcpyn(buf, "abcdef", 4);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(lstrcmpi("System.ini", "SYSTEM.INI"), 0);
    EXPECT_LT(lstrcmp("A", "B"), 0);
    EXPECT_GT(lstrcmpi("b", "A"), 0);
}

TEST(AnsiUpper, FollowsTheSessionCodePage)
{
    struct Row {
        int code_page;
        char const* in;
        char const* out;
    } rows[] = {
        { 1252, "vq472a.exe", "VQ472A.EXE" },
        { 1252, "\xe4\xf6\xfc\xff\xf7", "\xc4\xd6\xdc\x9f\xf7" }, // umlauts up, division sign kept
        { 950, "a\xa4\x61z", "A\xa4\x61Z" }, // the Big5 trail byte 0x61 is not a letter here
        { 950, "\xe4x", "\xe4x" }, // lead byte with its trail: both left alone
        { 932, "\x82\x61q", "\x82\x61Q" },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.in);
        win16::set_session_code_page(row.code_page);
        char buf[32];
        lstrcpy(buf, row.in);
        // The conversion happens in place and returns the same pointer.
        EXPECT_EQ(AnsiUpper(buf), buf);
        EXPECT_STREQ(buf, row.out);
    }
    win16::set_session_code_page(1252);
    // A pointer argument may carry a single character instead of an address; the result then is
    // the upper-cased character, not a pointer.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(std::uintptr_t { 'q' }))),
        std::uintptr_t { 'Q' });
}
