// Message order for window creation and destruction, retrieval order of the queue, the
// posted-queue limit, WM_QUIT and cross-task sends.
#include "session_fixture.h"

namespace {

// Outlives the program, so the test can check that the handle is no longer a window.
HWND g_made;

// Has no message loop, so the trace holds just what is sent straight to the window procedure
// during the two calls.
int create_and_destroy_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Probe");
    g_made = CreateWindow("Probe", "probe", WS_OVERLAPPED, 0, 0, 40, 30, 0, 0, hInstance, nullptr);
    // Separates the messages of creation from those of destruction.
    g_trace.push_back("--");
    DestroyWindow(g_made);
    return 0;
}

TEST_F(Session, CreateWindowThenDestroyWindowSendsTheCreationAndDestructionSequence)
{
    start("CREATE", create_and_destroy_main);
    EXPECT_EQ(win16::user::run_until_settled().outcome, win16::user::RunOutcome::Settled);
    // The window is created without WS_VISIBLE, so no showing, activating or painting messages
    // come between these.
    std::vector<std::string> expected { "WM_GETMINMAXINFO", "WM_NCCREATE", "WM_NCCALCSIZE", "WM_CREATE", "WM_SIZE",
        "WM_MOVE", "--", "WM_DESTROY", "WM_NCDESTROY" };
    EXPECT_EQ(g_trace, expected);
    EXPECT_FALSE(IsWindow(g_made));
}

// Adds the window's title to the message name, which shows the order across several windows of one
// class.
LRESULT child_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_DESTROY || msg == WM_NCDESTROY) {
        char text[16];
        // The title can still be read during WM_NCDESTROY, the last message a window gets.
        GetWindowText(hwnd, text, sizeof text);
        g_trace.push_back(message_name(msg) + " " + text);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

int tree_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Node", child_proc);
    HWND top = CreateWindow("Node", "top", WS_POPUP, 0, 0, 40, 30, 0, 0, hInstance, nullptr);
    // For a child window the menu argument is its id, by which GetDlgItem finds it below.
    HWND mid = CreateWindow("Node", "mid", WS_CHILD, 0, 0, 20, 20, top, 7, hInstance, nullptr);
    CreateWindow("Node", "leaf", WS_CHILD, 0, 0, 5, 5, mid, 8, hInstance, nullptr);
    EXPECT_EQ(GetDlgItem(top, 7), mid);
    EXPECT_EQ(GetParent(mid), top);
    DestroyWindow(top);
    return 0;
}

TEST_F(Session, DestroyWindowSendsWmDestroyDownTheTreeAndFreesChildrenFirst)
{
    start("TREE", tree_main);
    win16::user::run_until_settled();
    // WM_DESTROY runs from parent to child, so a window still has its children when it gets it.
    // WM_NCDESTROY runs the other way, from the leaf up.
    std::vector<std::string> expected { "WM_DESTROY top", "WM_DESTROY mid", "WM_DESTROY leaf", "WM_NCDESTROY leaf",
        "WM_NCDESTROY mid", "WM_NCDESTROY top" };
    EXPECT_EQ(g_trace, expected);
}

// Makes a posted message, a quit request, a paint and a timer wait together, then notes the order
// in which they come out.
int order_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Order");
    HWND w = CreateWindow("Order", "", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, 0, 0, hInstance, nullptr);
    SetTimer(w, 1, 1, nullptr);
    g_trace.clear();
    // Asked for before WM_USER is posted, yet delivered after it: the quit request is a state of
    // the queue and not an entry in it.
    PostQuitMessage(3);
    PostMessage(w, WM_USER, 0, 0);
    // Let the timer fall due.
    for (int i = 0; i < 5; ++i) {
        MSG peeked;
        // Nobody posts WM_USER + 5, so the filter matches nothing and the waiting messages stay
        // where they are.
        PeekMessage(&peeked, w, WM_USER + 5, WM_USER + 5, PM_NOREMOVE);
    }
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        g_trace.push_back(message_name(msg.message));
        if (msg.message == WM_QUIT) {
            g_trace.push_back("code " + std::to_string(msg.wParam));
            // The loop ends here with the paint and the timer still waiting, which is why neither
            // is in the expected list.
            break;
        }
        // WM_PAINT keeps coming back until the window's update region is empty.
        if (msg.message == WM_PAINT)
            ValidateRect(w, nullptr);
        if (msg.message == WM_TIMER)
            KillTimer(w, 1);
    }
    // Marks the end of the part that is compared, so messages from the program's exit do not
    // count.
    g_trace.push_back("end");
    return 0;
}

TEST_F(Session, PostedMessagesComeFirstAndWmQuitOnlyOnceThePostedQueueIsEmpty)
{
    start("ORDER", order_main);
    win16::user::run_until_settled();
    std::vector<std::string> expected { "WM_USER", "WM_QUIT", "code 3" };
    EXPECT_EQ(before_end(), expected);
}

int generated_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Gen");
    HWND w = CreateWindow("Gen", "", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, 0, 0, hInstance, nullptr);
    SetTimer(w, 1, 1, nullptr);
    // Gives the timer time to fall due before the loop starts, so that paint and timer are both
    // waiting.
    for (int i = 0; i < 3; ++i) {
        MSG peeked;
        PeekMessage(&peeked, w, WM_USER + 5, WM_USER + 5, PM_NOREMOVE);
    }
    g_trace.clear();
    MSG msg;
    int seen = 0;
    // The count is tested first. A fourth GetMessage would wait without end, since nothing further
    // is due.
    while (seen < 3 && GetMessage(&msg, 0, 0, 0)) {
        g_trace.push_back(message_name(msg.message));
        if (msg.message == WM_PAINT)
            ValidateRect(w, nullptr);
        if (msg.message == WM_TIMER)
            KillTimer(w, 1);
        // True for the first message alone, the WM_PAINT. The message posted now overtakes the
        // timer, which was due before it.
        if (seen++ == 0)
            PostMessage(w, WM_USER + 1, 0, 0);
    }
    g_trace.push_back("end");
    return 0;
}

TEST_F(Session, WmPaintComesBeforeWmTimerAndBothWaitForPostedMessages)
{
    start("GENERATED", generated_main);
    win16::user::run_until_settled();
    std::vector<std::string> expected { "WM_PAINT", "WM_USER+1", "WM_TIMER" };
    EXPECT_EQ(before_end(), expected);
}

// Takes nothing out while it posts, so the queue fills up: i from 0 to 7 fits and i = 8, the
// ninth, is refused.
int full_queue_main(HINSTANCE, HINSTANCE, LPSTR, int)
{
    for (int i = 0; i < 9; ++i)
        g_trace.push_back(PostAppMessage(GetCurrentTask(), WM_USER, static_cast<WPARAM>(i), 0) ? "ok" : "full");
    // Replaces the queue, and the eight waiting messages go with the old one. The peek below then
    // finds nothing.
    SetMessageQueue(2);
    MSG msg;
    g_trace.push_back(PeekMessage(&msg, 0, 0, 0, PM_REMOVE) ? "left" : "emptied");
    return 0;
}

TEST_F(Session, TheNinthPostedMessageIsRefusedAndSetMessageQueueEmptiesTheQueue)
{
    start("FULL", full_queue_main);
    win16::user::run_until_settled();
    std::vector<std::string> expected { "ok", "ok", "ok", "ok", "ok", "ok", "ok", "ok", "full", "emptied" };
    EXPECT_EQ(g_trace, expected);
}

// InSendMessage is true when another task sent the message and false for a send within the same
// task. The doubled result, 42 for 21, shows that the answer finds its way back to the sender.
LRESULT server_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_USER) {
        g_trace.push_back("server got " + std::to_string(wParam) + (InSendMessage() ? " sent" : " direct"));
        return static_cast<LRESULT>(wParam) * 2;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

int server_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Server", server_proc);
    CreateWindow("Server", "server", WS_POPUP, 0, 0, 10, 10, 0, 0, hInstance, nullptr);
    g_trace.push_back("server waits");
    return pump();
}

int client_main(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // The class was registered as "Server", so the search must ignore case.
    HWND server = FindWindow("SERVER", nullptr);
    g_trace.push_back("client sends");
    // The client waits here while the server's task runs the procedure, so the server's line comes
    // before "client got".
    LRESULT r = SendMessage(server, WM_USER, 21, 0);
    g_trace.push_back("client got " + std::to_string(r));
    // The server does not quit by itself, so the client ends its message loop.
    PostMessage(server, WM_QUIT, 0, 0);
    return 0;
}

TEST_F(Session, SendMessageToAnotherTaskRunsItsProcedureThereAndReturnsTheResult)
{
    start("SERVER", server_main);
    // Lets the server create its window and go idle before the client looks for it.
    win16::user::run_until_settled();
    start("CLIENT", client_main);
    win16::user::run_until_settled();
    std::vector<std::string> expected { "server waits", "client sends", "server got 21 sent", "client got 42" };
    EXPECT_EQ(g_trace, expected);
}

int broadcaster_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Own", server_proc);
    // Uses the server's procedure in the sender's own task, so one broadcast takes in both a
    // direct call and a send between tasks. Neither window is visible.
    CreateWindow("Own", "own", WS_POPUP, 0, 0, 10, 10, 0, 0, hInstance, nullptr);
    SendMessage(HWND_BROADCAST, WM_USER, 5, 0);
    g_trace.push_back("broadcast done");
    return 0;
}

TEST_F(Session, BroadcastSendReachesEveryTopLevelWindowIncludingHiddenAndOwnBeforeReturning)
{
    start("SERVER", server_main);
    win16::user::run_until_settled();
    // Drops "server waits", so the list holds the broadcast alone.
    g_trace.clear();
    start("BROADCASTER", broadcaster_main);
    win16::user::run_until_settled();
    std::vector<std::string> expected { "server got 5 direct", "server got 5 sent", "broadcast done" };
    EXPECT_EQ(g_trace, expected);
}

}
