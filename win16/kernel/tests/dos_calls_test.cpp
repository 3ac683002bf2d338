// The DOS run-time calls: find_t searches, current drive and directory, names, attributes.
#include "kernel_dos_fixture.h"

#include <string>

using win16::testing::KernelDos;

namespace {

// Flattens a whole search into one string such as "DIMWELL.EX_:4 VQ472A.EX_:1", so that a table
// row can check names, sizes and order together. A failing first call gives "error N"; a nonzero
// result from a later call just ends the list.
std::string search(char const* pattern, unsigned mask)
{
    find_t f;
    std::string out;
    unsigned r = _dos_findfirst(pattern, mask, &f);
    if (r)
        return "error " + std::to_string(r);
    do {
        out += (out.empty() ? "" : " ") + std::string(f.name) + ":" + std::to_string(f.size);
    } while (_dos_findnext(&f) == 0);
    return out;
}

}

TEST(DosCalls, FindFirstNextListsMatchesSortedWithSizes)
{
    KernelDos t;
    // The host names mix upper and lower case, while the results are expected in upper case. The
    // stem of not-8dot3.dr_ has nine characters, so the *.DR? search below must leave the file
    // out.
    t.put("floppies/util/vdds3764.38_", "12345");
    t.put("floppies/util/S3TRIO.DR_", "123");
    t.put("floppies/util/VQ472A.EX_", "1");
    t.put("floppies/util/s3911grb.3g_", "12");
    t.put("floppies/util/DIMWELL.EX_", "1234");
    t.put("floppies/util/PERCENT.DL_", "1");
    t.put("floppies/util/not-8dot3.dr_", "1");
    t.dos.drive('A')->insert(t.root() / "floppies/util", "util");
    // VQ472A.EX_ is put before DIMWELL.EX_ but expected after it, which shows the sorting. Error 2
    // means that nothing matched on a disk that is there; error 21 comes from drive B, where no
    // disk was inserted.
    struct Case {
        char const* pattern;
        char const* found;
    } const cases[] = {
        { "A:\\*.3G?", "S3911GRB.3G_:2" },
        { "A:\\*.38?", "VDDS3764.38_:5" },
        { "A:\\*.DR?", "S3TRIO.DR_:3" },
        { "A:\\VQ*.*", "VQ472A.EX_:1" },
        { "A:\\*.DL?", "PERCENT.DL_:1" },
        { "A:\\DIM*.EX?", "DIMWELL.EX_:4" },
        { "A:\\*.EX?", "DIMWELL.EX_:4 VQ472A.EX_:1" },
        { "A:\\*.INF", "error 2" },
        { "B:\\*.*", "error 21" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(search(c.pattern, 0), c.found);
    }
    // A zeroed record that no first call has filled has nothing to continue, so the answer is 18,
    // no more files.
    find_t f {};
    EXPECT_EQ(_dos_findnext(&f), 18u);
}

TEST(DosCalls, CurrentDriveAndDirectory)
{
    KernelDos t;
    char buf[128];
    // Drives count from 1 here, so 3 is C; a 0 passed to _getdcwd means the current drive.
    EXPECT_EQ(_getdrive(), 3);
    EXPECT_STREQ(_getdcwd(0, buf, sizeof buf), "C:\\");
    EXPECT_EQ(dos_chdir("\\windows\\system"), 0);
    EXPECT_STREQ(dos_getcwd(buf, sizeof buf), "C:\\WINDOWS\\SYSTEM");
    // C:\WINDOWS\SYSTEM has 17 characters, so a buffer of 17 lacks room for the closing zero and
    // 18 is the smallest that works.
    EXPECT_EQ(_getdcwd(0, buf, 17), nullptr);
    EXPECT_NE(_getdcwd(0, buf, 18), nullptr);
    EXPECT_EQ(dos_chdir("C:\\MISSING"), -1);
    t.put("floppies/d/X", "");
    t.dos.drive('A')->insert(t.root() / "floppies/d");
    EXPECT_EQ(_chdrive(1), 0);
    EXPECT_EQ(_getdrive(), 1);
    EXPECT_STREQ(_getdcwd(0, buf, sizeof buf), "A:\\");
    // Drive C keeps its own directory while A is current, and the failed change to C:\MISSING has
    // not disturbed it.
    EXPECT_STREQ(_getdcwd(3, buf, sizeof buf), "C:\\WINDOWS\\SYSTEM");
    EXPECT_EQ(_chdrive(5), -1);
    EXPECT_EQ(_getdcwd(2, buf, sizeof buf), nullptr);
}

TEST(DosCalls, NamesAndAttributes)
{
    KernelDos t;
    t.put("C/AUTOEXEC.BAT", "ECHO OFF\r\n");
    // Starts with a value the file does not have, so a call that left it unset would fail the
    // comparison below.
    unsigned a = 0xFF;
    EXPECT_EQ(_dos_getfileattr("C:\\AUTOEXEC.BAT", &a), 0u);
    EXPECT_EQ(a, unsigned(_A_ARCH));
    EXPECT_EQ(_dos_setfileattr("C:\\AUTOEXEC.BAT", _A_RDONLY | _A_ARCH), 0u);
    // The read-only attribute stops deletion but not renaming, and it moves with the file to the
    // new name. It has to be cleared before the second dos_remove can succeed.
    EXPECT_EQ(dos_remove("C:\\AUTOEXEC.BAT"), -1);
    EXPECT_EQ(dos_rename("C:\\AUTOEXEC.BAT", "C:\\AUTOEXEC.OLD"), 0);
    EXPECT_EQ(_dos_getfileattr("C:\\AUTOEXEC.OLD", &a), 0u);
    EXPECT_EQ(a, unsigned(_A_RDONLY | _A_ARCH));
    EXPECT_EQ(_dos_setfileattr("C:\\AUTOEXEC.OLD", _A_NORMAL), 0u);
    EXPECT_EQ(dos_remove("C:\\AUTOEXEC.OLD"), 0);
    EXPECT_EQ(_dos_getfileattr("C:\\AUTOEXEC.OLD", &a), 2u);
    EXPECT_EQ(dos_mkdir("C:\\NEW"), 0);
    EXPECT_EQ(dos_mkdir("C:\\NEW"), -1);
    EXPECT_EQ(dos_rmdir("C:\\NEW"), 0);
    // The directory attribute cannot be set through this call, even on something that is a
    // directory: 5 is access denied.
    EXPECT_EQ(_dos_setfileattr("C:\\WINDOWS", _A_SUBDIR), 5u);
}
