// The dos command and power-on, run as the built tool on a fresh machine: lines through
// COMMAND.COM, the refresh registers set by the mode utility's DOS part at the prompt and
// from AUTOEXEC.BAT, and files arranged with the built-ins.
#include "testsupport/built_tool.h"
#include "win16/host/programs.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace q472_testing;

class DosCommand : public ToolFixture {
protected:
    void SetUp() override
    {
        ToolFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A copy of the mode utility on drive C, as a person would put one there.
        auto stub = win16::host::make_module_stub("VQ472A", 4096);
        std::ofstream(machine() / "C" / "VQ472A.EXE", std::ios::binary)
            .write(reinterpret_cast<char const*>(stub.data()), static_cast<std::streamsize>(stub.size()));
    }

    // The nine register lines and twenty rate lines of regs.
    std::vector<std::string> regs() { return lines_of(q472("regs").out); }
};

}

TEST_F(DosCommand, ModeUtilityDosPartSetsTheRatesThatRegsShows)
{
    ToolRun set = q472("dos 'A:\\VQ472A.EXE 16 2'");
    EXPECT_EQ(set.status, 0);
    EXPECT_EQ(set.out, "");
    auto lines = regs();
    ASSERT_EQ(lines.size(), 29u);
    EXPECT_EQ(lines[5], "CR41 02");
    EXPECT_EQ(lines[6], "CR52 10");
    EXPECT_EQ(lines[10], "640x480 256 72 Hz");
    EXPECT_EQ(lines[15], "800x600 256 85 Hz");
}

TEST_F(DosCommand, AutoexecAtPowerOnRunsUpToTheWindowsLine)
{
    {
        std::ofstream bat(machine() / "C" / "AUTOEXEC.BAT", std::ios::binary | std::ios::app);
        bat << "C:\\VQ472A.EXE 16 2\r\nWIN\r\nC:\\VQ472A.EXE 0 0\r\n";
    }
    // The first command on the new, off machine powers it on.
    auto lines = regs();
    ASSERT_EQ(lines.size(), 29u);
    EXPECT_EQ(lines[5], "CR41 02");
    EXPECT_EQ(lines[6], "CR52 10");
    // The environment AUTOEXEC.BAT built stays for the next commands.
    EXPECT_EQ(q472("dos PATH").out, "PATH=C:\\WINDOWS;C:\\DOS\n");
    // SET of a name without a value is a syntax error, but a built-in leaves errorlevel 0.
    ToolRun set_temp = q472("dos SET TEMP");
    EXPECT_EQ(set_temp.status, 0);
    EXPECT_EQ(set_temp.out, "Syntax error\n");
}

TEST_F(DosCommand, LinesPrintWhatTheyPrintAndExitWithTheErrorlevel)
{
    struct Case {
        char const* line;
        int status;
        char const* out;
    } const cases[] = {
        { "'A:\\INSTALL.EXE'", 1, "This program requires Microsoft Windows.\n" },
        { "'a:\\install'", 1, "This program requires Microsoft Windows.\n" },
        { "'VQ472A 5'", 1, "This program requires Microsoft Windows.\n" },
        { "'C:\\VQ472A.EXE 1 2 3'", 1, "This program requires Microsoft Windows.\n" },
        { "'A:\\VQ472A.EX_ 16 2'", 1, "Bad command or file name\n" },
        { "'A:\\SETUP.EXE'", 1, "Bad command or file name\n" },
        { "ECHO hello there", 0, "hello there\n" },
        { "CD", 0, "C:\\\n" },
        { "'TYPE C:\\DOS\\NONE.TXT'", 0, "File not found - C:\\DOS\\NONE.TXT\n" },
        { "WIN", 1, "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.line);
        ToolRun r = q472(std::string("dos ") + c.line);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
    }
}

TEST_F(DosCommand, CopiedProgramRunsFromItsNewPlaceAndDeletedOneIsGone)
{
    ToolRun copy = q472("dos 'COPY A:\\INSTALL.EXE C:\\WINDOWS\\SETUP.EXE'");
    EXPECT_EQ(copy.status, 0);
    EXPECT_EQ(copy.out, "        1 file(s) copied\n");
    EXPECT_EQ(q472("dos SETUP").out, "This program requires Microsoft Windows.\n");
    EXPECT_EQ(q472("dos 'DEL C:\\WINDOWS\\SETUP.EXE'").status, 0);
    ToolRun gone = q472("dos SETUP");
    EXPECT_EQ(gone.status, 1);
    EXPECT_EQ(gone.out, "Bad command or file name\n");
}

// A new machine's drive C is a disk of its own size: DIR counts its free space from it, not
// from the host's disk.
TEST_F(DosCommand, DriveCOfANewMachineReportsItsOwnFreeSpace)
{
    ToolRun r = q472("dos 'DIR C:\\'");
    ASSERT_EQ(r.status, 0);
    auto lines = lines_of(r.out);
    ASSERT_FALSE(lines.empty());
    std::string last = lines.back();
    ASSERT_NE(last.find("bytes free"), std::string::npos) << last;
    std::string digits;
    for (char c : last)
        if (c >= '0' && c <= '9')
            digits += c;
    ASSERT_FALSE(digits.empty());
    unsigned long long free_bytes = std::stoull(digits);
    EXPECT_LE(free_bytes, 200ull * 1024 * 1024);
    EXPECT_GT(free_bytes, 190ull * 1024 * 1024);
}

TEST_F(DosCommand, InteractivePromptReadsStandardInputUntilExit)
{
    fs::path keys = m_dir / "keys.txt";
    std::ofstream(keys, std::ios::binary) << "DIR C:\\ > C:\\DISK.TXT\nCD WINDOWS\nTYPE C:\\DISK.TXT | MORE\n"
                                             "ECHO typo\x7F\x7F\x7F\x7F"
                                             "fixed\nEXIT\nECHO never\n";
    ToolRun r = q472("dos --interactive < '" + keys.string() + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    auto lines = lines_of(r.out);
    ASSERT_GE(lines.size(), 8u) << r.out;
    EXPECT_EQ(lines[0], "C:\\>DIR C:\\ > C:\\DISK.TXT");
    EXPECT_EQ(lines[4], "C:\\WINDOWS>TYPE C:\\DISK.TXT | MORE");
    EXPECT_EQ(lines[5], " Volume in drive C has no label");
    EXPECT_NE(r.out.find("C:\\WINDOWS>ECHO fixed\nfixed\n"), std::string::npos) << r.out;
    EXPECT_TRUE(r.out.ends_with("C:\\WINDOWS>EXIT\n")) << r.out;
    // The pipe's temporary file is gone; the redirected listing stays.
    EXPECT_TRUE(fs::exists(machine() / "C" / "DISK.TXT"));
    for (auto const& e : fs::recursive_directory_iterator(machine() / "C"))
        EXPECT_EQ(e.path().filename().string().find("PIPE"), std::string::npos) << e.path();
    EXPECT_EQ(q472("dos").status, 2);
}

// Ctrl+C at the terminal (SIGINT) while the prompt reads is the DOS break: the batch job is
// asked about and ended, and the prompt goes on to EXIT.
TEST_F(DosCommand, InterruptAtTheInteractivePromptIsADosBreak)
{
    std::ofstream(machine() / "C" / "PAUSED.BAT", std::ios::binary) << "@ECHO OFF\r\nPAUSE\r\nECHO after\r\n";
    int in[2], out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::close(in[1]);
        ::close(out[0]);
        std::string m = machine().string();
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::execl(m_bin.c_str(), m_bin.c_str(), "--machine", m.c_str(), "dos", "--interactive", nullptr);
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    auto send = [&](std::string const& text) { return ::write(in[1], text.data(), text.size()) == ssize_t(text.size()); };
    // Reads the prompt's output until `line` has come (or the output ends).
    std::string seen;
    auto wait_for = [&](std::string const& line) {
        char buf[512];
        while (seen.find(line) == std::string::npos) {
            ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0)
                return false;
            seen.append(buf, static_cast<size_t>(n));
        }
        return true;
    };
    EXPECT_TRUE(send("PAUSED\n"));
    // Once the typed line is echoed the prompt is reading keys for the batch file.
    EXPECT_TRUE(wait_for("C:\\>PAUSED\n")) << seen;
    ::kill(pid, SIGINT);
    // Keys typed before the break is taken would answer PAUSE instead, so the answer waits
    // for the "^C" that ends the paused line, and EXIT for the question's answer.
    EXPECT_TRUE(wait_for("^C\n")) << seen;
    EXPECT_TRUE(send("y\n"));
    EXPECT_TRUE(wait_for("Terminate batch job (Y/N)?Y\n")) << seen;
    EXPECT_TRUE(send("EXIT\n"));
    ::close(in[1]);
    wait_for("C:\\>EXIT\n");
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out[0]);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(seen.find("Terminate batch job (Y/N)?Y\n"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("after"), std::string::npos) << seen;
    EXPECT_NE(seen.find("C:\\>EXIT\n"), std::string::npos) << seen;
}

TEST_F(DosCommand, GotoLoopInAutoexecIsStoppedAndReported)
{
    std::ofstream(machine() / "C" / "AUTOEXEC.BAT", std::ios::binary)
        << "@ECHO OFF\r\nECHO start\r\n:loop\r\nGOTO loop\r\n";
    ToolRun r = q472("dos VER");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("C:\\AUTOEXEC.BAT line 4"), std::string::npos) << r.err;
    EXPECT_EQ(q472("boot --headless").status, 1);
}
