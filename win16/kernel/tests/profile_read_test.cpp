// Reading profile files: the Windows 3.1 lookup rules, truncation, defaults, key lists.
#include "kernel_dos_fixture.h"

#include <cstring>

#include <string>

using win16::testing::KernelDos;

namespace {

// Reads entries back through the string and integer profile calls and checks both the text and the
// returned count. This text becomes TEST.INI for the fixture's tests, and several tests add a file
// of their own beside it. It holds a repeated key and a second section that differs only in case,
// so the lookups show that the first match wins. The later tests cover buffer limits, key lists,
// file name resolution and changes made to a file between two reads.
constexpr char ReadCases[] = ";top comment\r\n"
                             "[Sec]\r\n"
                             "Key = 12abc\r\n"
                             "Neg=-5\r\n"
                             "Q = \"  padded  \"\r\n"
                             "Empty=\r\n"
                             "NoEquals\r\n"
                             "dup=first\r\n"
                             "dup=second\r\n"
                             "[sec]\r\n"
                             "late=1\r\n";

// GoogleTest builds a new fixture object for each test, so a file changed in one test is back to
// ReadCases in the next.
class ProfileRead : public ::testing::Test {
protected:
    void SetUp() override { t.put("C/WINDOWS/TEST.INI", ReadCases); }
    KernelDos t;
};

}

// Section and key match without regard to case or surrounding spaces. One pair of quotes is
// removed, but the spaces inside it stay. A default loses its trailing spaces and keeps its
// leading ones. "late" is not found, because only the first [Sec] is searched, and a line without
// an equals sign does not count as a key.
TEST_F(ProfileRead, StringLookups)
{
    struct Case {
        char const* section;
        char const* key;
        char const* def;
        char const* value;
    } const cases[] = {
        { "sec", "KEY", "d", "12abc" },
        { "Sec", "Q", "d", "  padded  " },
        { "Sec", "Empty", "d", "" },
        { "Sec", "NoEquals", "d", "d" },
        { "Sec", "dup", "d", "first" },
        { "Sec", "late", "d", "d" },
        { "Sec", "Missing", "x  ", "x" },
        { "Sec", "Missing", "  x  ", "  x" },
        { "  Sec  ", "  Key  ", "d", "12abc" },
        { "Nosuch", "Key", "d", "d" },
        { "Sec", "", "d", "d" },
        { "", "Key", "d", "d" },
        { "Sec", "Missing", nullptr, "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        char buf[64];
        int n = GetPrivateProfileString(c.section, c.key, c.def, buf, sizeof buf, "test.ini");
        EXPECT_STREQ(buf, c.value);
        // The count leaves out the terminator.
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.value)));
    }
}

TEST_F(ProfileRead, IntegerLookups)
{
    // Digits are read up to the first other character, so 42A94967297 gives 42 and 0x10 gives 0. A
    // plus sign is not accepted and also gives 0. The result is cut to 16 bits: 65537 becomes 1,
    // and -5 becomes 0xFFFB.
    t.put("C/WINDOWS/NUM.INI",
        "[n]\r\nplus=+5\r\nhex=0x10\r\nbig=65537\r\nneg=-1\r\nlead= 42\r\nmix=42A94967297\r\n"
        "none=B4294967297\r\nquoted=\"7\"\r\n");
    // The default applies only when the key or file is missing. An entry that is empty or has no
    // number gives 0, and a default of -1 comes back as 0xFFFF.
    struct Case {
        char const* file;
        char const* section;
        char const* key;
        int def;
        UINT value;
    } const cases[] = {
        { "TEST.INI", "Sec", "Key", 7, 12 },
        { "TEST.INI", "Sec", "Neg", 0, 0xFFFB },
        { "TEST.INI", "Sec", "Q", 3, 0 },
        { "TEST.INI", "Sec", "Empty", -1, 0 },
        { "TEST.INI", "Sec", "Missing", -1, 0xFFFF },
        { "TEST.INI", "Sec", "Missing", 101, 101 },
        { "MISSING.INI", "Sec", "Key", 111, 111 },
        { "NUM.INI", "n", "plus", 9, 0 },
        { "NUM.INI", "n", "hex", 9, 0 },
        { "NUM.INI", "n", "big", 9, 1 },
        { "NUM.INI", "n", "neg", 9, 0xFFFF },
        { "NUM.INI", "n", "lead", 9, 42 },
        { "NUM.INI", "n", "mix", 9, 42 },
        { "NUM.INI", "n", "none", 9, 0 },
        { "NUM.INI", "n", "quoted", 9, 7 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.key);
        EXPECT_EQ(GetPrivateProfileInt(c.section, c.key, c.def, c.file), c.value);
    }
}

TEST_F(ProfileRead, ValuesAreTruncatedToTheBufferAndAlwaysTerminated)
{
    t.put("C/WINDOWS/T.INI", "[s]\r\nk=val1\r\n");
    struct Case {
        int size;
        char const* text;
        int result;
    } const cases[] = { { 5, "val1", 4 }, { 4, "val", 3 }, { 2, "v", 1 }, { 1, "", 0 } };
    // The size includes the terminator: 5 holds all of "val1", while 4 leaves room for "val" and
    // returns 3.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.size);
        char buf[8];
        // With the buffer full of X, a missing terminator would show up in the comparison.
        std::memset(buf, 'X', sizeof buf);
        EXPECT_EQ(GetPrivateProfileString("s", "k", "", buf, c.size, "T.INI"), c.result);
        EXPECT_STREQ(buf, c.text);
    }
    // A size of 0 leaves no room even for a terminator, so the buffer must stay as it was.
    char untouched[4] = "abc";
    EXPECT_EQ(GetPrivateProfileString("s", "k", "", untouched, 0, "T.INI"), 0);
    EXPECT_STREQ(untouched, "abc");
}

TEST_F(ProfileRead, NullKeyListsTheSectionsKeys)
{
    t.put("C/WINDOWS/K.INI", "[s]\r\n1=a\r\n;c=x\r\nnoequals\r\n2=b\r\n3=c\r\n[t]\r\n4=d\r\n");
    char buf[32];
    std::memset(buf, 'X', sizeof buf);
    EXPECT_EQ(GetPrivateProfileString("s", nullptr, "", buf, sizeof buf, "K.INI"), 6);
    // The literals are split per key because "\02" in one piece would be read as a single octal
    // escape.
    EXPECT_EQ(std::string(buf, 7),
        std::string("1\0"
                    "2\0"
                    "3\0"
                    "\0",
            7));
    std::memset(buf, 'X', sizeof buf);
    // In 5 bytes only "1" and "2" fit with their NULs and the closing NUL. The result on
    // truncation is the size less 2, so 3.
    EXPECT_EQ(GetPrivateProfileString("s", nullptr, "", buf, 5, "K.INI"), 3);
    EXPECT_EQ(std::string(buf, 5),
        std::string("1\0"
                    "2\0"
                    "\0",
            5));
    // A null section gives an empty string and 0, not the default.
    EXPECT_EQ(GetPrivateProfileString(nullptr, "1", "def", buf, sizeof buf, "K.INI"), 0);
    EXPECT_STREQ(buf, "");
}

TEST_F(ProfileRead, BareNamesAreInTheWindowsDirectoryAndNamesIgnoreCase)
{
    // A second TEST.INI in the root shows which directory a name was resolved to.
    t.put("C/TEST.INI", "[Sec]\r\nKey=root copy\r\n");
    char buf[32];
    for (char const* name : { "TEST.INI", "test.ini", "Test.Ini", "C:\\WINDOWS\\TEST.INI" }) {
        SCOPED_TRACE(name);
        GetPrivateProfileString("Sec", "Key", "", buf, sizeof buf, name);
        EXPECT_STREQ(buf, "12abc");
    }
    GetPrivateProfileString("Sec", "Key", "", buf, sizeof buf, "C:\\TEST.INI");
    EXPECT_STREQ(buf, "root copy");
    // An empty file name yields the default, here one character long.
    EXPECT_EQ(GetPrivateProfileString("Sec", "Key", "d", buf, sizeof buf, ""), 1);
    EXPECT_STREQ(buf, "d");
}

TEST_F(ProfileRead, WinIniCallsReadWinIni)
{
    t.put("C/WINDOWS/WIN.INI", "[Dimwell]\r\nlanguage=2\r\n[windows]\r\nload=nc.exe\r\n");
    char buf[32];
    EXPECT_EQ(GetProfileInt("Dimwell", "language", 0), 2);
    EXPECT_EQ(GetProfileString("windows", "load", "", buf, sizeof buf), 6);
    EXPECT_STREQ(buf, "nc.exe");
}

// Each step stores a different number, so a stale answer would be noticed: 12 is read first, 99
// must appear without a flush, and 77 after one.
TEST_F(ProfileRead, EditsBehindTheApiAreSeenAtOnceAndAfterAFlush)
{
    EXPECT_EQ(GetPrivateProfileInt("Sec", "Key", 0, "TEST.INI"), 12);
    t.put("C/WINDOWS/TEST.INI", "[Sec]\r\nKey=99\r\n");
    EXPECT_EQ(GetPrivateProfileInt("Sec", "Key", 0, "TEST.INI"), 99);
    t.put("C/WINDOWS/TEST.INI", "[Sec]\r\nKey=77\r\n");
    WritePrivateProfileString(nullptr, nullptr, nullptr, "TEST.INI");
    EXPECT_EQ(GetPrivateProfileInt("Sec", "Key", 0, "TEST.INI"), 77);
}
