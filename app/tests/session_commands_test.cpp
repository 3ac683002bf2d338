// The session commands run as the built tool on a fresh machine: the --log lines, exit codes
// for programs that cannot start, usage and missing displays, script failures with file and
// line, screenshots and disk changes from a script.
#include "testsupport/built_tool.h"
#include "win16/host/screen.h"

#include <algorithm>

namespace {

using namespace q472_testing;
using SessionCommands = ToolFixture;

// With neither a script nor a program given, the session comes up and closes by itself. The saved
// state must still say on=yes, since closing Windows does not switch the machine off; the win case
// of PowerOn depends on that.
TEST_F(SessionCommands, HeadlessBootLogsOneSessionAndLeavesTheMachineOn)
{
    auto r = q472("boot --headless --log");
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = lines_of(r.out);
    // Guards front() and back(), and keeps the start and the end from being one and the same line.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "session: start 640x480 16 60 Hz");
    EXPECT_EQ(lines.back(), "session: end");
    std::ifstream state(machine() / "state.ini");
    std::string text((std::istreambuf_iterator<char>(state)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("on=yes"), std::string::npos) << text;
}

// Nothing is installed on this machine, so setup and dimwell fail and their message adds the hint
// to install. The win rows tell the codes apart: 2 for a missing file, 3 for a missing directory,
// 11 for a file that is not a program.
TEST_F(SessionCommands, ProgramsThatCannotStartExitOneWithTheWinExecCode)
{
    struct Case {
        char const* args;
        char const* code;
    } const cases[] = {
        { "setup --headless",
            "WinExec code 2: file not found); install the utilities first with 'q472 install'" },
        { "dimwell --headless",
            "WinExec code 2: file not found); install the utilities first with 'q472 install'" },
        { "win --headless NOSUCH.EXE", "WinExec code 2" },
        { "win --headless 'C:\\NODIR\\NOSUCH.EXE'", "WinExec code 3" },
        { "win --headless 'C:\\WINDOWS\\WIN.INI'", "WinExec code 11" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.args);
        auto r = q472(std::string(c.args) + " --log");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.code), std::string::npos) << r.err;
        // The session still came up and was closed as Windows closes.
        EXPECT_EQ(lines_of(r.out).back(), "session: end");
    }
}

TEST_F(SessionCommands, UsageAndDisplayProblemsExitBeforeWindowsStarts)
{
    fs::path bad = write_script("wait idle\nfrobnicate 3\n");
    struct Case {
        std::string args;
        // Options for the env command that starts the tool; -u removes a variable, so the first
        // case is left without a display.
        std::string env;
        int status;
        std::string says;
    } const cases[] = {
        { "boot", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", 4, "--headless --script" },
        { "boot --script '" + bad.string() + "'", "", 2, bad.string() + ":2:" },
        { "boot --script '" + (m_dir / "missing.q472").string() + "'", "", 2, "missing.q472" },
        { "regs --headless", "", 2, "session option" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.args);
        // The log is switched on so that a session would show; without it, the missing start line
        // checked below would prove nothing.
        auto r = q472(c.args + " --log", c.env);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("session: start"), std::string::npos) << r.out;
    }
}

// These scripts are well formed and fail only while they run, hence exit code 1 and not the 2 of a
// script that cannot be read.
TEST_F(SessionCommands, ScriptFailuresNameTheFileTheLineWhatWasExpectedAndWhatWasFound)
{
    struct Case {
        char const* script;
        int line;
        char const* says;
    } const cases[] = {
        { "wait idle\n# nothing\nexpect-window Nowhere\n", 3, "expected a window titled \"Nowhere\", found" },
        { "expect-dpms standby\n", 1, "expected standby, found on" },
        { "wait 10\nclick 9999\n", 2, "no 9999 in" },
        { "run NOSUCH.EXE\n", 1, "WinExec code 2" },
        { "insert-disk No Such Disk\n", 1, "No Such Disk" },
        { "select 300 1\n", 1, "no 300 in" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.script);
        fs::path s = write_script(c.script);
        auto r = q472("boot --script '" + s.string() + "' --log");
        EXPECT_EQ(r.status, 1);
        std::string where = s.string() + ":" + std::to_string(c.line) + ": ";
        // The first mention of the script's path must be the one with the right line. Both
        // searches give npos when the path is absent, so the next check is needed as well.
        EXPECT_EQ(r.err.find(where), r.err.find(s.string())) << r.err;
        EXPECT_NE(r.err.find(where), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(lines_of(r.out).back(), "session: end");
    }
}

TEST_F(SessionCommands, ScreenshotsHoldTheWholeScreenAndDiskChangesLast)
{
    fs::path shot = m_dir / "shot.png";
    fs::path end_shot = m_dir / "end.png";
    // The disk goes in by its label and is looked up below by its ID, us-disk2. The eject-disk at
    // the end names no drive and must leave B: alone.
    fs::path s = write_script("wait 2000\nexpect-dpms on\nscreenshot " + shot.string()
        + "\ninsert-disk Windows 3.1 (U.S.) disk #2 B:\neject-disk\n");
    auto r = q472("boot --script '" + s.string() + "' --screenshot '" + end_shot.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    // One picture comes from the script's command, the other from the --screenshot option; both
    // must have the full 640x480 of a new machine's mode.
    for (auto const& p : { shot, end_shot }) {
        std::string error;
        auto png = win16::host::read_png(p.string(), error);
        ASSERT_TRUE(png) << p << ": " << error;
        EXPECT_EQ(png->width(), 640);
        EXPECT_EQ(png->height(), 480);
    }
    // This is a separate run of the tool, so the disk changes must have outlived the session that
    // made them.
    auto list = q472("disk list");
    ASSERT_EQ(list.status, 0);
    // The first flag needs one matching line to become true; the second starts true and is cleared
    // by a single line that ends in A:.
    bool b_holds_disk2 = false, a_empty = true;
    for (auto const& l : lines_of(list.out)) {
        b_holds_disk2 = b_holds_disk2 || (l.starts_with("us-disk2\t") && l.ends_with("\tB:"));
        a_empty = a_empty && !l.ends_with("\tA:");
    }
    EXPECT_TRUE(b_holds_disk2) << list.out;
    EXPECT_TRUE(a_empty) << list.out;
}

}

namespace {

using namespace q472_testing;
using PowerOn = ToolFixture;

TEST_F(PowerOn, AutoexecRunsBeforeWindowsAtEveryBootAndWinLinesStartWindowsThere)
{
    // The cases share one machine and their order matters: win skips AUTOEXEC.BAT because the
    // boots before it left the machine on. In the last case AUTOEXEC.BAT starts Windows itself,
    // and boot must not open a second session afterwards.
    struct Case {
        char const* autoexec;
        char const* command;
        std::vector<std::string> want; // dos: and session: start lines, in order
    } const cases[] = {
        { "@ECHO OFF\r\nECHO from autoexec\r\n", "boot --headless",
            { "dos: from autoexec", "session: start 640x480 16 60 Hz" } },
        // boot power-cycles a machine that is on.
        { "@ECHO OFF\r\nECHO from autoexec\r\n", "boot --headless",
            { "dos: from autoexec", "session: start 640x480 16 60 Hz" } },
        // A machine that is on goes straight to Windows.
        { "@ECHO OFF\r\nECHO from autoexec\r\n", "win --headless", { "session: start 640x480 16 60 Hz" } },
        { "@ECHO OFF\r\nPATH C:\\WINDOWS;C:\\DOS\r\nECHO before\r\nWIN COMMAND.COM /C ECHO inside\r\n",
            "boot --headless", { "dos: before", "session: start 640x480 16 60 Hz", "dos: inside" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.command) + ": " + c.autoexec);
        // Binary mode keeps the CR LF as written, and the temporary stream closes at the end of
        // the statement, before the tool runs.
        std::ofstream(machine() / "C" / "AUTOEXEC.BAT", std::ios::binary) << c.autoexec;
        auto r = q472(std::string(c.command) + " --log");
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::string> got;
        for (auto const& l : lines_of(r.out))
            if (l.starts_with("dos: ") || l.starts_with("session: start"))
                got.push_back(l);
        // The whole list is compared, so a repeated DOS line or an extra Windows start fails as
        // well.
        EXPECT_EQ(got, c.want) << r.out;
    }
}

}

// The requested program starts once Windows is up, after the load= programs: a silent start
// of the same program from load= has ended by then and is no previous instance.
TEST_F(SessionCommands, TheRequestedProgramStartsAfterTheLoadProgramsHaveSettled)
{
    // Without the install, setup would end with WinExec code 2.
    ASSERT_EQ(q472("install --script " + write_script("click 203\nanswer ok\n").string()).status, 0);
    fs::path win_ini = machine() / "C" / "WINDOWS" / "WIN.INI";
    std::string text;
    {
        // The inner block closes this reader before the file is written again.
        std::ifstream in(win_ini, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    auto at = text.find("load=");
    ASSERT_NE(at, std::string::npos);
    // The 5 is the length of "load=": the program goes ahead of whatever the line already names,
    // parted from it by the space.
    text.insert(at + 5, "C:\\WINDOWS\\SYSTEM\\VQ472A.EXE ");
    std::ofstream(win_ini, std::ios::binary | std::ios::trunc) << text;

    ToolRun r = q472("setup --log --script " + write_script("expect-checked 101\nclick 214\n").string());
    EXPECT_EQ(r.status, 0) << r.err;
    auto log = lines_of(r.out);
    // Whole lines are compared, so the start without an argument is not confused with the one that
    // has SETUP.
    auto silent = std::find(log.begin(), log.end(), "task: start VQ472A");
    auto setup = std::find(log.begin(), log.end(), "task: start VQ472A SETUP");
    ASSERT_NE(silent, log.end()) << r.out;
    ASSERT_NE(setup, log.end()) << r.out;
    // If the silent start never ended with 0, find returns end(), which is not before setup, and
    // the check fails.
    EXPECT_LT(std::find(log.begin(), log.end(), "task: end VQ472A 0"), setup) << r.out;
}
