// The start-up entries: the AUTOEXEC.BAT line with its backup, the lines dropped and the
// long lines kept, a failing disk that never costs the old file; the WIN.INI load= value
// and its length message.
#include "config_writer_fixture.h"

#include "pc/dos/drive.h"
#include "s3/refresh_fields.h"

#include <string>

using cfgtest::ConfigMachine;

namespace {

// Calls the two writers of start-up entries inside a simulated Windows program and compares the
// resulting files byte for byte. Each row lays down a file with put(), runs AddAutoexecLine() or
// AddToLoadLine() through run_program(), and reads the outcome back. This path is handed to
// run_program() and is the one the written entries must contain. The register values reach the
// AUTOEXEC line through the globals RefreshCR52 and RefreshCR41, and run_program() returns the
// message boxes shown.
const char Program[] = "C:\\WINDOWS\\VQ472A.EXE";

}

TEST_F(ConfigMachine, AutoexecGetsOneLineWithTheRegisterValues)
{
    // 8 + 290 = 298 characters before the line end, so a reader that takes lines in shorter pieces
    // must still join them without a break.
    std::string long_path = "PATH C:\\" + std::string(290, 'P') + "\r\n";
    // Exactly 255 characters before the line end; the empty line that follows it in the table must
    // still be recognised and dropped.
    std::string exact = "SET A=" + std::string(249, 'x') + "\r\n";
    struct Case {
        char const* what;
        std::string before;
        int cr52, cr41;
        // What is kept comes first, then a line end, the path with CR52 and CR41 in decimal, and
        // two line ends. After "PATH C:\DOS" and its own line end this gives an empty line in
        // between; after "ECHO ON" without one, the added line end merely closes that line.
        std::string after;
    } const cases[] = {
        { "first run", "ECHO OFF\r\nPATH C:\\DOS\r\n\r\n", 16, 2,
            "ECHO OFF\r\nPATH C:\\DOS\r\n\r\nC:\\WINDOWS\\VQ472A.EXE 16 2\r\n\r\n" },
        { "second run replaces the line", "ECHO OFF\r\nPATH C:\\DOS\r\n\r\nC:\\WINDOWS\\VQ472A.EXE 16 2\r\n\r\n", 32, 2,
            "ECHO OFF\r\nPATH C:\\DOS\r\n\r\nC:\\WINDOWS\\VQ472A.EXE 32 2\r\n\r\n" },
        { "empty lines anywhere go", "\r\nA\r\n\r\n\r\nB\r\n", 0, 255, "A\r\nB\r\n\r\nC:\\WINDOWS\\VQ472A.EXE 0 255\r\n\r\n" },
        { "any mention of the path goes, other case stays",
            "REM C:\\WINDOWS\\VQ472A.EXE old\r\nc:\\windows\\vq472a.exe 1 1\r\nX\r\n", 5, 6,
            "c:\\windows\\vq472a.exe 1 1\r\nX\r\n\r\nC:\\WINDOWS\\VQ472A.EXE 5 6\r\n\r\n" },
        { "a last line without its line end", "ECHO ON", 1, 2, "ECHO ON\r\nC:\\WINDOWS\\VQ472A.EXE 1 2\r\n\r\n" },
        { "long lines stay whole", long_path + exact + "\r\nEND\r\n", 3, 4,
            long_path + exact + "END\r\n\r\nC:\\WINDOWS\\VQ472A.EXE 3 4\r\n\r\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // A new machine for each row, so neither a backup nor a temporary file of an earlier row
        // can satisfy the checks.
        make_machine({});
        put("C/AUTOEXEC.BAT", c.before);
        run_program(
            [&] {
                RefreshCR52 = static_cast<WORD>(c.cr52);
                RefreshCR41 = static_cast<WORD>(c.cr41);
                vqmode::AddAutoexecLine();
            },
            Program);
        EXPECT_EQ(get("C/AUTOEXEC.BAT"), c.after);
        // The backup is the old file unchanged, with the empty lines and the old entry that the
        // new file drops.
        EXPECT_EQ(get("C/AUTOEXEC.BAK"), c.before);
        EXPECT_FALSE(m_dos.exists("C/AUTOEXEC.$$$"));
    }
}

TEST_F(ConfigMachine, AutoexecIsNeverLostToAFailingDisk)
{
    const std::string before = "ECHO OFF\r\nPATH C:\\DOS\r\n";
    struct Case {
        char const* what;
        // A plain function pointer holds lambdas without captures, so the old text is passed in as
        // an argument.
        void (*arrange)(win16::testing::KernelDos&, std::string const&);
        // False where the backup write itself fails; what AUTOEXEC.BAK then holds is left open.
        bool backup_complete;
    } const cases[] = {
        { "backup write fails", [](win16::testing::KernelDos& t, std::string const&) { t.dos.drive('C')->fail_write(1); }, false },
        { "new file write fails", [](win16::testing::KernelDos& t, std::string const&) { t.dos.drive('C')->fail_write(2); }, true },
        { "disk full after the backup",
            [](win16::testing::KernelDos& t, std::string const& b) {
                auto* c = t.dos.drive('C');
                // The old text has 23 bytes, so 27 are free: the backup takes 23 of them, and the
                // 4 left cannot hold the new file.
                c->set_capacity(c->used_bytes() + b.size() + 4);
            },
            true },
        { "read-only AUTOEXEC.BAT",
            [](win16::testing::KernelDos& t, std::string const&) {
                t.dos.set_attributes("C:\\AUTOEXEC.BAT", pc::dos::AttrReadOnly);
            },
            true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        make_machine({});
        put("C/AUTOEXEC.BAT", before);
        run_program(
            [&] {
                // Arranged inside the program, after put() has written the file, so the write
                // counts start just before the call under test.
                c.arrange(m_dos, before);
                RefreshCR52 = 16;
                RefreshCR41 = 2;
                vqmode::AddAutoexecLine();
                // The faults are lifted as soon as the call is over and do not affect the end of
                // the program or the reads below.
                m_dos.dos.drive('C')->fail_write(0);
                m_dos.dos.drive('C')->set_capacity(std::nullopt);
            },
            Program);
        // Holds for all rows: the old file may be replaced only once the new one is completely
        // written.
        EXPECT_EQ(get("C/AUTOEXEC.BAT"), before);
        if (c.backup_complete) {
            EXPECT_EQ(get("C/AUTOEXEC.BAK"), before);
        }
        EXPECT_FALSE(m_dos.exists("C/AUTOEXEC.$$$"));
    }
}

TEST_F(ConfigMachine, WithoutAutoexecNothingIsWritten)
{
    // A missing AUTOEXEC.BAT is not created, and there is nothing to back up.
    run_program([] { vqmode::AddAutoexecLine(); }, Program);
    EXPECT_FALSE(m_dos.exists("C/AUTOEXEC.BAT"));
    EXPECT_FALSE(m_dos.exists("C/AUTOEXEC.BAK"));
}

TEST_F(ConfigMachine, LoadLineGetsTheUpperCasePathOnce)
{
    // The path has 21 characters and a space goes before it, so this value grows from 100 to 122.
    // It is still written, and the message appears as well.
    std::string long_value(100, 'A');
    // 99 + 1 + 21 = 121 characters with the path already in place: nothing is added, yet the
    // message comes.
    std::string at_limit = std::string(99, 'B') + " C:\\WINDOWS\\VQ472A.EXE";
    // With the path this would be 262 characters; the value must stay at 240 and not be cut or
    // extended.
    std::string too_long(240, 'C');
    struct Case {
        char const* what;
        char const* before; // null: no load= entry
        std::string after;
        bool message;
    } const cases[] = {
        { "no entry", nullptr, "C:\\WINDOWS\\VQ472A.EXE", false },
        { "empty entry", "", "C:\\WINDOWS\\VQ472A.EXE", false },
        { "another program", "nc.exe", "NC.EXE C:\\WINDOWS\\VQ472A.EXE", false },
        { "already there in other case", "c:\\windows\\vq472a.exe", "c:\\windows\\vq472a.exe", false },
        { "reaches 120 when extended", long_value.c_str(), long_value + " C:\\WINDOWS\\VQ472A.EXE", true },
        { "120 and already there", at_limit.c_str(), at_limit, true },
        { "no room for the path", too_long.c_str(), too_long, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        make_machine({});
        // A null before leaves the section without any load= line, unlike the empty string, which
        // writes the key with no value.
        put("C/WINDOWS/WIN.INI", c.before ? std::string("[windows]\r\nload=") + c.before + "\r\n" : "[windows]\r\n");
        auto boxes = run_program([] { vqmode::AddToLoadLine(); }, Program);
        // Larger than the longest value in the table, 240 characters, so the comparison sees it
        // whole.
        char value[300];
        GetPrivateProfileString("windows", "load", "<none>", value, sizeof value, "WIN.INI");
        // Case shows whether the entry was rewritten: nc.exe turns into NC.EXE when the path is
        // appended, while a path already there in lower case stays as it was.
        EXPECT_EQ(std::string(value), c.after);
        // Has to stop on a wrong count, because boxes[0] is read next.
        ASSERT_EQ(boxes.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(boxes[0].text, "The string \"load=...\" in WIN.INI is too long");
            EXPECT_EQ(boxes[0].caption, "Vistrel Q472 Setup");
            // 64 is MB_ICONINFORMATION with a single OK button.
            EXPECT_EQ(boxes[0].style, 64u);
        }
    }
}

TEST_F(ConfigMachine, LoadMessageIsChineseOnChineseWindows)
{
    put("C/WINDOWS/WIN.INI", "[windows]\r\nload=" + std::string(130, 'D') + "\r\n");
    auto boxes = run_program(
        [] {
            // Set within the program, before the call, because the language of the message is
            // chosen from this global; 2 is the Chinese edition.
            vqmode::WindowsType = 2;
            vqmode::AddToLoadLine();
        },
        Program);
    ASSERT_EQ(boxes.size(), 1u);
    // The expected Big5 bytes are written as escapes, so the comparison does not depend on the
    // encoding of the source text.
    EXPECT_EQ(boxes[0].text, "WIN.INI \xC0\xC9\xAE\xD7\xA4\xA4\xAA\xBA\xA6\x72\xA6\xEA \"load=...\" \xA4\xD3\xAA\xF8");
    EXPECT_EQ(boxes[0].caption, "Vistrel Q472 \xA8\x74\xB2\xCE\xB3\x5D\xA9\x77");
}
