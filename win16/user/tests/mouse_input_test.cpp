// Mouse input: a click that activates gives WM_ACTIVATE and WM_SETFOCUS before the button
// message, double clicks only for CS_DBLCLKS classes and only within the time on the
// virtual clock, the capture gets every mouse message, and disabled windows get none.
#include "session_fixture.h"
#include "win16/user/input.h"

namespace {

using win16::user::mouse_event;
using win16::user::MouseButton;

// Posts mouse events to the input queue, lets the tasks run until they settle, and compares what
// the window procedures wrote down. mouse_main puts three popups side by side, so the x of a click
// picks the target: 10 hits g_plain, 60 hits g_dbl and 110 hits g_other. SetUp drops the messages
// of creation from g_trace, and each test starts from g_other being active. The desktop test uses
// its own task, which records through a mouse hook into g_hooked instead of g_trace.
HWND g_plain;
HWND g_dbl;
HWND g_other;

LRESULT mouse_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Moves are dropped before the trace, so the tests can compare whole traces without counting
    // them.
    if (msg == WM_MOUSEMOVE)
        return 0;
    std::string who = hwnd == g_plain ? "plain " : hwnd == g_dbl ? "dbl " : "other ";
    // WM_LBUTTONDOWN, WM_LBUTTONUP and WM_LBUTTONDBLCLK are consecutive values, so the range takes
    // in just these three.
    if (msg == WM_ACTIVATE || msg == WM_SETFOCUS || msg == WM_KILLFOCUS
        || (msg >= WM_LBUTTONDOWN && msg <= WM_LBUTTONDBLCLK))
        g_trace.push_back(who + message_name(msg));
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

int mouse_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Plain", mouse_proc);
    // Registered by hand because register_tracing_class leaves the style at 0, which gives "Plain"
    // no CS_DBLCLKS.
    WNDCLASS wc {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = mouse_proc;
    wc.hInstance = hInstance;
    wc.hbrBackground = COLOR_WINDOW + 1;
    wc.lpszClassName = "Dbl";
    RegisterClass(&wc);
    g_plain = CreateWindow("Plain", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, 0, 0, hInstance, nullptr);
    g_dbl = CreateWindow("Dbl", "", WS_POPUP | WS_VISIBLE, 50, 0, 40, 40, 0, 0, hInstance, nullptr);
    g_other = CreateWindow("Plain", "", WS_POPUP | WS_VISIBLE, 100, 0, 40, 40, 0, 0, hInstance, nullptr);
    return pump();
}

class MouseInput : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        // Comes after Session::SetUp, which sets 64x48: g_other reaches x = 140 and would lie off
        // that screen.
        win16::user::set_screen_size(160, 60);
        start("MOUSE", mouse_main);
        win16::user::run_until_settled();
        g_trace.clear();
    }
    static void click(int x, int y)
    {
        // Press and release are both queued before any task runs, and the trace is complete once
        // the session has settled.
        mouse_event(x, y, MouseButton::Left, true);
        mouse_event(x, y, MouseButton::Left, false);
        win16::user::run_until_settled();
    }
};

TEST_F(MouseInput, AClickThatActivatesGivesActivateAndFocusBeforeTheButton)
{
    ASSERT_EQ(GetActiveWindow(), g_other);
    click(10, 10);
    // The focus moves inside the new window's WM_ACTIVATE (DefWindowProc sets it).
    std::vector<std::string> expected {
        "other WM_ACTIVATE",
        "plain WM_ACTIVATE",
        "other WM_KILLFOCUS",
        "plain WM_SETFOCUS",
        "plain WM_LBUTTONDOWN",
        "plain WM_LBUTTONUP",
    };
    EXPECT_EQ(g_trace, expected);
    EXPECT_EQ(GetFocus(), g_plain);
}

TEST_F(MouseInput, DoubleClicksComeOnlyToDblclksClassesAndWithinTheTime)
{
    struct Row {
        char const* what;
        int x;
        std::uint64_t gap_ms;
        char const* second;
    } rows[] = {
        { "CS_DBLCLKS, soon", 60, 100, "dbl WM_LBUTTONDBLCLK" },
        { "CS_DBLCLKS, too late", 60, 800, "dbl WM_LBUTTONDOWN" },
        { "no CS_DBLCLKS", 10, 100, "plain WM_LBUTTONDOWN" },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.what);
        // Keeps the first click of a row from pairing with the last click of the row before: the
        // first two rows click the same spot, and 800 ms already counts as too late.
        win16::user::advance(1000);
        // This click takes the activation and focus messages, which are then cleared, so the
        // second click leaves only button messages.
        click(r.x, 10);
        g_trace.clear();
        win16::user::advance(r.gap_ms);
        click(r.x, 10);
        // A double click replaces the second WM_LBUTTONDOWN and is not added to it, so either way
        // there is one press and one release.
        ASSERT_EQ(g_trace.size(), 2u);
        EXPECT_EQ(g_trace[0], r.second);
    }
}

TEST_F(MouseInput, TheCaptureGetsTheMouseAndADisabledWindowGetsNone)
{
    // Makes g_dbl active first, so a wrong activation of g_other by the next click would show.
    click(60, 10);
    g_trace.clear();
    EnableWindow(g_other, FALSE);
    click(110, 10);
    EXPECT_TRUE(g_trace.empty());
    EXPECT_EQ(GetActiveWindow(), g_dbl);
    SetCapture(g_plain);
    // The point lies over g_dbl, yet g_plain gets both messages. The exact trace also shows that a
    // captured click activates nothing.
    click(60, 10);
    EXPECT_EQ(g_trace, (std::vector<std::string> { "plain WM_LBUTTONDOWN", "plain WM_LBUTTONUP" }));
    ReleaseCapture();
    EnableWindow(g_other, TRUE);
}

// A system-wide mouse hook sees the moves and clicks over the bare desktop too, in the
// turn of the task that takes them, and they activate nothing.
struct Hooked {
    UINT msg;
    HWND hwnd;
    POINT pt;
};
std::vector<Hooked> g_hooked;

int hooking_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Hooking");
    CreateWindow("Hooking", "", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, 0, 0, hInstance, nullptr);
    // The last argument 0 hooks every task, not just this one. Returning 0 from the hook lets the
    // message go on.
    HHOOK hook = SetWindowsHookEx(
        WH_MOUSE,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            auto const* mh = reinterpret_cast<MOUSEHOOKSTRUCT const*>(lParam);
            if (code == HC_ACTION)
                g_hooked.push_back({ static_cast<UINT>(wParam), mh->hwnd, mh->pt });
            return 0;
        },
        hInstance, 0);
    int r = pump();
    UnhookWindowsHookEx(hook);
    return r;
}

// Keeps the 64x48 screen of Session, where (40, 30) is on the screen but outside the 20x20 window
// of the hooking task.
class DesktopMouse : public Session { };

TEST_F(DesktopMouse, MovesAndClicksOverTheBareDesktopReachTheSystemMouseHooks)
{
    start("HOOKING", hooking_main);
    win16::user::run_until_settled();
    HWND active = GetActiveWindow();
    g_hooked.clear();
    mouse_event(40, 30, MouseButton::None, false);
    mouse_event(40, 30, MouseButton::Left, true);
    mouse_event(40, 30, MouseButton::Left, false);
    win16::user::run_until_settled();
    std::vector<UINT> kinds;
    for (auto const& h : g_hooked) {
        kinds.push_back(h.msg);
        EXPECT_EQ(h.hwnd, GetDesktopWindow());
        EXPECT_EQ(h.pt.x, 40);
        EXPECT_EQ(h.pt.y, 30);
    }
    EXPECT_EQ(kinds, (std::vector<UINT> { WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP }));
    EXPECT_EQ(GetActiveWindow(), active);
}

}
