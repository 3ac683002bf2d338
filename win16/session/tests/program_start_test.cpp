// What a session starts and where: the shell SYSTEM.INI names, WIN.INI's load= and run=
// programs, the first program in the directory asked for, each task reported once, and
// the DOS box a DOS application runs in.
#include "win16/kernel/loader.h"
#include "win16/kernel/task.h"
#include "win16/session/dos_box.h"
#include "win16/session/tests/session_fixture.h"
#include "win16/user/screen.h"
#include "win16/user/window.h"

#include <algorithm>
#include <windows.h>

namespace {

// The current directory each instance of the test program found at its start.
std::vector<std::string> g_started_in;

// Notes where it was started, then waits for messages, so its task stays alive until WM_QUIT. It
// returns 0 whatever WM_QUIT carries, which gives the "task: end ... 0" lines.
int waiting_win_main(HINSTANCE, HINSTANCE, LPSTR, int)
{
    auto* process = win16::kernel::task_dos_process(GetCurrentTask());
    // The directory comes without drive or leading backslash, so the root reads "C:\". A missing
    // DOS process gives a text that matches no expected directory, and the test fails visibly.
    g_started_in.push_back(
        process ? std::string(1, process->drive) + ":\\" + process->directory(process->drive) : "no process");
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0))
        DispatchMessage(&msg);
    return 0;
}

// All three names share one entry point; the module name is what tells the tasks apart in the
// event log.
win16::kernel::Module const TestModules[] = {
    { .name = "TSHELL", .win_main = waiting_win_main },
    { .name = "TLOAD", .win_main = waiting_win_main },
    { .name = "TRUN", .win_main = waiting_win_main },
};

class ProgramStart : public ::testing::Test, public win16::testing::SessionFixture {
protected:
    // The list is a global that outlives a test, so it is emptied here. TRUN.EXE is put in two
    // directories so that the start directory shows which copy's directory was used.
    ProgramStart()
    {
        g_started_in.clear();
        for (auto const& m : TestModules)
            win16::kernel::register_module(m);
        put_program("TSHELL.EXE", "TSHELL");
        put_program("TLOAD.EXE", "TLOAD");
        put("C/WINDOWS/SYSTEM/TRUN.EXE", stub("TRUN"));
        put("C/TOOLS/TRUN.EXE", stub("TRUN"));
    }
    // Built from an iterator range because the image may hold zero bytes, which would cut a C
    // string short.
    static std::string stub(std::string const& module)
    {
        auto bytes = win16::make_module_stub(module, 256);
        return std::string(bytes.begin(), bytes.end());
    }
    long count(std::string const& line) const { return std::count(events.lines.begin(), events.lines.end(), line); }
};

TEST_F(ProgramStart, ShellAndStartUpProgramsComeFromTheProfilesAndEachTaskIsReportedOnce)
{
    put("C/WINDOWS/SYSTEM.INI", "[boot]\r\nshell=tshell.exe\r\ndisplay.drv=vga.drv\r\n");
    // The two names in load= are separated by a space. NOSUCH has no file and must not keep TRUN
    // from starting.
    put("C/WINDOWS/WIN.INI", "[windows]\r\nload=TLOAD NOSUCH\r\nrun=TRUN.EXE\r\n");
    start_session({}, true);
    run_and_finish();
    // Closing ends the waiting tasks, so their end lines are in the log before they are counted.
    session->close();
    for (auto const* line : { "task: start TSHELL", "task: start TLOAD", "task: start TRUN", "task: end TSHELL 0",
             "task: end TLOAD 0", "task: end TRUN 0" }) {
        SCOPED_TRACE(line);
        // Exactly one catches a missing report as well as a doubled one.
        EXPECT_EQ(count(line), 1);
    }
    // The single note belongs to NOSUCH; WinExec code 2 means file not found.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("NOSUCH"), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("WinExec code 2"), std::string::npos) << notes[0];
}

TEST_F(ProgramStart, AShellThatCannotStartGivesTheMinimalShell)
{
    put("C/WINDOWS/SYSTEM.INI", "[boot]\r\nshell=gone.exe\r\ndisplay.drv=vga.drv\r\n");
    start_session({}, true);
    run_and_finish();
    // A shell that fails to start must not count as a shell that ended, which would end Windows.
    EXPECT_TRUE(session->is_open());
    EXPECT_EQ(count("task: start WINSHELL"), 1);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("gone.exe"), std::string::npos) << notes[0];
}

TEST_F(ProgramStart, TheFirstProgramStartsWhereItIsAskedTo)
{
    put("C/WINDOWS/SYSTEM.INI", "[boot]\r\ndisplay.drv=vga.drv\r\n");
    // The bare name with own_directory set starts where the file was found. An explicit directory
    // applies even when the program lies elsewhere. With neither, the program starts in the
    // current directory, C:\, though its file is in C:\WINDOWS\SYSTEM.
    struct Case {
        char const* program;
        char const* directory;
        bool own_directory;
        char const* started_in;
    } const cases[] = {
        { "TRUN.EXE", "", true, "C:\\WINDOWS\\SYSTEM" },
        { "C:\\TOOLS\\TRUN.EXE", "", true, "C:\\TOOLS" },
        { "C:\\TOOLS\\TRUN.EXE", "C:\\WINDOWS", false, "C:\\WINDOWS" },
        { "TRUN", "", false, "C:\\" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " in " + c.directory);
        // Each case expects exactly one entry, so the previous case's entry has to go.
        g_started_in.clear();
        win16::session::SessionOptions options;
        options.program = c.program;
        options.program_directory = c.directory;
        options.start_in_program_directory = c.own_directory;
        start_session(options);
        EXPECT_GT(session->program_code(), 32u);
        // The directory is recorded by the program's own task, so that task must run before the
        // list is read.
        run_and_finish();
        ASSERT_EQ(g_started_in.size(), 1u);
        EXPECT_EQ(g_started_in[0], c.started_in);
        session->close();
    }
}

TEST_F(ProgramStart, ADosBoxIsATitledWindowShowingTheLinesUntilItCloses)
{
    put("C/WINDOWS/SYSTEM.INI", "[boot]\r\ndisplay.drv=vga.drv\r\n");
    start_session();
    run_and_finish();
    auto box = win16::session::dos_box_factory()("COMMAND");
    HWND hwnd = FindWindow(win16::session::DosBoxClass, "COMMAND");
    ASSERT_NE(hwnd, 0);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    for (int i = 0; i < 30; ++i)
        box->line("line " + std::to_string(i));
    auto lines = win16::session::dos_box_lines(hwnd);
    // A DOS screen keeps the last 25 lines.
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines.front(), "line 5");
    EXPECT_EQ(lines.back(), "line 29");
    // The text is painted light on black at the top left of the client area.
    RECT client;
    GetClientRect(hwnd, &client);
    POINT origin { 0, 0 };
    // Pixels are read in screen coordinates, so the client corner is converted first.
    ClientToScreen(hwnd, &origin);
    bool lit = false;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 40; ++x)
            lit = lit || win16::user::screen().pixel(origin.x + x, origin.y + y) != 0;
    EXPECT_TRUE(lit);
    // The window belongs to the box object: destroying the object must destroy the window, which
    // the saved handle then proves.
    box.reset();
    EXPECT_FALSE(IsWindow(hwnd));
}

}
