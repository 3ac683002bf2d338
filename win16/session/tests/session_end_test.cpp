// Ending a session: ExitWindows asks every top-level window, a refusal keeps the session,
// a restart brings up a new session that reads SYSTEM.INI again, and many restarts leave
// no task, window or GDI object behind.
#include "win16/gdi/ownership.h"
#include "win16/kernel/module.h"
#include "win16/kernel/task.h"
#include "win16/session/tests/session_fixture.h"
#include "win16/user/window.h"

#include <windows.h>

#include <algorithm>

namespace {

using win16::session::Ending;

// What each test window received, per window title.
struct Noted {
    std::string window;
    UINT message;
    // For WM_ENDSESSION this is the verdict: 1 when the session ends, 0 when it goes on after a
    // refusal.
    WPARAM wparam;
};
std::vector<Noted> g_noted;
// Starts at -1, neither TRUE nor FALSE, so a returned FALSE can be told from a call that did not
// return.
BOOL g_exit_result = -1;
int g_restarts_left = 0;
bool g_refuse = false;

constexpr UINT WmGo = WM_USER + 1;

// Notes the two end-of-session messages and acts on WmGo, whose lParam picks the action: 0
// restarts, 1 writes a new mode first, 2 restarts while the counter lasts.
LRESULT CALLBACK noting_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_QUERYENDSESSION || msg == WM_ENDSESSION) {
        char title[32] = {};
        GetWindowText(hwnd, title, sizeof title);
        // Noted before the refusal below, so a refused query is in the list too.
        g_noted.push_back({ title, msg, wp });
        // Returning 0 refuses. Other windows fall through to DefWindowProc, which agrees.
        if (msg == WM_QUERYENDSESSION && g_refuse && std::string(title) == "Refuser")
            return 0;
    }
    if (msg == WmGo) {
        if (lp == 1) {
            // The settings must be in the file before ExitWindows, because the new session reads
            // them as it starts.
            WritePrivateProfileString("boot", "display.drv", "s3trio.drv", "SYSTEM.INI");
            WritePrivateProfileString("DISPLAY", "screen-size", "1024", "SYSTEM.INI");
            WritePrivateProfileString("DISPLAY", "color-format", "8", "SYSTEM.INI");
        }
        // The counter is touched for lParam 2 alone. It drops before the call because an agreed
        // restart ends this task inside ExitWindows, so the result is stored on a refusal. With 1
        // left the test passes and leaves 0; the next message finds 0, makes it -1 and does not
        // restart.
        if (lp != 2 || g_restarts_left-- > 0)
            g_exit_result = ExitWindows(EW_RESTARTWINDOWS, 0);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

// A program with one window titled by its command line; "go" asks for a restart at once,
// "mode" first writes a new display mode, "loop" restarts while g_restarts_left lasts and
// leaves a pen and a DC behind each time.
int test_win_main(HINSTANCE inst, HINSTANCE prev, LPSTR cmdline, int show)
{
    std::string args = cmdline;
    // "Caller go" gives "Caller"; without a space, find() returns npos and the whole text is the
    // title.
    std::string title = args.substr(0, args.find(' '));
    // Instances of one program share the window class, so the first one registers it.
    if (!prev) {
        WNDCLASS wc {};
        wc.lpfnWndProc = noting_proc;
        wc.hInstance = inst;
        wc.lpszClassName = "SessionEndTest";
        RegisterClass(&wc);
    }
    HWND hwnd = CreateWindow("SessionEndTest", title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 100, 80, 0, 0, inst, nullptr);
    ShowWindow(hwnd, show);
    // Posted, not sent, so the restart is asked for from the message loop, once the window is set
    // up.
    if (args.ends_with(" go"))
        PostMessage(hwnd, WmGo, 0, 0);
    else if (args.ends_with(" mode"))
        PostMessage(hwnd, WmGo, 0, 1);
    else if (args.ends_with(" loop")) {
        // Both handles are dropped on purpose: the session has to reclaim what its tasks leave
        // behind.
        CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
        GetDC(hwnd);
        PostMessage(hwnd, WmGo, 0, 2);
    }
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

// WIN.INI's load= and run= list programs without arguments, so the programs it starts are
// modules of their own.
int refuser_win_main(HINSTANCE i, HINSTANCE p, LPSTR, int show) { return test_win_main(i, p, const_cast<LPSTR>("Refuser"), show); }
int other_win_main(HINSTANCE i, HINSTANCE p, LPSTR, int show) { return test_win_main(i, p, const_cast<LPSTR>("Other"), show); }
int looper_win_main(HINSTANCE i, HINSTANCE p, LPSTR, int show)
{
    return test_win_main(i, p, const_cast<LPSTR>("Looper loop"), show);
}

win16::kernel::Module const TestModules[] = {
    { .name = "ENDTEST", .win_main = test_win_main },
    { .name = "ENDREF", .win_main = refuser_win_main },
    { .name = "ENDOTHER", .win_main = other_win_main },
    { .name = "ENDLOOP", .win_main = looper_win_main },
};

class SessionEnd : public ::testing::Test, public win16::testing::SessionFixture {
protected:
    SessionEnd()
    {
        // These globals outlive a test, so each test starts from known values.
        g_noted.clear();
        g_exit_result = -1;
        g_refuse = false;
        g_restarts_left = 0;
        for (auto const& m : TestModules)
            win16::kernel::register_module(m);
        put_program("ENDTEST.EXE", "ENDTEST");
        put_program("ENDREF.EXE", "ENDREF");
        put_program("ENDOTHER.EXE", "ENDOTHER");
        put_program("ENDLOOP.EXE", "ENDLOOP");
        put("C/WINDOWS/SYSTEM.INI", "[boot]\r\ndisplay.drv=vga.drv\r\n");
    }
    // WIN.INI has to be in place before the session starts and reads it. An empty program means no
    // first program, leaving the shell and WIN.INI's programs.
    void start_with(std::string const& win_ini, std::string const& program)
    {
        put("C/WINDOWS/WIN.INI", win_ini);
        win16::session::SessionOptions options;
        options.program = program;
        start_session(options);
    }
};

TEST_F(SessionEnd, RefusedRestartReturnsZeroAndEveryAskedWindowHearsTheSessionGoesOn)
{
    g_refuse = true;
    // WIN.INI's programs start before the first program, so Refuser's window exists when Caller
    // asks for the restart.
    start_with("[windows]\r\nrun=ENDREF.EXE\r\n", "ENDTEST.EXE Caller go");
    run_and_finish();

    // FALSE instead of the initial -1 shows that ExitWindows returned to its caller.
    EXPECT_EQ(g_exit_result, FALSE);
    EXPECT_TRUE(session->is_open());
    EXPECT_EQ(session->generation(), 1);
    EXPECT_EQ(session->pending(), Ending::None);
    // Both windows are still there and were asked; nobody got ENDSESSION(TRUE).
    EXPECT_TRUE(FindWindow("SessionEndTest", "Refuser"));
    EXPECT_TRUE(FindWindow("SessionEndTest", "Caller"));
    std::vector<std::string> seen;
    for (auto const& n : g_noted)
        seen.push_back(n.window + (n.message == WM_QUERYENDSESSION ? " query" : " end ") +
            (n.message == WM_ENDSESSION ? std::to_string(n.wparam) : ""));
    // The caller's window is the topmost (created last), so it is asked first.
    std::vector<std::string> expected = { "Caller query", "Refuser query", "Caller end 0", "Refuser end 0" };
    // Every query comes before any end message, and Caller, which had agreed, also hears that the
    // session goes on.
    EXPECT_EQ(seen, expected);
}

TEST_F(SessionEnd, AgreedRestartEndsEveryTaskAndStartsANewSessionWithoutTheFirstProgram)
{
    start_with("[windows]\r\nrun=ENDOTHER.EXE\r\n", "ENDTEST.EXE Caller go");
    // One call both runs the tasks and carries out the pending restart, so the second session is
    // already open afterwards.
    run_and_finish();

    EXPECT_EQ(session->generation(), 2);
    EXPECT_TRUE(session->is_open());
    std::vector<std::string> seen;
    for (auto const& n : g_noted)
        seen.push_back(n.window + (n.message == WM_QUERYENDSESSION ? " query" : " end " + std::to_string(n.wparam)));
    std::vector<std::string> expected = { "Caller query", "Other query", "Caller end 1", "Other end 1" };
    EXPECT_EQ(seen, expected);
    // The new session runs the shell and WIN.INI's program again, but not the first program.
    run_and_finish();
    EXPECT_TRUE(FindWindow("SessionEndTest", "Other"));
    EXPECT_FALSE(FindWindow("SessionEndTest", "Caller"));
    std::vector<std::string> sessions;
    // The log also holds task lines, so the session lines are picked out to check that the first
    // session ends before the second starts.
    for (auto const& l : events.lines)
        if (l.starts_with("session:"))
            sessions.push_back(l);
    std::vector<std::string> expected_sessions
        = { "session: start 640x480 16 60 Hz", "session: end", "session: start 640x480 16 60 Hz" };
    EXPECT_EQ(sessions, expected_sessions);
}

TEST_F(SessionEnd, RestartTakesTheModeTheProgramWroteIntoSystemIni)
{
    start_with("[windows]\r\n", "ENDTEST.EXE Setter mode");
    // The request is still only posted here, so the old mode must be in place until the tasks run.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(current_vesa_mode(), 0x12);
    run_and_finish();

    EXPECT_EQ(session->generation(), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    EXPECT_EQ(current_vesa_mode(), 0x105);
    std::string last_session;
    for (auto const& l : events.lines)
        if (l.starts_with("session:"))
            last_session = l;
    // The first 27 characters are exactly the text compared, which leaves the refresh rate out of
    // this test.
    EXPECT_EQ(last_session.substr(0, 27), "session: start 1024x768 256");
}

TEST_F(SessionEnd, ExitWithADosCodeClosesTheSession)
{
    start_with("[windows]\r\n", "");
    ASSERT_TRUE(session->is_open());
    // Called from the test and not from a task, ExitWindows returns; it only marks the ending, and
    // finish_pending() carries it out.
    EXPECT_EQ(ExitWindows(0, 0), TRUE);
    EXPECT_EQ(session->pending(), Ending::Exit);
    EXPECT_FALSE(session->finish_pending());
    EXPECT_FALSE(session->is_open());
    EXPECT_TRUE(win16::kernel::tasks().empty());
    EXPECT_EQ(events.lines.back(), "session: end");
    // With no session open there is nothing to end, so the call fails.
    EXPECT_EQ(ExitWindows(0, 0), FALSE);
}

TEST_F(SessionEnd, FiftyRestartsLeaveNoTaskWindowOrGdiObjectBehind)
{
    g_restarts_left = 50;
    start_with("[windows]\r\nrun=ENDLOOP.EXE\r\n", "");
    // WIN.INI starts Looper again in each session, so each pass makes one restart: generation 1
    // plus 50 gives 51.
    for (int i = 0; i < 50; ++i)
        run_and_finish();
    EXPECT_EQ(session->generation(), 51);
    EXPECT_EQ(g_restarts_left, 0);
    // The last session's Looper now runs, finds the counter used up and stays. It has still left a
    // pen and a DC, which close() must reclaim.
    run_and_finish();
    EXPECT_EQ(session->generation(), 51);
    session->close();

    // Everything is compared with zero, not with an earlier count, so a single leftover from any
    // of the 51 sessions shows.
    EXPECT_TRUE(win16::kernel::tasks().empty());
    EXPECT_EQ(win16::user::window_count(), 0u);
    EXPECT_EQ(win16::gdi::live_object_count(), 0);
    EXPECT_EQ(win16::gdi::live_dc_count(), 0);
    EXPECT_EQ(win16::kernel::proc_instance_count(), 0u);
}

}

TEST_F(SessionEnd, ClosingARunningSessionTellsEveryWindowItEnds)
{
    // The command line has no action word, so Caller just opens its window and waits.
    start_with("[windows]\r\nrun=ENDOTHER.EXE\r\n", "ENDTEST.EXE Caller");
    // Both programs need their windows before the close, or there would be nothing to tell.
    win16::user::run_until_settled();
    session->close();
    std::vector<std::string> seen;
    for (auto const& n : g_noted)
        seen.push_back(n.window + (n.message == WM_ENDSESSION ? " end " + std::to_string(n.wparam) : " query"));
    // Sorted because the order of the windows is not checked here. The expected list has no query:
    // close() tells the windows and does not ask them.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string> { "Caller end 1", "Other end 1" }));
}
