// Per-instance program data: two instances of one module keep their own counters (also with
// a platform task taking turns between them, which copies no data), and a keyboard hook
// installed by one instance runs with that instance's data in the other instance's turn.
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

int platform_main(HINSTANCE, HINSTANCE, LPSTR, int)
{
    for (int i = 0; i < 3; ++i) {
        g_trace.push_back("platform");
        Yield();
    }
    return pump();
}

// The contexts in the order they got their turns.
std::vector<win16::kernel::Task*> g_turns;
void note_turn(win16::kernel::Task* now) { g_turns.push_back(now); }

TEST_F(Session, TwoInstancesAlternatingWithAPlatformTaskBetweenThemKeepTheirOwnGlobals)
{
    win16::kernel::add_task_switch_hook(note_turn);
    g_turns.clear();
    auto* a = start("COUNTER", counter_main, "A");
    auto const* platform_module
        = win16::kernel::register_module({ .name = "PLATFORM", .win_main = platform_main, .platform = true });
    auto* platform = win16::kernel::start_task(*platform_module, "", SW_SHOWNORMAL);
    auto* b = start("COUNTER", counter_main, "B");
    auto const swaps_before = win16::kernel::instance_data_swaps();
    win16::user::run_until_settled();
    auto const swaps = win16::kernel::instance_data_swaps() - swaps_before;

    std::vector<std::string> programs;
    int platform_turns = 0;
    for (auto const& line : g_trace)
        line == "platform" ? void(++platform_turns) : programs.push_back(line);
    std::vector<std::string> expected { "A is first", "B has a previous instance", "A counted 103", "B counted 103" };
    EXPECT_EQ(programs, expected);
    EXPECT_EQ(platform_turns, 3);
    EXPECT_EQ(nCounter, 100);

    // Data moves only when A's code follows B's or the other way round, and once more when
    // the runner takes its own back: never for the platform task or the runner's loop.
    int program_changes = 0;
    win16::kernel::Task* resident = nullptr;
    bool platform_ran_between = false;
    for (auto* t : g_turns) {
        if (t == platform)
            platform_ran_between = platform_ran_between || resident;
        if (t != a && t != b)
            continue;
        program_changes += t != resident;
        resident = t;
    }
    EXPECT_TRUE(platform_ran_between);
    EXPECT_GT(program_changes, 3);
    EXPECT_EQ(swaps, static_cast<std::uint64_t>(program_changes) + 1);
}

}
