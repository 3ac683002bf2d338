// Damaged profile files read without a crash, and the next write loses none of their bytes.
#include "kernel_dos_fixture.h"

#include <cstring>

#include <random>
#include <string>

using win16::testing::KernelDos;
using namespace std::string_literals;

// Puts raw bytes on the fixture's drive, reads them through the profile calls, writes one entry,
// and compares the file byte for byte. In these files a NUL is an ordinary byte of the text, yet
// it ends the string a caller receives. Each damaged file gets its own KernelDos, so no state
// passes from one case to the next.
TEST(ProfileBadFiles, DamagedFilesReadAndKeepEveryByteOnTheNextWrite)
{
    // 70000 characters is more than a 16-bit length can count (65535), so a line length kept in 16
    // bits would wrap.
    std::string const long_line(70000, 'L');
    struct Case {
        char const* name;
        std::string bytes;
        char const* read_section;
        char const* read_key;
        char const* value;
        std::string after_write; // of [s] w=1
    } const cases[] = {
        { "no final line end", "[s]\r\nk=v", "s", "k", "v", "[s]\r\nk=v\r\nw=1\r\n" },
        { "CR only", "[s]\rk=v\r", "s", "k", "v", "[s]\rk=v\rw=1\r\n" },
        { "mixed line ends", "[a]\n1=1\r\n[s]\rk=v\n", "s", "k", "v", "[a]\n1=1\r\n[s]\rk=v\nw=1\r\n" },
        { "NUL bytes do not end the text", "[s]\r\nk=v\0\r\n[t]\r\nx=2\r\n"s, "t", "x", "2",
            "[s]\r\nk=v\0\r\nw=1\r\n[t]\r\nx=2\r\n"s },
        { "very long line", "[s]\r\nlong=" + long_line + "\r\nk=v\r\n", "s", "k", "v",
            "[s]\r\nlong=" + long_line + "\r\nk=v\r\nw=1\r\n" },
        { "header without ]", "[s\r\nk=v\r\n", "s", "k", "v", "[s\r\nk=v\r\nw=1\r\n" },
        { "entries before any section", "orphan=1\r\n[s]\r\nk=v\r\n", "s", "k", "v",
            "orphan=1\r\n[s]\r\nk=v\r\nw=1\r\n" },
        { "Ctrl-Z at the end", "[s]\r\nk=v\r\n\x1a", "s", "k", "v", "[s]\r\nk=v\r\nw=1\r\n\x1a" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        KernelDos t;
        t.put("C/WINDOWS/BAD.INI", c.bytes);
        char buf[64];
        GetPrivateProfileString(c.read_section, c.read_key, "default", buf, sizeof buf, "BAD.INI");
        EXPECT_STREQ(buf, c.value);
        EXPECT_NE(WritePrivateProfileString("s", "w", "1", "BAD.INI"), 0);
        // Comparing inside EXPECT_TRUE keeps the 70000-character line out of a failure message.
        EXPECT_TRUE(t.get("C/WINDOWS/BAD.INI") == c.after_write);
        EXPECT_EQ(GetPrivateProfileInt("s", "w", 0, "BAD.INI"), 1);
    }
}

TEST(ProfileBadFiles, ANulInsideAValueOrNameEndsWhatTheCallerGets)
{
    KernelDos t;
    // The s suffix is needed so that the std::string holds the embedded NULs and what follows
    // them.
    t.put("C/WINDOWS/ZERO.INI", "[s]\r\nk=ab\0cd\r\nname\0hidden=1\r\nlast=x\r\n"s);
    char buf[64];
    int n = GetPrivateProfileString("s", "k", "d", buf, sizeof buf, "ZERO.INI");
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(n, 2);
    n = GetPrivateProfileString("s", nullptr, "", buf, sizeof buf, "ZERO.INI");
    // The list is k, name and last, each with its NUL: 2 + 5 + 5 = 12, which is n. Taking n + 1
    // bytes also checks the closing NUL that the count leaves out.
    EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n + 1)), "k\0name\0last\0\0"s);
}

TEST(ProfileBadFiles, BinaryGarbageNeverCrashesAndIsKept)
{
    // The fixed seed gives the same bytes on each run, so a failing round can be repeated.
    std::mt19937 rng(472);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::string garbage(4096, '\0');
        for (char& ch : garbage)
            ch = static_cast<char>(rng() & 0xFF);
        KernelDos t;
        t.put("C/WINDOWS/JUNK.INI", garbage);
        char buf[256];
        GetPrivateProfileString("s", "k", "d", buf, sizeof buf, "JUNK.INI");
        GetPrivateProfileString("s", nullptr, "d", buf, sizeof buf, "JUNK.INI");
        GetPrivateProfileInt("s", "k", 5, "JUNK.INI");
        EXPECT_NE(WritePrivateProfileString("Added", "k", "v", "JUNK.INI"), 0);
        std::string after = t.get("C/WINDOWS/JUNK.INI");
        // The new section may only be appended, so the old content must still be the exact start
        // of the file.
        EXPECT_TRUE(after.starts_with(garbage));
        EXPECT_EQ(GetPrivateProfileInt("Added", "k", 0, "JUNK.INI"), 0u);
        GetPrivateProfileString("Added", "k", "", buf, sizeof buf, "JUNK.INI");
        EXPECT_STREQ(buf, "v");
    }
}
