// Ending tasks from outside, restarting many times, determinism of the schedule, the
// settle rule for pollers and the host watchdog.
#include "pc/clock.h"
#include "session_fixture.h"
#include "win16/user/queue.h"

#include <atomic>

namespace {

// Leaves behind one or more of each thing the restart test counts: two windows, a timer, a mouse
// hook, a locked global block, an open DC and a proc instance. Nothing is released here, so
// whatever is gone afterwards was taken by the end of the task.
int busy_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Busy");
    HWND w = CreateWindow("Busy", "busy", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 30, 20, 0, 0, hInstance, nullptr);
    CreateWindow("Busy", "child", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, w, 1, hInstance, nullptr);
    SetTimer(w, 1, 100, nullptr);
    SetWindowsHookEx(WH_MOUSE, [](int c, WPARAM wp, LPARAM lp) -> LRESULT { return 0; }, hInstance, 0);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 64);
    GlobalLock(h);
    GetDC(w);
    MakeProcInstance(win16::kernel::as_farproc(tracing_proc), hInstance);
    // Never leaves its loop by itself.
    return pump();
}

TEST_F(Session, ManyRestartsLeaveNoTaskWindowTimerHookMemoryOrDcBehind)
{
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        start("BUSY", busy_main);
        start("BUSY", busy_main);
        ASSERT_EQ(win16::user::run_until_settled().outcome, win16::user::RunOutcome::Settled);
        // Two instances with a parent and a child each make 4; the desktop is not counted.
        ASSERT_EQ(win16::user::window_count(), 4u);
        win16::user::end_all_tasks();
        ASSERT_TRUE(win16::kernel::tasks().empty());
        ASSERT_EQ(win16::user::window_count(), 0u);
        ASSERT_EQ(win16::user::timer_count(), 0u);
        ASSERT_EQ(win16::user::hook_count(), 0u);
        ASSERT_EQ(win16::kernel::global_block_count(), 0u);
        ASSERT_EQ(win16::user::open_dc_count(), 0u);
        ASSERT_EQ(win16::kernel::proc_instance_count(), 0u);
    }
}

// Each step adds the command line and the step number, so "a" gives a0 to a3. PeekMessage is a
// place where tasks may switch, and Yield after step 1 adds another.
int ping_main(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int)
{
    for (int i = 0; i < 4; ++i) {
        g_trace.push_back(std::string(lpCmdLine) + std::to_string(i));
        MSG msg;
        PeekMessage(&msg, 0, 0, 0, PM_REMOVE);
        if (i == 1)
            Yield();
    }
    return 0;
}

TEST_F(Session, TheSameStartsGiveTheSameInterleavingEveryTime)
{
    std::vector<std::vector<std::string>> runs;
    for (int run = 0; run < 3; ++run) {
        // The runs are compared whole, so each has to begin with an empty trace.
        g_trace.clear();
        start("PING", ping_main, "a");
        start("PING", ping_main, "b");
        start("PING", ping_main, "c");
        win16::user::run_until_settled();
        runs.push_back(g_trace);
    }
    // Three tasks with four steps each make 12 entries.
    EXPECT_EQ(runs[0].size(), 12u);
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(runs[1], runs[2]);
    // Tasks really take turns rather than running one after another.
    EXPECT_NE(runs[0][1], "a1");
}

// Polls without ever blocking and makes no other Windows call while the queue is empty, which is
// the pattern the settle rule looks for. Only WM_QUIT ends it.
int poller_main(HINSTANCE, HINSTANCE, LPSTR, int)
{
    MSG msg;
    for (;;) {
        if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                return 0;
            g_trace.push_back(message_name(msg.message));
        }
    }
}

TEST_F(Session, APollerSettlesAfterSixteenEmptyPollsAndWakesForAPostedMessage)
{
    auto* t = start("POLLER", poller_main);
    std::uint64_t before = win16::kernel::clock().now_ns();
    EXPECT_EQ(win16::user::run_until_settled().outcome, win16::user::RunOutcome::Settled);
    EXPECT_TRUE(win16::user::is_settled());
    // Each empty poll cost a quantum of virtual time.
    EXPECT_EQ(win16::kernel::clock().now_ns() - before, 16 * win16::user::PollQuantumNs);
    // The message goes to the task and not to a window, so the poll loop sees it without any
    // window or dispatch.
    PostAppMessage(t->handle, WM_USER, 0, 0);
    EXPECT_FALSE(win16::user::is_settled());
    win16::user::run_until_settled();
    EXPECT_EQ(g_trace, std::vector<std::string> { "WM_USER" });
}

// Unlike the poller this one ends by itself. "copied" is noted only after all 100 passes, so it
// shows that the task was allowed to finish.
int copier_main(HINSTANCE, HINSTANCE, LPSTR, int)
{
    MSG msg;
    for (int pass = 0; pass < 100; ++pass) {
        PeekMessage(&msg, 0, 0, 0, PM_REMOVE);
        // Another Windows call between the polls keeps the task busy.
        GlobalFree(GlobalAlloc(GMEM_MOVEABLE, 16));
    }
    g_trace.push_back("copied");
    return 0;
}

TEST_F(Session, ATaskThatCallsWindowsBetweenPollsIsNotSettled)
{
    start("COPIER", copier_main);
    EXPECT_EQ(win16::user::run_until_settled().outcome, win16::user::RunOutcome::Settled);
    // Had the wait settled after 16 empty polls, the trace would still be empty here.
    EXPECT_EQ(g_trace, std::vector<std::string> { "copied" });
}

TEST_F(Session, TheVirtualBoundEndsAWaitOnABusyPollerAndNamesIt)
{
    start("COPIER", copier_main);
    // The virtual bound is meant to be hit well before the copier is done, while 30 seconds of
    // host time leave a slow machine enough room not to change the outcome.
    auto r = win16::user::run_until_settled({ .virtual_ms = 20, .host_ms = 30'000 });
    EXPECT_EQ(r.outcome, win16::user::RunOutcome::VirtualBound);
    EXPECT_EQ(r.task, "COPIER");
}

// The atomic load matters: C++ lets a plain loop without side effects be assumed to end, but not
// one that reads an atomic. Nothing clears the flag, so Yield is not reached.
int spinner_main(HINSTANCE, HINSTANCE, LPSTR, int)
{
    for (std::atomic<bool> spinning { true }; spinning.load();) { }
    Yield();
    return 0;
}

TEST_F(Session, ATaskThatNeverYieldsTripsTheWatchdogWhichNamesItAndEndsTheProcess)
{
    // In this style the child process runs the test program afresh up to this statement instead of
    // going on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child, so the exit does not end the other tests. The pattern leaves
    // the number of milliseconds open because host time varies.
    EXPECT_EXIT(
        {
            start("SPINNER", spinner_main);
            win16::user::run_until_settled({ .virtual_ms = 60'000, .host_ms = 50 });
        },
        testing::ExitedWithCode(win16::kernel::WatchdogExitCode),
        "q472: watchdog: task SPINNER has not yielded for [0-9]+ ms of host time; ending without saving");
}

}
