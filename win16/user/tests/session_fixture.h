// A small session for USER tests: one trace that window procedures write to, and a
// teardown that ends every task and checks nothing was left behind.
#pragma once

#include "win16/kernel/global_memory.h"
#include "win16/kernel/module.h"
#include "win16/user/runner.h"
#include "win16/user/screen.h"
#include "win16/user/timer.h"
#include "win16/user/window.h"
#include <windows.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "win16/user/hook.h"

// Gives the USER tests one way to run: start() registers a WinMain and starts it as a task, the
// test lets the session settle, and window procedures leave their notes in g_trace for it to
// compare. Being inline, g_trace is one object for all files that include this header. Session
// empties it before each test and afterwards ends the tasks before it counts what is left.
inline std::vector<std::string> g_trace;

// A message without a case comes out as its decimal number: WM_USER is 1024, so WM_USER + 3 reads
// "msg 1027". Tests compare these strings literally, so changing one changes what they expect.
inline std::string message_name(UINT m)
{
    switch (m) {
    case WM_CREATE: return "WM_CREATE";
    case WM_DESTROY: return "WM_DESTROY";
    case WM_MOVE: return "WM_MOVE";
    case WM_SIZE: return "WM_SIZE";
    case WM_ACTIVATE: return "WM_ACTIVATE";
    case WM_SETFOCUS: return "WM_SETFOCUS";
    case WM_KILLFOCUS: return "WM_KILLFOCUS";
    case WM_PAINT: return "WM_PAINT";
    case WM_CLOSE: return "WM_CLOSE";
    case WM_QUIT: return "WM_QUIT";
    case WM_ERASEBKGND: return "WM_ERASEBKGND";
    case WM_SHOWWINDOW: return "WM_SHOWWINDOW";
    case WM_ACTIVATEAPP: return "WM_ACTIVATEAPP";
    case WM_GETMINMAXINFO: return "WM_GETMINMAXINFO";
    case WM_WINDOWPOSCHANGING: return "WM_WINDOWPOSCHANGING";
    case WM_WINDOWPOSCHANGED: return "WM_WINDOWPOSCHANGED";
    case WM_NCCREATE: return "WM_NCCREATE";
    case WM_NCDESTROY: return "WM_NCDESTROY";
    case WM_NCCALCSIZE: return "WM_NCCALCSIZE";
    case WM_NCPAINT: return "WM_NCPAINT";
    case WM_NCACTIVATE: return "WM_NCACTIVATE";
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_KEYUP: return "WM_KEYUP";
    case WM_CHAR: return "WM_CHAR";
    case WM_COMMAND: return "WM_COMMAND";
    case WM_SYSCOMMAND: return "WM_SYSCOMMAND";
    case WM_TIMER: return "WM_TIMER";
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK";
    case WM_DDE_INITIATE: return "WM_DDE_INITIATE";
    case WM_DDE_ACK: return "WM_DDE_ACK";
    case WM_DDE_EXECUTE: return "WM_DDE_EXECUTE";
    case WM_DDE_TERMINATE: return "WM_DDE_TERMINATE";
    case WM_USER: return "WM_USER";
    case WM_USER + 1: return "WM_USER+1";
    case WM_USER + 2: return "WM_USER+2";
    }
    return "msg " + std::to_string(m);
}

// Notes every message that reaches it (bookkeeping messages left out), then lets
// DefWindowProc have it.
inline LRESULT tracing_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_SETCURSOR:
    case WM_NCHITTEST:
    case WM_MOUSEACTIVATE:
        break;
    default:
        // Noted before DefWindowProc runs, so messages sent from inside it follow the one that
        // caused them.
        g_trace.push_back(message_name(msg));
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// cmdline reaches main as its lpCmdLine. Tests settle the session afterwards before they look at
// what the task did.
inline win16::kernel::Task* start(char const* name, win16::kernel::WinMainProc main, char const* cmdline = "")
{
    auto const* m = win16::kernel::register_module({ .name = name, .win_main = main });
    return win16::kernel::start_task(*m, cmdline, SW_SHOWNORMAL);
}

// The style stays 0, so a test that needs class styles such as CS_DBLCLKS registers its own class.
// The + 1 is how a system colour is given in place of a brush, since 0 would mean no background.
inline ATOM register_tracing_class(HINSTANCE hInstance, char const* name, WNDPROC proc = tracing_proc)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = proc;
    wc.hInstance = hInstance;
    wc.hbrBackground = COLOR_WINDOW + 1;
    wc.lpszClassName = name;
    return RegisterClass(&wc);
}

// A message loop that ends at WM_QUIT.
inline int pump()
{
    MSG msg;
    // GetMessage returns 0 for WM_QUIT, whose wParam is the exit code returned below.
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

// The trace up to a task's "end" note; what follows is the task's exit destroying windows.
inline std::vector<std::string> before_end()
{
    // Without an "end" note the whole trace is returned. g_trace itself stays as it is.
    std::vector<std::string> out;
    for (auto const& s : g_trace) {
        if (s == "end")
            break;
        out.push_back(s);
    }
    return out;
}

// A derived SetUp calls this one first and then sets its own screen size, because 64x48 is set
// here each time.
class Session : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_trace.clear();
        win16::user::set_screen_size(64, 48);
    }
    void TearDown() override
    {
        // Must come before the counts: windows, timers and hooks that belong to running tasks
        // would still be there.
        win16::user::end_all_tasks();
        EXPECT_TRUE(win16::kernel::tasks().empty());
        EXPECT_EQ(win16::user::window_count(), 0u);
        EXPECT_EQ(win16::user::timer_count(), 0u);
        EXPECT_EQ(win16::user::hook_count(), 0u);
        // Global blocks are freed without a check, so blocks left behind do not fail a test.
        win16::kernel::free_all_global_blocks();
    }
};
