// The window tree's Z order: new children go below their siblings, new top-level windows on
// top; GetWindow walks that order, and mouse hit testing follows it, HTTRANSPARENT included.
#include "session_fixture.h"
#include "win16/user/input.h"

namespace {

using win16::user::MouseButton;

// Notes "text:message" for the mouse messages that reach it.
LRESULT noting_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_LBUTTONDOWN || msg == WM_NCLBUTTONDOWN) {
        char text[16];
        GetWindowText(hwnd, text, sizeof text);
        g_trace.push_back(std::string(text) + ":" + (msg == WM_LBUTTONDOWN ? "down" : "ncdown"));
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT transparent_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCHITTEST)
        return HTTRANSPARENT;
    return noting_proc(hwnd, msg, wParam, lParam);
}

HWND g_parent, g_first, g_second, g_third;
HWND g_top_a, g_top_b;

int tree_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Node", noting_proc);
    g_top_a = CreateWindow("Node", "a", WS_POPUP, 0, 0, 10, 10, 0, 0, hInstance, nullptr);
    g_top_b = CreateWindow("Node", "b", WS_POPUP, 0, 0, 10, 10, 0, 0, hInstance, nullptr);
    g_parent = CreateWindow("Node", "parent", WS_POPUP, 0, 0, 40, 30, g_top_a, 0, hInstance, nullptr);
    g_first = CreateWindow("Node", "1", WS_CHILD, 0, 0, 5, 5, g_parent, 1, hInstance, nullptr);
    g_second = CreateWindow("Node", "2", WS_CHILD, 0, 0, 5, 5, g_parent, 2, hInstance, nullptr);
    g_third = CreateWindow("Node", "3", WS_CHILD, 0, 0, 5, 5, g_parent, 2, hInstance, nullptr);
    return pump();
}

TEST_F(Session, ChildrenAreLinkedBelowTheirSiblingsAndTopLevelWindowsAbove)
{
    start("TREE", tree_main);
    win16::user::run_until_settled();
    struct Row {
        HWND from;
        UINT cmd;
        HWND expected;
    } rows[] = {
        { g_parent, GW_CHILD, g_first },
        { g_first, GW_HWNDNEXT, g_second },
        { g_second, GW_HWNDNEXT, g_third },
        { g_third, GW_HWNDNEXT, 0 },
        { g_third, GW_HWNDPREV, g_second },
        { g_first, GW_HWNDPREV, 0 },
        { g_second, GW_HWNDFIRST, g_first },
        { g_first, GW_HWNDLAST, g_third },
        { g_parent, GW_OWNER, g_top_a },
        { g_first, GW_OWNER, 0 },
        { g_parent, GW_HWNDNEXT, g_top_b },
        { g_top_b, GW_HWNDNEXT, g_top_a },
        { GetDesktopWindow(), GW_CHILD, g_parent },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(testing::Message() << "from " << r.from << " cmd " << r.cmd);
        EXPECT_EQ(GetWindow(r.from, r.cmd), r.expected);
    }
    // Two children share id 2: the first in Z order wins, as the dialog manager expects.
    EXPECT_EQ(GetDlgItem(g_parent, 2), g_second);
    // A child brought to the top leads the list from then on.
    SetWindowPos(g_third, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetWindow(g_parent, GW_CHILD), g_third);
    EXPECT_EQ(GetWindow(g_third, GW_HWNDNEXT), g_first);
}

HWND g_frame, g_group, g_inside, g_plain;

int hit_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Node", noting_proc);
    register_tracing_class(hInstance, "Glass", transparent_proc);
    g_frame = CreateWindow("Node", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, 0, 0, hInstance, nullptr);
    // Made first, so it lies on top of the windows inside it, as a dialog's group box does.
    g_group
        = CreateWindow("Glass", "group", WS_CHILD | WS_VISIBLE, 4, 4, 40, 30, g_frame, 1, hInstance, nullptr);
    g_inside = CreateWindow(
        "Node", "inside", WS_CHILD | WS_VISIBLE, 10, 10, 10, 10, g_frame, 2, hInstance, nullptr);
    g_plain = CreateWindow(
        "Node", "plain", WS_CHILD | WS_VISIBLE, 30, 10, 30, 30, g_frame, 3, hInstance, nullptr);
    return pump();
}

TEST_F(Session, ClicksPassThroughTransparentWindowsToTheWindowBelowOrTheParent)
{
    start("HIT", hit_main);
    win16::user::run_until_settled();
    struct Row {
        POINT at;
        char const* expected;
    } rows[] = {
        { { 12, 12 }, "inside:down" }, // under the transparent group, the window below it
        { { 6, 30 }, "frame:down" }, // only the group there: the parent takes it
        { { 40, 12 }, "plain:down" }, // the group is above "plain" here too, and passes it on
        { { 50, 38 }, "plain:down" },
        { { 2, 2 }, "frame:down" },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.expected);
        g_trace.clear();
        win16::user::mouse_event(r.at.x, r.at.y, MouseButton::Left, true);
        win16::user::mouse_event(r.at.x, r.at.y, MouseButton::Left, false);
        win16::user::run_until_settled();
        EXPECT_EQ(g_trace, std::vector<std::string> { r.expected });
        // Far from the last click, so that the next one is not a double click.
        win16::user::advance(1000);
    }
}

}
