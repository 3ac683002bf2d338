// Per-instance program data: two instances of one module keep their own counters, and a
// keyboard hook installed by one instance runs with that instance's data in the other
// instance's turn.
#include "session_fixture.h"
#include "win16/user/input.h"
#include <win16/instance.h>

namespace {

INSTANCE_DATA int nCounter = 100;
INSTANCE_DATA char szName[16] = "unset";
INSTANCE_DATA HHOOK hHook;
INSTANCE_DATA FARPROC lpfnHook;

LRESULT KEYBOARDFUNC(int code, WPARAM wParam, LPARAM lParam)
{
    g_trace.push_back(std::string("hook in ") + szName + " sees task " + (GetCurrentTask() ? "set" : "none"));
    ++nCounter;
    return CallNextHookEx(hHook, code, wParam, lParam);
}

LRESULT typist_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR)
        g_trace.push_back(message_name(msg));
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

int counter_main(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int)
{
    lstrcpy(szName, lpCmdLine);
    g_trace.push_back(std::string(szName) + (hPrevInstance ? " has a previous instance" : " is first"));
    for (int i = 0; i < 3; ++i) {
        ++nCounter;
        Yield();
    }
    g_trace.push_back(std::string(szName) + " counted " + std::to_string(nCounter));
    if (lstrcmp(szName, "A") == 0) {
        lpfnHook = MakeProcInstance(win16::kernel::as_farproc(KEYBOARDFUNC), hInstance);
        hHook = SetWindowsHookEx(WH_KEYBOARD, win16::kernel::from_farproc<HOOKPROC>(lpfnHook), hInstance, 0);
    } else {
        register_tracing_class(hInstance, "Typist", typist_proc);
        HWND w = CreateWindow("Typist", "typist", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, 0, 0, hInstance, nullptr);
        SetFocus(w);
    }
    int code = pump();
    g_trace.push_back(std::string(szName) + " ends with " + std::to_string(nCounter));
    if (hHook) {
        UnhookWindowsHookEx(hHook);
        FreeProcInstance(lpfnHook);
    }
    return code;
}

TEST_F(Session, TwoInstancesOfOneModuleKeepTheirOwnGlobals)
{
    start("COUNTER", counter_main, "A");
    start("COUNTER", counter_main, "B");
    win16::user::run_until_settled();
    std::vector<std::string> expected { "A is first", "B has a previous instance", "A counted 103", "B counted 103" };
    EXPECT_EQ(g_trace, expected);
    // The runner's own copy of the data is untouched.
    EXPECT_EQ(nCounter, 100);
    EXPECT_STREQ(szName, "unset");
}

TEST_F(Session, ASystemHookRunsWithItsInstallersDataInWhicheverTaskTakesTheKey)
{
    start("COUNTER", counter_main, "A");
    start("COUNTER", counter_main, "B");
    win16::user::run_until_settled();
    g_trace.clear();
    win16::user::key_event('X', true, 'x');
    win16::user::run_until_settled();
    win16::user::key_event('X', false);
    win16::user::run_until_settled();
    std::vector<std::string> expected { "hook in A sees task set", "WM_KEYDOWN", "WM_CHAR", "hook in A sees task set",
        "WM_KEYUP" };
    EXPECT_EQ(g_trace, expected);
    g_trace.clear();
    for (auto* t : win16::kernel::tasks())
        PostAppMessage(t->handle, WM_QUIT, 0, 0);
    win16::user::run_until_settled();
    // A counted two keys on top of its 103; B's counter never moved.
    std::vector<std::string> ends { "A ends with 105", "B ends with 103" };
    EXPECT_EQ(g_trace, ends);
}

}
