// Writing profile files: what each kind of write does to the bytes of the file.
#include "kernel_dos_fixture.h"

#include <cstring>

#include <string>

using win16::testing::KernelDos;

namespace {

// Runs single writes against small files and compares the resulting bytes, not just the value read
// back. Null and empty arguments mean different things: a null value deletes a key, an empty one
// keeps it, and a null key deletes the section. Later tests cover line ends inside arguments,
// refused argument combinations, writes the drive cannot carry out, and file attributes. Reads
// before and after a write also check that the cached copy agrees with the file.
struct Write {
    char const* section;
    char const* key;
    char const* value;
};

}

// A changed entry is rewritten as key=value with the file's spelling of the key, which drops
// spaces around the equals sign. An equal value leaves the line alone, spaces included. Both the
// replaced line's own line end and the other lines stay as they are, while new lines end in CR LF.
TEST(ProfileWrite, LayoutOfEachKindOfWrite)
{
    // A new key goes after the section's last entry, ahead of blank lines and comments that follow
    // it. A new section in a file with content is set off by a blank line, and a last line without
    // a line end gets one first. Deleting a section takes its header, entries, odd lines and blank
    // lines, but leaves comments; the value argument is ignored then.
    struct Case {
        char const* name;
        char const* before; // nullptr: no file
        Write write;
        char const* after; // nullptr: no file
    } const cases[] = {
        { "new file", nullptr, { "App", "key", "val" }, "[App]\r\nkey=val\r\n" },
        { "new file, empty value", nullptr, { "App", "key", "" }, "[App]\r\nkey=\r\n" },
        { "replace keeps the key's spelling", "[boot]\r\nDisplay.Drv = vga.drv\r\nx=1\r\n",
            { "BOOT", "display.drv", "s3trio.drv" }, "[boot]\r\nDisplay.Drv=s3trio.drv\r\nx=1\r\n" },
        { "same value changes nothing", "[s]\r\nk = v\r\n", { "s", "k", "v" }, "[s]\r\nk = v\r\n" },
        { "empty keeps the key", "[s]\r\nk=v\r\n", { "s", "k", "" }, "[s]\r\nk=\r\n" },
        { "null value deletes the key", "[s]\r\na=1\r\nk=v\r\nb=2\r\n", { "s", "K", nullptr },
            "[s]\r\na=1\r\nb=2\r\n" },
        { "deleting a missing key", "[s]\r\na=1\r\n", { "s", "zz", nullptr }, "[s]\r\na=1\r\n" },
        { "deleting in a missing file", nullptr, { "s", "zz", nullptr }, nullptr },
        { "deleting the last key leaves the header", "[s]\r\nk=v\r\n[t]\r\n", { "s", "k", nullptr },
            "[s]\r\n[t]\r\n" },
        { "null key deletes the section, keeping comments",
            "[a]\r\n1=1\r\n[s]\r\n;note\r\nk=v\r\nodd\r\n\r\n[b]\r\n2=2\r\n", { "S", nullptr, "ignored" },
            "[a]\r\n1=1\r\n;note\r\n[b]\r\n2=2\r\n" },
        { "new key after the section's last entry", "[s]\r\na=1\r\n\r\n;next\r\n[t]\r\n", { "s", "new", "2" },
            "[s]\r\na=1\r\nnew=2\r\n\r\n;next\r\n[t]\r\n" },
        { "new key in an empty section", "[s]\r\n\r\n[t]\r\n", { "s", "k", "v" },
            "[s]\r\nk=v\r\n\r\n[t]\r\n" },
        { "new section at the end after a blank line", "[a]\r\n1=1\r\n", { "New", "k", "v" },
            "[a]\r\n1=1\r\n\r\n[New]\r\nk=v\r\n" },
        { "new section when the file ends without a line end", "[a]\r\n1=1", { "b", "k", "v" },
            "[a]\r\n1=1\r\n\r\n[b]\r\nk=v\r\n" },
        { "new key when the file ends without a line end", "[a]\r\n1=1", { "a", "k", "v" },
            "[a]\r\n1=1\r\nk=v\r\n" },
        { "first of duplicate keys and sections is written", "[s]\r\nd=1\r\nd=2\r\n[s]\r\nd=3\r\n",
            { "s", "d", "9" }, "[s]\r\nd=9\r\nd=2\r\n[s]\r\nd=3\r\n" },
        { "other lines keep their bytes and line ends", ";c\n[s]\rk=v\n  odd line  \r\n[t]\n",
            { "s", "k", "w" }, ";c\n[s]\rk=w\n  odd line  \r\n[t]\n" },
        { "quotes are written as given", "[s]\r\n", { "s", "q", "\" x \"" }, "[s]\r\nq=\" x \"\r\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        KernelDos t;
        if (c.before)
            t.put("C/WINDOWS/T.INI", c.before);
        // Deleting something that does not exist also counts as success, so nonzero is expected in
        // each case.
        EXPECT_NE(WritePrivateProfileString(c.write.section, c.write.key, c.write.value, "T.INI"), 0);
        if (c.after) {
            EXPECT_EQ(t.get("C/WINDOWS/T.INI"), c.after);
        } else {
            // A deletion must not create the file it was asked to delete from.
            EXPECT_FALSE(t.exists("C/WINDOWS/T.INI"));
        }
    }
}

TEST(ProfileWrite, WrittenValuesReadBackAndLandWithoutAFlush)
{
    KernelDos t;
    EXPECT_NE(WritePrivateProfileString("VQ472A.DRV", "ResolutionID", "103", "SYSTEM.INI"), 0);
    EXPECT_NE(WriteProfileString("Dimwell", "language", "2"), 0);
    // Section, key and file name are spelled in another case than in the write, and the default
    // 101 differs from 103, so a failed lookup cannot pass.
    EXPECT_EQ(GetPrivateProfileInt("vq472a.drv", "resolutionid", 101, "system.ini"), 103);
    // The bytes are checked before the flush call below, so the write itself must have put them in
    // the file.
    EXPECT_EQ(t.get("C/WINDOWS/SYSTEM.INI"), "[VQ472A.DRV]\r\nResolutionID=103\r\n");
    EXPECT_EQ(t.get("C/WINDOWS/WIN.INI"), "[Dimwell]\r\nlanguage=2\r\n");
    EXPECT_NE(WritePrivateProfileString(nullptr, nullptr, nullptr, "SYSTEM.INI"), 0);
}

// Section, key and value are each cut at their first CR or LF. The key "k\r\nshell" therefore
// writes k, and the value "\r\n[boot]" writes an empty one. The shell entry in [boot] must keep
// progman.exe.
TEST(ProfileWrite, ALineEndInAValueCannotAddSectionsOrKeys)
{
    constexpr char Before[] = "[boot]\r\nshell=progman.exe\r\n[s]\r\n";
    struct Case {
        char const* name;
        Write write;
        char const* value; // as read back
        char const* after;
    } const cases[] = {
        { "CR LF and a section", { "s", "k", "1\r\n[boot]\r\nshell=evil.exe" }, "1",
            "[boot]\r\nshell=progman.exe\r\n[s]\r\nk=1\r\n" },
        { "LF and a key", { "s", "k", "1\nshell=evil.exe" }, "1", "[boot]\r\nshell=progman.exe\r\n[s]\r\nk=1\r\n" },
        { "CR and a key", { "s", "k", "1\rshell=evil.exe" }, "1", "[boot]\r\nshell=progman.exe\r\n[s]\r\nk=1\r\n" },
        { "nothing before the line end", { "s", "k", "\r\n[boot]" }, "",
            "[boot]\r\nshell=progman.exe\r\n[s]\r\nk=\r\n" },
        { "in the key", { "s", "k\r\nshell", "2" }, "2", "[boot]\r\nshell=progman.exe\r\n[s]\r\nk=2\r\n" },
        { "in the section", { "s\r\n[boot]", "k", "3" }, "3",
            "[boot]\r\nshell=progman.exe\r\n[s]\r\nk=3\r\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        KernelDos t;
        t.put("C/WINDOWS/T.INI", Before);
        EXPECT_NE(WritePrivateProfileString(c.write.section, c.write.key, c.write.value, "T.INI"), 0);
        EXPECT_EQ(t.get("C/WINDOWS/T.INI"), c.after);
        // What the cached copy answers, then what the file read again answers.
        std::string answers[2];
        // The three-null call at the end of the first pass makes the second pass read the file
        // again. Comparing the two answers shows whether the cache kept text that the file does
        // not hold.
        for (auto& a : answers) {
            char buf[128];
            GetPrivateProfileString("s", "k", "none", buf, sizeof buf, "T.INI");
            a = buf;
            GetPrivateProfileString("boot", "shell", "none", buf, sizeof buf, "T.INI");
            a += std::string("|") + buf + "|";
            int n = GetPrivateProfileString("s", nullptr, "", buf, sizeof buf, "T.INI");
            a += std::string(buf, static_cast<std::size_t>(n));
            WritePrivateProfileString(nullptr, nullptr, nullptr, "T.INI");
        }
        EXPECT_EQ(answers[0], answers[1]);
        // For the value "1" the answer is "1|progman.exe|k" plus a NUL. The key list has n = 2,
        // since k's own NUL is counted, and an extra key would lengthen it.
        EXPECT_EQ(answers[0], std::string(c.value) + "|progman.exe|k" + '\0');
    }
}

// Only three nulls together ask for a flush. A null section with a key or a value is refused, and
// so is an empty file name, with the file left untouched.
TEST(ProfileWrite, NullSectionWithAKeyFails)
{
    KernelDos t;
    t.put("C/WINDOWS/T.INI", "[s]\r\nk=v\r\n");
    EXPECT_EQ(WritePrivateProfileString(nullptr, "k", "x", "T.INI"), 0);
    EXPECT_EQ(WritePrivateProfileString(nullptr, nullptr, "x", "T.INI"), 0);
    EXPECT_EQ(WritePrivateProfileString("s", "k", "x", ""), 0);
    EXPECT_EQ(t.get("C/WINDOWS/T.INI"), "[s]\r\nk=v\r\n");
}

TEST(ProfileWrite, AWriteThatCannotBeMadeReturnsZeroAndLeavesTheFileExactly)
{
    std::string const before = "[DISPLAY]\r\n; keep me\r\nCR52=16\r\n";
    struct Case {
        char const* name;
        char const* file;
        // Runs after the first read, so the obstacle meets a file that has already been read.
        void (*arrange)(KernelDos&);
    } const cases[] = {
        { "read-only file", "C:\\WINDOWS\\T.INI",
            [](KernelDos& t) { t.dos.set_attributes("C:\\WINDOWS\\T.INI", pc::dos::AttrReadOnly); } },
        { "full disk", "C:\\WINDOWS\\T.INI",
            [](KernelDos& t) { t.dos.drive('C')->set_capacity(t.dos.drive('C')->used_bytes() + 3); } },
        { "write fault", "C:\\WINDOWS\\T.INI", [](KernelDos& t) { t.dos.drive('C')->fail_write(1); } },
        { "missing directory", "C:\\OS2\\MDOS\\WINOS2\\SYSTEM.INI", [](KernelDos&) {} },
        { "empty floppy drive", "A:\\T.INI", [](KernelDos&) {} },
    };
    // The new value is 9 bytes longer than "16", so the 3 bytes left on the full disk cannot hold
    // it.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        KernelDos t;
        t.put("C/WINDOWS/T.INI", before);
        // Read first, so that a cached copy exists that a failed write must not change.
        char buf[16];
        GetPrivateProfileString("DISPLAY", "CR52", "", buf, sizeof buf, c.file);
        c.arrange(t);
        EXPECT_EQ(WritePrivateProfileString("DISPLAY", "CR52", "32 and more", c.file), 0);
        // T.INI is checked in the other two cases as well, where the write was aimed at a
        // different file.
        EXPECT_EQ(t.get("C/WINDOWS/T.INI"), before);
        // A write to a missing directory must not create that directory.
        EXPECT_FALSE(t.exists("C/OS2"));
        // The capacity limit and write fault are lifted first, so the last read tests what was
        // kept and not the obstacle.
        t.dos.drive('C')->set_capacity(std::nullopt);
        t.dos.drive('C')->fail_write(0);
        GetPrivateProfileString("DISPLAY", "CR52", "none", buf, sizeof buf, c.file);
        // T.INI must still answer with its old 16. The other two paths name no readable file and
        // give the default.
        EXPECT_STREQ(buf, std::strcmp(c.file, "C:\\WINDOWS\\T.INI") == 0 ? "16" : "none");
    }
}

TEST(ProfileWrite, AttributesSurviveTheRewrite)
{
    KernelDos t;
    t.put("C/WINDOWS/SYSTEM.INI", "[boot]\r\nshell=progman.exe\r\n");
    ASSERT_EQ(t.dos.set_attributes("C:\\WINDOWS\\SYSTEM.INI", pc::dos::AttrHidden | pc::dos::AttrSystem),
        pc::dos::Error::None);
    EXPECT_NE(WritePrivateProfileString("boot", "display.drv", "vga.drv", "SYSTEM.INI"), 0);
    std::uint8_t a = 0;
    t.dos.get_attributes("C:\\WINDOWS\\SYSTEM.INI", a);
    // Hidden and system must survive, and the write adds the archive bit.
    EXPECT_EQ(a, pc::dos::AttrHidden | pc::dos::AttrSystem | pc::dos::AttrArchive);
    EXPECT_EQ(t.get("C/WINDOWS/SYSTEM.INI"), "[boot]\r\nshell=progman.exe\r\ndisplay.drv=vga.drv\r\n");
}
