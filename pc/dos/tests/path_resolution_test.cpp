// DOS paths resolve inside their drive only: relative forms, "..", length limit, escapes.
#include "dos_fixture.h"

#include <filesystem>

using namespace pc::dos;
using pc::dos::testing::TempDos;

TEST(DosPathParse, FormsResolveAgainstTheProcessDirectories)
{
    DosProcess proc;
    proc.drive = 'C';
    // A current directory is stored without drive letter or leading backslash. Drive B: gets none
    // here, so typing B: alone gives its root.
    proc.directory('C') = "WINDOWS";
    proc.directory('A') = "DISK1";
    // A path without a drive uses the process drive, and A:X.FON starts from the current directory
    // of A:, not of C:. Going above the root is an error rather than staying there. A wildcard in
    // a directory part gives PathNotFound, while one in the last name gives FileNotFound.
    struct Case {
        char const* typed;
        char const* full; // nullptr: error
        Error error;
    } const cases[] = {
        { "C:\\WINDOWS\\SYSTEM.INI", "C:\\WINDOWS\\SYSTEM.INI", Error::None },
        { "system.ini", "C:\\WINDOWS\\SYSTEM.INI", Error::None },
        { "SYSTEM\\VGA.DRV", "C:\\WINDOWS\\SYSTEM\\VGA.DRV", Error::None },
        { "\\AUTOEXEC.BAT", "C:\\AUTOEXEC.BAT", Error::None },
        { "..\\AUTOEXEC.BAT", "C:\\AUTOEXEC.BAT", Error::None },
        { ".\\WIN.INI", "C:\\WINDOWS\\WIN.INI", Error::None },
        { "A:X.FON", "A:\\DISK1\\X.FON", Error::None },
        { "a:\\x.fon\\", "A:\\X.FON", Error::None },
        { "B:", "B:\\", Error::None },
        { "c:/windows/win.ini", "C:\\WINDOWS\\WIN.INI", Error::None },
        { "C:\\A\\..\\B\\.\\C.TXT", "C:\\B\\C.TXT", Error::None },
        { "C:\\..\\ETC\\PASSWD", nullptr, Error::PathNotFound },
        { "..\\..\\X", nullptr, Error::PathNotFound },
        { "C:\\WIN\x01.INI", nullptr, Error::PathNotFound },
        { "1:\\X", nullptr, Error::InvalidDrive },
        { "C:\\A*B\\X", nullptr, Error::PathNotFound },
        { "C:\\WINDOWS\\A?B", nullptr, Error::FileNotFound },
        { "C:\\WINDOWS\\\\X", nullptr, Error::PathNotFound },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.typed);
        DosPath p;
        Error e = parse_path(c.typed, proc, false, p);
        EXPECT_EQ(e, c.error);
        // On an error the path is not examined, so nothing is promised here about what p holds
        // then.
        if (c.full) {
            EXPECT_EQ(p.text(), c.full);
        }
    }
}

TEST(DosPathParse, FullPathOver66CharactersFailsAsPathNotFound)
{
    DosProcess proc;
    // "C:\" + 7 directories of "DIRNAME\" (8 each) = 59, then a 7-character name gives 66.
    std::string base = "C:\\";
    for (int i = 0; i < 7; ++i)
        base += "DIRNAME\\";
    // The second name is one character longer and gives 67, the first length refused. The last row
    // gives 71. The limit counts the full path including drive and root backslash.
    struct Case {
        std::string path;
        Error error;
    } const cases[] = {
        { base + "ABC.DEF", Error::None },
        { base + "ABCD.DEF", Error::PathNotFound },
        { base + "ABCDEFGH.DEF", Error::PathNotFound },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path.size());
        DosPath p;
        EXPECT_EQ(parse_path(c.path, proc, false, p), c.error);
    }
}

TEST(DosPathParse, NulByteInsideTheTextIsRefused)
{
    DosProcess proc;
    DosPath p;
    // The length must be given, since a plain literal would end at the zero byte. It counts 9
    // characters before it, the zero itself and 7 after it. Parsing must not stop at the zero and
    // accept the harmless front part.
    std::string text("C:\\OK.TXT\0..\\..\\X", 17);
    EXPECT_EQ(parse_path(text, proc, false, p), Error::PathNotFound);
}

// Existing host names keep their spelling and are found in any case. A new file gets the
// upper-case DOS name, inside the directory that is already there in lower case.
TEST(DosPathResolution, NamesMatchWithoutRegardToCaseAndNewNamesAreUpperCase)
{
    TempDos t;
    t.put("C/windows/System.ini", "[boot]\r\n");
    std::string bytes;
    EXPECT_EQ(t.dos.read_file("C:\\WINDOWS\\SYSTEM.INI", bytes), Error::None);
    EXPECT_EQ(bytes, "[boot]\r\n");
    EXPECT_EQ(t.dos.read_file("c:\\Windows\\system.INI", bytes), Error::None);
    // A file name with a backslash after it names a directory that is not there.
    EXPECT_EQ(t.dos.read_file("C:\\WINDOWS\\SYSTEM.INI\\", bytes), Error::PathNotFound);
    Error open_error;
    EXPECT_EQ(t.dos.open("C:\\WINDOWS\\SYSTEM.INI\\", Access::Read, open_error), -1);
    EXPECT_EQ(open_error, Error::PathNotFound);
    Error e;
    int h = t.dos.create("c:\\windows\\newfile.txt", 0, e);
    ASSERT_GE(h, 5);
    t.dos.close(h);
    EXPECT_TRUE(t.exists("C/windows/NEWFILE.TXT"));
    // This check needs a host file system that tells upper from lower case.
    EXPECT_FALSE(t.exists("C/windows/newfile.txt"));
}

TEST(DosPathResolution, EscapesNeverReachAHostFileOutsideTheDrive)
{
    TempDos t;
    t.put("SECRET.TXT", "outside");
    t.put("C/INSIDE.TXT", "inside");
    // Three links: a file outside the drive, the folder above it, and a file inside the drive. The
    // first two must be refused and the third must work.
    std::filesystem::create_symlink(t.root() / "SECRET.TXT", t.c() / "LINK.TXT");
    std::filesystem::create_symlink(t.root(), t.c() / "UP");
    std::filesystem::create_symlink(t.c() / "INSIDE.TXT", t.c() / "SAME.TXT");
    std::string const outside = (t.root() / "SECRET.TXT").string();
    // The last attempt leaves the drive through UP and comes back to a file inside it. It is
    // refused as well.
    char const* const attempts[] = {
        "C:\\..\\SECRET.TXT",
        "..\\SECRET.TXT",
        "C:\\LINK.TXT",
        "C:\\UP\\SECRET.TXT",
        "C:\\UP\\C\\INSIDE.TXT",
    };
    for (char const* a : attempts) {
        SCOPED_TRACE(a);
        std::string bytes;
        EXPECT_NE(t.dos.read_file(a, bytes), Error::None);
        Error e;
        EXPECT_EQ(t.dos.open(a, Access::Read, e), -1);
        // Creating and replacing are tried too, because following a link there would overwrite the
        // outside file. Its content is checked after the loop.
        EXPECT_EQ(t.dos.create(a, 0, e), -1);
        EXPECT_NE(t.dos.replace_file(a, "x"), Error::None);
    }
    // A host path typed as a DOS path is a path on the current drive.
    std::string bytes;
    // Forward slashes separate directories as well, so the host path is looked up below the root
    // of C:, where its directories do not exist.
    EXPECT_EQ(t.dos.read_file(outside, bytes), Error::PathNotFound);
    EXPECT_EQ(t.get("SECRET.TXT"), "outside");
    // A link that stays inside the drive is an ordinary file.
    EXPECT_EQ(t.dos.read_file("C:\\SAME.TXT", bytes), Error::None);
    EXPECT_EQ(bytes, "inside");
}

// A device name wins over the directory and extension around it: create returns a handle without
// making a file.
TEST(DosPathResolution, DeviceNamesAreDevicesInAnyDirectory)
{
    TempDos t;
    std::filesystem::create_directories(t.c() / "WINDOWS");
    struct Case {
        char const* path;
    } const cases[] = { { "NUL" }, { "C:\\WINDOWS\\NUL.TXT" }, { "nul" }, { "LPT1" }, { "COM3.DAT" } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path);
        Error e;
        int h = t.dos.create(c.path, 0, e);
        ASSERT_GE(h, 5);
        std::uint8_t const data[] = { 'a', 'b' };
        // The device takes both bytes and reports them as written, while a read returns 0, which
        // means the end of the data.
        EXPECT_EQ(t.dos.write(h, data, e), 2);
        std::uint8_t buf[4];
        EXPECT_EQ(t.dos.read(h, buf, e), 0);
        EXPECT_EQ(t.dos.close(h), Error::None);
    }
    // NUL.TXT was created in this directory by name, so an empty folder shows that no host file
    // came from it.
    EXPECT_TRUE(std::filesystem::is_empty(t.c() / "WINDOWS"));
    int h;
    Error e;
    h = t.dos.open("CON", Access::Write, e);
    std::uint8_t const hi[] = { 'h', 'i' };
    t.dos.write(h, hi, e);
    t.dos.close(h);
    EXPECT_EQ(t.dos.console_output(), "hi");
}

// Inserting and ejecting act on the running DOS: the same path changes from NotReady to readable
// and back without a restart.
TEST(DosPathResolution, EmptyFloppyDriveIsNotReady)
{
    TempDos t;
    std::string bytes;
    Error e;
    EXPECT_EQ(t.dos.read_file("A:\\INSTALL.EXE", bytes), Error::NotReady);
    EXPECT_EQ(t.dos.open("A:\\INSTALL.EXE", Access::Read, e), -1);
    EXPECT_EQ(e, Error::NotReady);
    pc::dos::FindResult r;
    std::uint32_t s;
    EXPECT_EQ(t.dos.find_first("A:\\*.*", 0, r, s), Error::NotReady);
    t.put("floppies/disk1/INSTALL.EXE", "MZ");
    t.dos.drive('A')->insert(t.root() / "floppies/disk1", "disk1");
    EXPECT_EQ(t.dos.read_file("A:\\INSTALL.EXE", bytes), Error::None);
    t.dos.drive('A')->eject();
    EXPECT_EQ(t.dos.read_file("A:\\INSTALL.EXE", bytes), Error::NotReady);
}

// DOS works on whichever DosProcess is set as current, so the drive and directory changes of one
// task are invisible to the other.
TEST(DosPathResolution, EachProcessKeepsItsOwnDriveAndDirectory)
{
    TempDos t;
    std::filesystem::create_directories(t.c() / "WINDOWS" / "SYSTEM");
    t.put("C/WINDOWS/SYSTEM/X.DRV", "x");
    DosProcess task1, task2;
    t.dos.set_current_process(&task1);
    EXPECT_EQ(t.dos.change_directory("C:\\WINDOWS\\SYSTEM"), Error::None);
    t.dos.set_current_process(&task2);
    std::string cwd;
    // Drive 0 means the current drive of the process, not A:.
    EXPECT_EQ(t.dos.current_directory(0, cwd), Error::None);
    EXPECT_EQ(cwd, "C:\\");
    EXPECT_EQ(t.dos.set_current_drive('A'), Error::None);
    t.dos.set_current_process(&task1);
    EXPECT_EQ(t.dos.current_directory(0, cwd), Error::None);
    EXPECT_EQ(cwd, "C:\\WINDOWS\\SYSTEM");
    std::string bytes;
    // The relative name is found because the directory of task1 was kept while task2 was current.
    EXPECT_EQ(t.dos.read_file("X.DRV", bytes), Error::None);
    EXPECT_EQ(task2.drive, 'A');
    EXPECT_EQ(t.dos.change_directory("C:\\NOWHERE"), Error::PathNotFound);
    EXPECT_EQ(t.dos.change_directory("C:\\WINDOWS\\SYSTEM\\X.DRV"), Error::PathNotFound);
    EXPECT_EQ(t.dos.set_current_drive('Q'), Error::InvalidDrive);
    // Drops the pointer to the local process and returns to the process state DOS has of its own,
    // which the tasks did not touch and which is still at the root.
    t.dos.set_current_process(nullptr);
    EXPECT_EQ(t.dos.current_directory(0, cwd), Error::None);
    EXPECT_EQ(cwd, "C:\\");
}

TEST(DosPathResolution, HostNamesDifferingOnlyInCaseAreOneDosFileChosenByByteOrder)
{
    TempDos t;
    t.put("C/a.txt", "lower");
    t.put("C/A.TXT", "upper");
    t.put("C/b.txt", "lower");
    t.put("C/B.txt", "mixed");
    struct Case {
        char const* path;
        char const* bytes;
    } const cases[] = { { "C:\\A.TXT", "upper" }, { "c:\\a.txt", "upper" }, { "C:\\B.TXT", "mixed" } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path);
        std::string bytes;
        EXPECT_EQ(t.dos.read_file(c.path, bytes), Error::None);
        EXPECT_EQ(bytes, c.bytes);
    }
    FindResult r;
    std::uint32_t s;
    ASSERT_EQ(t.dos.find_first("C:\\*.TXT", 0, r, s), Error::None);
    EXPECT_EQ(r.name, "A.TXT");
    EXPECT_EQ(r.size, 5u);
    ASSERT_EQ(t.dos.find_next(s, r), Error::None);
    EXPECT_EQ(r.name, "B.TXT");
    // Four host files give two matches: the spelling that lost is left out of the search as well,
    // so a listing agrees with what an open would find.
    EXPECT_EQ(t.dos.find_next(s, r), Error::NoMoreFiles);
}
