// The interactive pacer's waits: a task whose timer falls due while it waits in SendMessage
// for a reply that does not come neither spins the run loop nor makes the window poll.
#include "win16/host/session.h"
#include "win16/user/runner.h"
#include "win16/user/tests/session_fixture.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

HWND g_holder = 0;

// Holds every message sent to it in a nested loop of its own, which never ends.
LRESULT holder_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_USER)
        return pump();
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

int holder_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Holder", holder_proc);
    g_holder = CreateWindow("Holder", "holder", WS_OVERLAPPED, 0, 0, 30, 20, 0, 0, hInstance, nullptr);
    return pump();
}

// Its timer comes due while it waits for a reply that never comes.
int asker_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Asker");
    HWND w = CreateWindow("Asker", "asker", WS_OVERLAPPED, 0, 0, 30, 20, 0, 0, hInstance, nullptr);
    SetTimer(w, 1, 10, nullptr);
    SendMessage(g_holder, WM_USER, 0, 0);
    return pump();
}

TEST_F(Session, ATimerDueInsideSendMessageWaitsForTheReplyWithoutSpinning)
{
    auto* holder = start("HOLDER", holder_main);
    win16::user::run_until_settled();
    start("ASKER", asker_main);
    win16::host::Pacer pacer;
    pacer.run(16);
    // The timer falls due on the host's clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(pacer.run(16).outcome, win16::host::RunOutcome::Settled);
    EXPECT_TRUE(win16::user::is_settled());
    // No timer that a task could take: the window waits for input.
    EXPECT_EQ(pacer.wait_ms(), std::nullopt);
    // The reply comes: the timer was kept for the asker.
    g_trace.clear();
    PostAppMessage(holder->handle, WM_QUIT, 0, 0);
    win16::user::run_until_settled();
    EXPECT_NE(std::find(g_trace.begin(), g_trace.end(), "WM_TIMER"), g_trace.end());
}

}
