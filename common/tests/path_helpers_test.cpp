// JoinPath's backslash rule and 128-byte limit; FileExists and the attributes it sees.
#include "common/common.h"
#include "win16/kernel/tests/kernel_dos_fixture.h"

#include <string>

using win16::testing::KernelDos;

// The JoinPath tests call the helper on plain buffers, first for the separator and then for the
// length limit. The FileExists test needs a DOS drive: it puts files on the fixture's drive C,
// sets their attributes through DOS, and then looks each path up.
TEST(JoinPath, AddsABackslashOnlyWhenNeeded)
{
    // A backslash is added when neither side has one, but none is taken away: a directory ending
    // in one and a name starting with one give two.
    struct Case {
        char const* dir;
        char const* name;
        char const* joined;
    } const cases[] = {
        { "C:\\WINDOWS\\SYSTEM", "vga.drv", "C:\\WINDOWS\\SYSTEM\\vga.drv" },
        { "A:\\", "vga.drv", "A:\\vga.drv" },
        { "B:", "vga.drv", "B:\\vga.drv" },
        { "", "vga.drv", "vga.drv" },
        { "A:\\X.FON\\", "SMALLE.FON", "A:\\X.FON\\SMALLE.FON" },
        { "C:\\DIR", "\\NAME", "C:\\DIR\\NAME" },
        { "C:\\DIR\\", "\\NAME", "C:\\DIR\\\\NAME" },
        { "A:\\", "*.3G?", "A:\\*.3G?" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.dir) + " + " + c.name);
        char target[128];
        JoinPath(target, c.dir, c.name);
        EXPECT_STREQ(target, c.joined);
    }
}

TEST(JoinPath, AResultThatDoesNotFitLeavesTheTargetEmpty)
{
    // 120 characters, the added backslash, a name of 6 and the null make exactly 128, which fits;
    // a name of 7 makes 129.
    std::string dir(120, 'D');
    struct Case {
        std::string name;
        bool fits;
    } const cases[] = { { "123456", true }, { "1234567", false }, { std::string(200, 'N'), false } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name.size());
        // One byte more than JoinPath may use; the mark in the last one shows whether it wrote
        // past 128.
        char target[129];
        target[128] = 'G';
        JoinPath(target, dir.c_str(), c.name.c_str());
        EXPECT_EQ(std::string(target), c.fits ? dir + "\\" + c.name : "");
        EXPECT_EQ(target[128], 'G');
    }
}

TEST(FileExists, SeesOrdinaryReadOnlyAndArchiveFilesOnly)
{
    KernelDos t;
    for (char const* f :
        { "PLAIN.FON", "RO.FON", "ARCH.FON", "NOARCH.FON", "HIDDEN.FON", "SYSTEM.FON", "HIDRO.FON" })
        t.put(std::string("C/WINDOWS/SYSTEM/") + f, "font");
    // A directory named like a font, so that only its being a directory can explain the 0 expected
    // for it.
    std::filesystem::create_directories(t.c() / "WINDOWS" / "SYSTEM" / "DIR.FON");
    using namespace pc::dos;
    t.dos.set_attributes("C:\\WINDOWS\\SYSTEM\\RO.FON", AttrReadOnly);
    t.dos.set_attributes("C:\\WINDOWS\\SYSTEM\\ARCH.FON", AttrArchive);
    // With no attributes at all the file must still be found, just as with the archive bit set.
    t.dos.set_attributes("C:\\WINDOWS\\SYSTEM\\NOARCH.FON", 0);
    t.dos.set_attributes("C:\\WINDOWS\\SYSTEM\\HIDDEN.FON", AttrHidden);
    t.dos.set_attributes("C:\\WINDOWS\\SYSTEM\\SYSTEM.FON", AttrSystem);
    // Read-only alone does not hide a file, so here the hidden bit has to decide.
    t.dos.set_attributes("C:\\WINDOWS\\SYSTEM\\HIDRO.FON", AttrHidden | AttrReadOnly);
    struct Case {
        char const* path;
        int exists;
    } const cases[] = {
        { "C:\\WINDOWS\\SYSTEM\\PLAIN.FON", 1 },
        { "c:\\windows\\system\\plain.fon", 1 },
        { "C:\\WINDOWS\\SYSTEM\\RO.FON", 1 },
        { "C:\\WINDOWS\\SYSTEM\\ARCH.FON", 1 },
        { "C:\\WINDOWS\\SYSTEM\\NOARCH.FON", 1 },
        { "C:\\WINDOWS\\SYSTEM\\HIDDEN.FON", 0 },
        { "C:\\WINDOWS\\SYSTEM\\SYSTEM.FON", 0 },
        { "C:\\WINDOWS\\SYSTEM\\HIDRO.FON", 0 },
        { "C:\\WINDOWS\\SYSTEM\\DIR.FON", 0 },
        { "C:\\WINDOWS\\SYSTEM", 0 },
        { "C:\\WINDOWS\\SYSTEM\\MISSING.FON", 0 },
        { "C:\\NODIR\\PLAIN.FON", 0 },
        { "A:\\PLAIN.FON", 0 },
        { "", 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileExists(c.path), c.exists);
    }
}
