// SC_MOVE|HTCAPTION (0xF012) sent from a button press on a window without a caption drags
// it until the release: one move at the end, the release never reaches the procedure, Esc
// leaves it in place, and a disabled window does not move.
#include "session_fixture.h"
#include "win16/user/input.h"

namespace {

using win16::user::key_event;
using win16::user::mouse_event;
using win16::user::MouseButton;

// Plays a press, a move and a release against one popup and checks where it ends up. drag_proc
// turns the press into the system command and counts the WM_MOVE and WM_LBUTTONUP messages that
// reach it. The rows share that one window, so each row first puts it back at (20, 20), then
// clears the counters.
HWND g_box;
int g_moves;
int g_ups;

LRESULT drag_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_LBUTTONDOWN:
        // The drag runs inside this call, so the later move and release are taken by it and not by
        // the pump loop.
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
        return 0;
    case WM_LBUTTONUP:
        ++g_ups;
        return 0;
    case WM_MOVE:
        ++g_moves;
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

int drag_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Dragged", drag_proc);
    g_box = CreateWindow(
        "Dragged", "", WS_POPUP | WS_BORDER | WS_VISIBLE, 20, 20, 60, 40, 0, 0, hInstance, nullptr);
    return pump();
}

class MoveDrag : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        win16::user::set_screen_size(200, 150);
        g_moves = 0;
        g_ups = 0;
        start("DRAG", drag_main);
        win16::user::run_until_settled();
    }
};

TEST_F(MoveDrag, APressOnTheBackgroundDragsTheWindowUntilRelease)
{
    // The press at (40, 40) is 20 pixels in from the corner each way, so a release at (70, 60)
    // gives (50, 40). For (500, 500) the result fits a pointer held at the last pixel of the
    // 200x150 screen: 199 - 20 = 179 and 149 - 20 = 129.
    struct Row {
        char const* what;
        POINT to;
        bool escape;
        bool disabled;
        POINT expected; // the window's top-left afterwards
        int moves;
    } rows[] = {
        { "dragged", { 70, 60 }, false, false, { 50, 40 }, 1 },
        { "no movement", { 40, 40 }, false, false, { 20, 20 }, 0 },
        { "Esc cancels", { 90, 80 }, true, false, { 20, 20 }, 0 },
        { "kept on the screen", { 500, 500 }, false, false, { 179, 129 }, 1 },
        { "disabled", { 70, 60 }, false, true, { 20, 20 }, 0 },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.what);
        MoveWindow(g_box, 20, 20, 60, 40, TRUE);
        win16::user::run_until_settled();
        // Cleared after the settling, because MoveWindow itself can send a WM_MOVE.
        g_moves = 0;
        g_ups = 0;
        EnableWindow(g_box, !r.disabled);
        mouse_event(40, 40, MouseButton::Left, true);
        mouse_event(r.to.x, r.to.y, MouseButton::None, false);
        // The drag must be under way before Esc is pressed, so the press and the move are worked
        // off first.
        win16::user::run_until_settled();
        if (r.escape) {
            key_event(VK_ESCAPE, true);
            key_event(VK_ESCAPE, false);
        }
        mouse_event(r.to.x, r.to.y, MouseButton::Left, false);
        win16::user::run_until_settled();
        RECT wr;
        GetWindowRect(g_box, &wr);
        EXPECT_EQ(wr.left, r.expected.x);
        EXPECT_EQ(wr.top, r.expected.y);
        EXPECT_EQ(wr.right - wr.left, 60);
        EXPECT_EQ(g_moves, r.moves);
        EXPECT_EQ(GetCapture(), 0);
        // After Esc the drag is over before the button comes up, so that release may arrive as an
        // ordinary one and is not counted here.
        if (!r.disabled && !r.escape) {
            EXPECT_EQ(g_ups, 0);
        }
    }
    // The last row leaves the window disabled.
    EnableWindow(g_box, TRUE);
}

}
