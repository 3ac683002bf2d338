// Timers on the virtual clock, and a DDE conversation with its Win16 lParam packing.
#include "session_fixture.h"

#include <cstring>

namespace {

// The clock reading at each WM_TIMER. It outlives a test, so the test clears it first.
std::vector<DWORD> g_ticks;

// Notes the time of delivery, not the time the timer was due, so the test can tell whether the
// clock stopped at every due time on its way.
LRESULT ticker_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TIMER)
        g_ticks.push_back(GetTickCount());
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

int ticker_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Ticker", ticker_proc);
    HWND w = CreateWindow("Ticker", "", WS_POPUP, 0, 0, 10, 10, 0, 0, hInstance, nullptr);
    // The phase counts from this call. The test reads its start time only after settling and still
    // expects the first tick 1000 ms later, so settling may not cost a whole millisecond.
    SetTimer(w, 1, 1000, nullptr);
    return pump();
}

TEST_F(Session, AdvanceFiresEachDueTimerOnceAndJumpsTheClockWhileSettled)
{
    g_ticks.clear();
    start("TICKER", ticker_main);
    win16::user::run_until_settled();
    DWORD t0 = GetTickCount();
    // 3500 ms hold three whole periods; the fourth would be due at 4000 ms.
    EXPECT_EQ(win16::user::advance(3500).outcome, win16::user::RunOutcome::Settled);
    EXPECT_EQ(GetTickCount() - t0, 3500u);
    std::vector<DWORD> expected { t0 + 1000, t0 + 2000, t0 + 3000 };
    // If the clock went straight to the end, a late timer would give a single tick at t0 + 3500
    // instead of these three.
    EXPECT_EQ(g_ticks, expected);
    // Settling alone never moves the clock to a future timer.
    win16::user::run_until_settled();
    EXPECT_EQ(GetTickCount() - t0, 3500u);
}

// Without a window each call gets a new identifier, so no call replaces an earlier timer. Of the
// 40 tries 32 succeed, and the other 8 return 0 because the pool is full.
int pool_main(HINSTANCE, HINSTANCE, LPSTR, int)
{
    int made = 0;
    for (int i = 0; i < 40; ++i)
        made += SetTimer(0, 0, 100, nullptr) ? 1 : 0;
    g_trace.push_back(std::to_string(made));
    return 0;
}

TEST_F(Session, TheTimerPoolHoldsThirtyTwoTimers)
{
    start("POOL", pool_main);
    win16::user::run_until_settled();
    EXPECT_EQ(g_trace, std::vector<std::string> { "32" });
}

// A server that answers WM_DDE_INITIATE for PROGMAN and acknowledges executes.
LRESULT dde_server_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    char app[32] = "";
    switch (msg) {
    case WM_DDE_INITIATE:
        // The low word of an initiate is the application atom. The topic in the high word is not
        // looked at.
        GlobalGetAtomName(LOWORD(lParam), app, sizeof app);
        if (lstrcmpi(app, "PROGMAN") == 0) {
            // This reply is sent, not posted, so it arrives while the client is still inside its
            // own SendMessage. The two atoms added for it are the receiver's to delete.
            SendMessage(static_cast<HWND>(wParam), WM_DDE_ACK, hwnd,
                MAKELPARAM(GlobalAddAtom("PROGMAN"), GlobalAddAtom("PROGMAN")));
        }
        return 0;
    case WM_DDE_EXECUTE: {
        // An execute carries the command handle in the high word and zero in the low word;
        // anything else there is noted in the trace.
        HGLOBAL h = HIWORD(lParam);
        auto* text = static_cast<char const*>(GlobalLock(h));
        g_trace.push_back(std::string("execute ") + (text ? text : "?") + (LOWORD(lParam) == 0 ? "" : " bad low word"));
        GlobalUnlock(h);
        // 0x8000 is the fAck bit. The same handle goes back in the high word, and the client frees
        // it, so the server must be done with the text by now.
        PostMessage(static_cast<HWND>(wParam), WM_DDE_ACK, hwnd, MAKELPARAM(0x8000, h));
        return 0;
    }
    case WM_DDE_TERMINATE:
        // The client quits only when this answer to its own terminate arrives.
        PostMessage(static_cast<HWND>(wParam), WM_DDE_TERMINATE, hwnd, 0);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

int dde_server_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Progman", dde_server_proc);
    CreateWindow("Progman", "Program Manager", WS_OVERLAPPED, 0, 0, 30, 20, 0, 0, hInstance, nullptr);
    return pump();
}

// Zero until the first acknowledgement arrives. It also tells the client which kind of WM_DDE_ACK
// it has, since the two pack their lParam differently.
HWND g_server;

LRESULT dde_client_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_DDE_ACK) {
        // The first acknowledgement answers the initiate and holds two atoms; the next one answers
        // the execute and holds a status word and the command handle.
        if (!g_server) {
            g_server = static_cast<HWND>(wParam);
            g_trace.push_back(InSendMessage() ? "ack to initiate, sent" : "ack to initiate, posted");
            GlobalDeleteAtom(LOWORD(lParam));
            GlobalDeleteAtom(HIWORD(lParam));
        } else {
            g_trace.push_back(std::string("ack ") + ((LOWORD(lParam) & 0x8000) ? "fAck" : "refused"));
            GlobalFree(HIWORD(lParam));
            // The client begins the ending here but keeps its loop until the server has answered.
            PostMessage(g_server, WM_DDE_TERMINATE, hwnd, 0);
        }
        return 0;
    }
    if (msg == WM_DDE_TERMINATE) {
        g_trace.push_back("terminated");
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

int dde_client_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Client", dde_client_proc);
    HWND me = CreateWindow("Client", "", WS_POPUP, 0, 0, 10, 10, 0, 0, hInstance, nullptr);
    ATOM app = GlobalAddAtom("PROGMAN");
    ATOM topic = GlobalAddAtom("PROGMAN");
    // Adding the same string again gives the same atom with a higher count, so each add needs its
    // own delete.
    g_trace.push_back(app == topic ? "one atom" : "two atoms");
    // The broadcast returns only after the server has handled it, so g_server is already set and
    // the atoms may be deleted.
    SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, me, MAKELPARAM(app, topic));
    GlobalDeleteAtom(app);
    GlobalDeleteAtom(topic);
    // The client and the server added the name twice each, and the client has deleted it four
    // times, so nothing should be found.
    g_trace.push_back(GlobalFindAtom("PROGMAN") ? "atom left" : "atom gone");
    char const command[] = "[CreateGroup(Vistas)]";
    // sizeof counts the closing zero, which the server needs because it reads the block as a C
    // string.
    HGLOBAL h = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, sizeof command);
    std::memcpy(GlobalLock(h), command, sizeof command);
    GlobalUnlock(h);
    // Once posted, the block is freed when the acknowledgement brings it back. Only a failed post
    // leaves it to be freed here.
    if (!PostMessage(g_server, WM_DDE_EXECUTE, me, MAKELPARAM(0, h)))
        GlobalFree(h);
    pump();
    g_trace.push_back(std::to_string(win16::kernel::global_block_count()) + " blocks");
    return 0;
}

TEST_F(Session, ADdeConversationPacksAtomsAndTheCommandHandleInLParam)
{
    // A value left from an earlier run would make the first acknowledgement look like the answer
    // to an execute.
    g_server = 0;
    start("PROGMAN", dde_server_main);
    // The server's window has to exist before the client broadcasts, or nobody would answer.
    win16::user::run_until_settled();
    start("CLIENT", dde_client_main);
    win16::user::run_until_settled();
    std::vector<std::string> expected { "one atom", "ack to initiate, sent", "atom gone",
        "execute [CreateGroup(Vistas)]", "ack fAck", "terminated", "0 blocks" };
    EXPECT_EQ(g_trace, expected);
}

}
