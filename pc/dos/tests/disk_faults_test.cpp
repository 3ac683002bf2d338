// A drive's capacity and a chosen failing write, for every writer of the DOS layer.
#include "dos_fixture.h"

#include <functional>
#include <vector>

using namespace pc::dos;
using pc::dos::testing::TempDos;

// Limits a drive's capacity or makes a chosen write fail, then checks results, error codes and the
// bytes left on the host. Handle writes may be partial, whereas replace_file must either put the
// whole new content in place or leave the old file as it was. The last test follows the used space
// through a chain of replacements, a creation and a deletion, where each step builds on the one
// before.
TEST(DiskFaults, HandleWritePastCapacityWritesWhatFits)
{
    TempDos t;
    t.put("C/OLD.DAT", std::string(600, 'o'));
    // OLD.DAT uses 600 of the 1000 bytes, which leaves 400 for the new file.
    t.dos.drive('C')->set_capacity(1000);
    Error e;
    int h = t.dos.create("C:\\NEW.DAT", 0, e);
    // Handles 0 to 4 are the standard DOS devices, so the first file opened gets 5 or more.
    ASSERT_GE(h, 5);
    std::vector<std::uint8_t> data(300, 'n');
    EXPECT_EQ(t.dos.write(h, data, e), 300);
    EXPECT_EQ(e, Error::None);
    // With 100 bytes left, a write of 300 stores those 100 and reports DiskFull with the short
    // count; the next one stores nothing.
    EXPECT_EQ(t.dos.write(h, data, e), 100);
    EXPECT_EQ(e, Error::DiskFull);
    EXPECT_EQ(t.dos.write(h, data, e), 0);
    // Overwriting bytes the file already has needs no room.
    EXPECT_EQ(t.dos.seek(h, 0, 0, e), 0);
    EXPECT_EQ(t.dos.write(h, data, e), 300);
    t.dos.close(h);
    // 300 + 100 bytes; the overwrite from the start did not lengthen the file.
    EXPECT_EQ(t.get("C/NEW.DAT").size(), 400u);
    // Deleting frees the room again.
    EXPECT_EQ(t.dos.remove("C:\\OLD.DAT"), Error::None);
    h = t.dos.open("C:\\NEW.DAT", Access::Write, e);
    // Origin 2 counts from the end of the file, so the position is its size, 400. With OLD.DAT
    // gone, the 300 bytes appended next bring the drive to 700.
    EXPECT_EQ(t.dos.seek(h, 0, 2, e), 400);
    EXPECT_EQ(t.dos.write(h, data, e), 300);
    t.dos.close(h);
}

TEST(DiskFaults, NthWriteFailsOnceAndOnlyOnThatDrive)
{
    TempDos t;
    t.put("floppies/d/X", "");
    t.dos.drive('A')->insert(t.root() / "floppies/d");
    Error e;
    int c = t.dos.create("C:\\F.DAT", 0, e);
    int a = t.dos.create("A:\\F.DAT", 0, e);
    std::uint8_t const one[] = { '1' };
    // Counting starts here, after both files were created, so the third write through c is the one
    // that fails.
    t.dos.drive('C')->fail_write(3);
    std::vector<long> results;
    for (int i = 0; i < 4; ++i) {
        results.push_back(t.dos.write(c, one, e));
        EXPECT_EQ(t.dos.write(a, one, e), 1);
    }
    EXPECT_EQ(results, (std::vector<long> { 1, 1, -1, 1 }));
    t.dos.close(c);
    t.dos.close(a);
    // The failed write left no byte and no gap: three of the four writes arrived.
    EXPECT_EQ(t.get("C/F.DAT"), "111");
}

TEST(DiskFaults, FailedReplacementLeavesTheOldFileExactly)
{
    struct Case {
        char const* what;
        std::optional<std::uint64_t> capacity;
        unsigned fail_write;
        Error error;
    } const cases[] = {
        { "full disk", 1005, 0, Error::DiskFull },
        { "write fault", std::nullopt, 1, Error::WriteFault },
        { "fits exactly", 1000 + 6, 0, Error::None },
    };
    // The new content is 1006 bytes. At capacity 1005 it cannot fit; at 1006 it does, because the
    // 1000 bytes being replaced are not counted beside the new ones. A fail_write of 0 arms no
    // fault.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        TempDos t;
        t.put("C/SYSTEM.INI", std::string(1000, 'x'));
        t.dos.set_attributes("C:\\SYSTEM.INI", AttrHidden);
        t.dos.drive('C')->set_capacity(c.capacity);
        t.dos.drive('C')->fail_write(c.fail_write);
        std::string bigger(1006, 'y');
        EXPECT_EQ(t.dos.replace_file("C:\\SYSTEM.INI", bigger), c.error);
        EXPECT_TRUE(t.get("C/SYSTEM.INI") == (c.error == Error::None ? bigger : std::string(1000, 'x')));
        std::uint8_t a = 0;
        t.dos.get_attributes("C:\\SYSTEM.INI", a);
        // The hidden attribute has to survive a successful replacement as well as a failed one.
        EXPECT_EQ(a & AttrHidden, AttrHidden);
        // No temporary file is left behind, visible or not.
        size_t files = 0;
        // ".attrib" is a host file beside the DOS files and is left out of the count.
        for (auto const& e : std::filesystem::directory_iterator(t.c()))
            files += e.path().filename() != ".attrib";
        EXPECT_EQ(files, 1u);
    }
}

TEST(DiskFaults, ReplacementNeedsAnExistingDirectory)
{
    TempDos t;
    // Missing parent directories are an error and are not created.
    EXPECT_EQ(t.dos.replace_file("C:\\OS2\\MDOS\\WINOS2\\SYSTEM.INI", "[x]\r\n"), Error::PathNotFound);
    EXPECT_FALSE(t.exists("C/OS2"));
    // In a directory that exists, no old file is needed: the call creates it.
    EXPECT_EQ(t.dos.replace_file("C:\\NEW.INI", "[x]\r\n"), Error::None);
    EXPECT_EQ(t.get("C/NEW.INI"), "[x]\r\n");
}

TEST(DiskFaults, UsageFollowsReplacementsCreationsAndDeletions)
{
    TempDos t;
    t.dos.drive('C')->set_capacity(1000);
    struct Step {
        char const* what;
        std::function<bool()> act;
        bool ok;
    };
    // The steps capture e by reference, so it has to outlive the table.
    Error e;
    std::vector<std::uint8_t> const hundred(100, 'h');
    Step const steps[] = {
        { "first 600", [&] { return t.dos.replace_file("C:\\A.INI", std::string(600, 'a')) == Error::None; },
            true },
        { "grow to 900",
            [&] { return t.dos.replace_file("C:\\A.INI", std::string(900, 'a')) == Error::None; }, true },
        { "200 more is too much",
            [&] { return t.dos.replace_file("C:\\B.INI", std::string(200, 'b')) == Error::None; }, false },
        { "shrink to 100",
            [&] { return t.dos.replace_file("C:\\A.INI", std::string(100, 'a')) == Error::None; }, true },
        { "now 200 fit",
            [&] { return t.dos.replace_file("C:\\B.INI", std::string(200, 'b')) == Error::None; }, true },
        { "create empties B",
            [&] {
                // Creating over B.INI drops its 200 bytes, and 100 are written back.
                int h = t.dos.create("C:\\B.INI", 0, e);
                long n = t.dos.write(h, hundred, e);
                t.dos.close(h);
                return n == 100;
            },
            true },
        { "delete A, then 900 fit",
            [&] {
                // The removal has to come first: A and B hold 100 bytes each, so 900 more would
                // not fit until A is gone.
                return t.dos.remove("C:\\A.INI") == Error::None
                    && t.dos.replace_file("C:\\C.INI", std::string(900, 'c')) == Error::None;
            },
            true },
        { "and not one byte more", [&] { return t.dos.replace_file("C:\\D.INI", "d") == Error::None; },
            false },
    };
    // Used bytes after each step: 600, 900, still 900 as 1100 is refused, 100, 300, 200, 1000, and
    // then no room for one more.
    for (auto const& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.act(), s.ok);
    }
}
