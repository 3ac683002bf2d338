// COMMAND.COM's file commands on a small drive: COPY with wildcards, DEL, DIR and TYPE.
#include "command_fixture.h"

using namespace pc::dos;
using pc::dos::testing::CommandTest;

namespace {

// Exercises the file commands against a three-file floppy in A: and a WINDOWS directory on C:,
// checking both the printed text and the host files behind the drives. SetUp builds the disk
// before each test, so a deletion in one test does not reach another, while the rows of a table
// inside one test do share the drives. Most checks go through run(), which has no keyboard; the
// DEL question is also tested with typed keys through run_interactive.
class CommandFiles : public CommandTest {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(t.root() / "floppies/disk");
        t.put("floppies/disk/INSTALL.EXE", "install");
        t.put("floppies/disk/VQ472A.EXE", "vq472a");
        // The file is 27 bytes long: two lines of 8 with their CR LF, the 0x1A mark and "hidden".
        // The bytes after the mark tell a command that copies the whole file from one that stops
        // at the mark.
        t.put("floppies/disk/README.TXT", "line one\r\nline two\r\n\x1Ahidden");
        t.dos.drive('A')->insert(t.root() / "floppies/disk", "disk");
        t.put("C/WINDOWS/WIN.INI", "[windows]\r\n");
    }
};

}

TEST_F(CommandFiles, CopyWithWildcardsIntoADirectory)
{
    int status = -1;
    EXPECT_EQ(run("COPY A:\\*.EXE C:\\WINDOWS", &status),
        "A:\\INSTALL.EXE|A:\\VQ472A.EXE|        2 file(s) copied");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(t.get("C/WINDOWS/INSTALL.EXE"), "install");
    EXPECT_EQ(t.get("C/WINDOWS/VQ472A.EXE"), "vq472a");
    // COPY must leave its source in place.
    EXPECT_TRUE(t.exists("floppies/disk/INSTALL.EXE"));
}

TEST_F(CommandFiles, CopyTargetsAndTheirFailures)
{
    struct Case {
        char const* line;
        char const* printed;
        int status;
        char const* made; // host file the copy must have written, with the source's bytes
    } const cases[] = {
        { "COPY A:README.TXT", "        1 file(s) copied", 0, "C/README.TXT" },
        { "copy a:\\readme.txt c:\\windows\\notes.doc", "        1 file(s) copied", 0,
            "C/WINDOWS/NOTES.DOC" },
        { "COPY A:\\*.EXE C:\\WINDOWS\\*.BAK", "A:\\INSTALL.EXE|A:\\VQ472A.EXE|        2 file(s) copied", 0,
            "C/WINDOWS/VQ472A.BAK" },
        { "COPY A:\\README.TXT A:\\", "File cannot be copied onto itself|        0 file(s) copied", 0,
            nullptr },
        { "COPY A:\\NONE.TXT C:\\", "File not found - A:\\NONE.TXT|        0 file(s) copied", 0, nullptr },
        { "COPY A:\\README.TXT C:\\NODIR\\X.TXT", "Invalid directory|        0 file(s) copied", 0, nullptr },
        { "COPY", "Required parameter missing", 0, nullptr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.line);
        // Starting at -1 shows that the 0 expected below came from the shell and was not left
        // over.
        int status = -1;
        EXPECT_EQ(run(c.line, &status), c.printed);
        EXPECT_EQ(status, c.status);
        if (c.made) {
            // get() gives an empty string for a file that does not exist, so non-empty bytes also
            // prove that the copy was made.
            EXPECT_FALSE(t.get(c.made).empty());
        }
    }
    // The copy has to match byte for byte, including 0x1A and what follows it, although TYPE would
    // stop there.
    EXPECT_EQ(t.get("C/README.TXT"), t.get("floppies/disk/README.TXT"));
}

TEST_F(CommandFiles, CopyThatRunsOutOfRoomLeavesNoPartFile)
{
    t.put("C/BIG.DAT", std::string(5000, 'b'));
    // 5000 bytes cannot fit in a capacity of 3000, whatever the disk already holds, so the copy
    // has to fail and remove what it began.
    t.dos.drive('A')->set_capacity(3000);
    int status = -1;
    EXPECT_EQ(run("COPY C:\\BIG.DAT A:\\", &status), "Insufficient disk space|        0 file(s) copied");
    EXPECT_EQ(status, 0) << "a built-in leaves errorlevel 0";
    EXPECT_FALSE(t.exists("floppies/disk/BIG.DAT"));
}

TEST_F(CommandFiles, DelRemovesMatchesAndKeepsReadOnlyFiles)
{
    // Of the two files matching *.EXE one is now read-only: DEL has to report that one and still
    // delete INSTALL.EXE.
    ASSERT_EQ(t.dos.set_attributes("A:\\VQ472A.EXE", AttrReadOnly), Error::None);
    int status = -1;
    EXPECT_EQ(run("DEL A:\\*.EXE", &status), "Access denied - VQ472A.EXE");
    EXPECT_EQ(status, 0) << "a built-in leaves errorlevel 0";
    EXPECT_FALSE(t.exists("floppies/disk/INSTALL.EXE"));
    EXPECT_TRUE(t.exists("floppies/disk/VQ472A.EXE"));
    // INSTALL.EXE went with the DEL above, so ERASE finds nothing to remove.
    EXPECT_EQ(run("ERASE A:\\INSTALL.EXE", &status), "File not found");
    EXPECT_EQ(status, 0) << "a built-in leaves errorlevel 0";
}

TEST_F(CommandFiles, WildcardsInADirectoryPartAreRefusedNotRead)
{
    t.put("C/WINDOWS/OLD.TXT", "x");
    struct Case {
        char const* line;
        char const* printed;
    } const cases[] = {
        { "COPY *D\\", "File not found - *D\\|        0 file(s) copied" },
        { "COPY C:\\W*\\ C:\\", "File not found - C:\\W*\\|        0 file(s) copied" },
        { "COPY A:\\?\\", "File not found - A:\\?\\|        0 file(s) copied" },
        { "COPY A:\\*.EXE C:\\W*\\", "Invalid directory|        0 file(s) copied" },
        { "DEL *D\\", "Invalid path" },
        { "ERASE A:\\?\\", "Invalid path" },
        { "DEL C:\\W*\\OLD.TXT", "Path not found" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(c.line), c.printed);
    }
    EXPECT_TRUE(t.exists("C/WINDOWS/OLD.TXT"));
    EXPECT_TRUE(t.exists("floppies/disk/INSTALL.EXE"));
}

TEST_F(CommandFiles, DelOfAWholeDirectoryAsksFirst)
{
    using pc::dos::testing::TypedKeys;
    // The letter after each "\n" answers the question without an Enter: 'n' keeps the files and
    // the next key already belongs to the second DEL. After 'y' the stream is empty and the prompt
    // loop ends.
    TypedKeys keys("DEL A:\\*.*\nnDEL A:\\*.*\ny");
    out.clear();
    shell.run_interactive(keys);
    EXPECT_EQ(printed(),
        "C:\\>DEL A:\\*.*|All files in directory will be deleted!|Are you sure (Y/N)?N||C:\\>DEL A:\\*.*|"
        "All files in directory will be deleted!|Are you sure (Y/N)?Y|");
    EXPECT_FALSE(t.exists("floppies/disk/INSTALL.EXE"));
    EXPECT_FALSE(t.exists("floppies/disk/README.TXT"));
}

TEST_F(CommandFiles, DelOfAWholeDirectoryIsRefused)
{
    // Three spellings of the whole directory: "*.*", the bare directory and "*". With no keys to
    // read, the question is answered N and nothing is deleted.
    for (char const* line : { "DEL A:\\*.*", "DEL A:\\", "DEL A:*" }) {
        SCOPED_TRACE(line);
        EXPECT_EQ(run(line), "All files in directory will be deleted!|Are you sure (Y/N)?N");
    }
    EXPECT_TRUE(t.exists("floppies/disk/INSTALL.EXE"));
    EXPECT_TRUE(t.exists("floppies/disk/README.TXT"));
}

TEST_F(CommandFiles, DirListsEntriesAndTotals)
{
    run("DIR A:\\");
    // Stops the test before out[6] is read from a listing that came out too short.
    ASSERT_GE(out.size(), 7u);
    EXPECT_EQ(out[0], " Volume in drive A has no label");
    EXPECT_EQ(out[1], " Directory of A:\\");
    EXPECT_EQ(out[2], "");
    EXPECT_TRUE(out[3].starts_with("INSTALL  EXE             7 ")) << out[3];
    EXPECT_TRUE(out[5].starts_with("VQ472A   EXE             6 ")) << out[5];
    // The total is the sum of the file sizes: 7 + 27 + 6 = 40.
    EXPECT_EQ(out[6], "        3 file(s)             40 bytes");

    // run() clears out first, so the indexes start again at this listing's first line.
    run("DIR C:\\");
    EXPECT_TRUE(out[3].starts_with("WINDOWS              <DIR> ")) << out[3];
    // WINDOWS is listed but counts neither as a file nor towards the bytes.
    EXPECT_EQ(out[4], "        0 file(s)              0 bytes");

    int status = -1;
    EXPECT_EQ(
        run("DIR A:\\*.DLL", &status), " Volume in drive A has no label| Directory of A:\\||File not found");
    EXPECT_EQ(status, 0) << "a built-in leaves errorlevel 0";
    run("DIR C:\\WINDOWS");
    // A subdirectory lists "." and ".." ahead of its files, while the root listings above start
    // with a real entry.
    EXPECT_EQ(out[3], ".                    <DIR> 01-01-80 12:00a");
    EXPECT_EQ(out[4], "..                   <DIR> 01-01-80 12:00a");
    run("DIR C:\\WINDOWS /W");
    EXPECT_EQ(out[1], " Directory of C:\\WINDOWS");
    // With /W the entries share a row and directories stand in brackets.
    EXPECT_TRUE(out[3].starts_with("[.]             [..]            WIN.INI")) << out[3];
}

TEST_F(CommandFiles, TypePrintsUpToTheEndOfFileMark)
{
    int status = -1;
    // Output ends at 0x1A, so "hidden" must not appear.
    EXPECT_EQ(run("TYPE A:\\README.TXT", &status), "line one|line two");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(run("TYPE A:\\MISSING.TXT", &status), "File not found - A:\\MISSING.TXT");
    EXPECT_EQ(status, 0) << "a built-in leaves errorlevel 0";
    // A directory named as the file gets the same answer as a missing one.
    EXPECT_EQ(run("TYPE C:\\WINDOWS", &status), "File not found - C:\\WINDOWS");
}
