// OpenFile and the _l calls: opening, creating, reading, writing, seeking, errors.
#include "kernel_dos_fixture.h"

#include <cstring>

using win16::testing::KernelDos;

// Follows one handle through its life, then uses it after closing to see each call refuse it. The
// file is created and reopened under names in different case, and both reach the same NEW.DAT.
TEST(FileHandles, CreateWriteSeekReadClose)
{
    KernelDos t;
    HFILE h = _lcreat("C:\\WINDOWS\\new.dat", 0);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(_lwrite(h, "hello world", 11), 11);
    EXPECT_EQ(_llseek(h, 6, 0), 6);
    char buf[16] = {};
    // Asks for 16 bytes at position 6 of an 11-byte file and gets the 5 that are left. The zeroed
    // buffer ends them as a string.
    EXPECT_EQ(_lread(h, buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "world");
    // Origin 2 counts from the end: 11 - 5 = 6.
    EXPECT_EQ(_llseek(h, -5, 2), 6);
    EXPECT_EQ(_dos_commit(h), 0u);
    EXPECT_EQ(_lclose(h), 0);
    // A closed handle gives the DOS code 6, invalid handle, while the _l calls below report it as
    // HFILE_ERROR.
    EXPECT_EQ(_dos_commit(h), 6u);
    EXPECT_EQ(_lclose(h), HFILE_ERROR);
    EXPECT_EQ(_lread(h, buf, 1), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(t.get("C/WINDOWS/NEW.DAT"), "hello world");
    h = _lopen("c:\\windows\\NEW.dat", READ);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(_lwrite(h, "x", 1), static_cast<UINT>(HFILE_ERROR));
    _lclose(h);
}

TEST(FileHandles, OpenFileStylesAndErrorCodes)
{
    KernelDos t;
    t.put("C/WINDOWS/SYSTEM/VGA.DRV", "drv");
    t.put("C/WINDOWS/WIN.INI", "[windows]\r\n");
    // The path is compared only in rows that succeed. A bare name is looked up in the Windows and
    // system directories. Code 2 means the directory exists but the file does not, 3 that the
    // directory is missing. OF_PARSE resolves the name without needing the file:
    // C:\WINDOWS\..\x.txt becomes C:\X.TXT.
    struct Case {
        char const* name;
        UINT style;
        bool ok;
        UINT error;
        char const* path;
    } const cases[] = {
        { "C:\\WINDOWS\\SYSTEM\\VGA.DRV", OF_EXIST, true, 0, "C:\\WINDOWS\\SYSTEM\\VGA.DRV" },
        { "vga.drv", OF_EXIST, true, 0, "C:\\WINDOWS\\SYSTEM\\VGA.DRV" },
        { "win.ini", OF_READ, true, 0, "C:\\WINDOWS\\WIN.INI" },
        { "C:\\WINDOWS\\NONE.DRV", OF_READ, false, 2, "C:\\WINDOWS\\NONE.DRV" },
        { "C:\\NODIR\\X.DRV", OF_READ, false, 3, "C:\\NODIR\\X.DRV" },
        { "C:\\NODIR\\X.DRV", OF_CREATE, false, 3, "C:\\NODIR\\X.DRV" },
        { "A:\\SETUP.EXE", OF_READ, false, 21, "A:\\SETUP.EXE" },
        { "C:\\WINDOWS\\..\\x.txt", OF_PARSE, true, 0, "C:\\X.TXT" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        OFSTRUCT of;
        // Filled with a pattern so that a field OpenFile leaves unset cannot pass by accident.
        std::memset(&of, 0xCC, sizeof of);
        HFILE h = OpenFile(c.name, &of, c.style);
        EXPECT_EQ(h != HFILE_ERROR, c.ok);
        EXPECT_EQ(of.nErrCode, c.error);
        EXPECT_EQ(of.cBytes, sizeof(OFSTRUCT));
        if (c.ok) {
            EXPECT_STREQ(of.szPathName, c.path);
        }
        // OF_EXIST closes the file again and OF_PARSE opens none, so those rows leave no handle to
        // close.
        if (h > 0 && !(c.style & (OF_EXIST | OF_PARSE)))
            _lclose(h);
    }
}

TEST(FileHandles, OpenFileCreateEmptiesAndDeleteRemoves)
{
    KernelDos t;
    t.put("C/WINDOWS/SYSTEM/OLD.DRV", "old contents");
    OFSTRUCT of;
    HFILE h = OpenFile("C:\\WINDOWS\\SYSTEM\\OLD.DRV", &of, OF_CREATE);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(t.get("C/WINDOWS/SYSTEM/OLD.DRV"), "");
    _lwrite(h, "new", 3);
    _lclose(h);
    // A reopen uses the path the first open stored.
    h = OpenFile(nullptr, &of, OF_REOPEN | OF_READ);
    char buf[8] = {};
    EXPECT_EQ(_lread(h, buf, 8), 3);
    _lclose(h);
    // Success here returns a value other than HFILE_ERROR but no open handle, so nothing is closed
    // afterwards.
    EXPECT_NE(OpenFile("C:\\WINDOWS\\SYSTEM\\OLD.DRV", &of, OF_DELETE), HFILE_ERROR);
    EXPECT_FALSE(t.exists("C/WINDOWS/SYSTEM/OLD.DRV"));
    EXPECT_EQ(OpenFile("C:\\WINDOWS\\SYSTEM\\OLD.DRV", &of, OF_DELETE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 2);
}

TEST(FileHandles, WritesFailAsOnAFullDiskOrAFaultyOne)
{
    KernelDos t;
    // With room for 10 bytes, a write of 16 stores 10 and says so, and the next one stores 0. A
    // full disk therefore shows as a short count, not as HFILE_ERROR.
    t.dos.drive('C')->set_capacity(10);
    HFILE h = _lcreat("C:\\BIG.DAT", 0);
    EXPECT_EQ(_lwrite(h, "0123456789abcdef", 16), 10);
    EXPECT_EQ(_lwrite(h, "x", 1), 0);
    _lclose(h);
    // The limit has to go first, since BIG.DAT already fills the 10 bytes and the writes below
    // would come back short.
    t.dos.drive('C')->set_capacity(std::nullopt);
    // The second write from here fails, once. It adds nothing and leaves no gap, so a, the failed
    // b and then c give "ac".
    t.dos.drive('C')->fail_write(2);
    h = _lcreat("C:\\F.DAT", 0);
    EXPECT_EQ(_lwrite(h, "a", 1), 1);
    EXPECT_EQ(_lwrite(h, "b", 1), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(_lwrite(h, "c", 1), 1);
    _lclose(h);
    EXPECT_EQ(t.get("C/F.DAT"), "ac");
}

TEST(FileHandles, WithoutAMachineEveryCallFails)
{
    // No DosScope: the calls fail instead of reaching any host file.
    OFSTRUCT of;
    EXPECT_EQ(OpenFile("C:\\AUTOEXEC.BAT", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(_lopen("C:\\AUTOEXEC.BAT", READ), HFILE_ERROR);
    EXPECT_EQ(_lcreat("C:\\X", 0), HFILE_ERROR);
    // The search call is held only to a nonzero result, not to a particular code.
    find_t f;
    EXPECT_NE(_dos_findfirst("C:\\*.*", 0, &f), 0u);
}
