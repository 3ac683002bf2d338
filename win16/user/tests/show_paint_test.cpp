// Showing a window paints the visible children it already holds, as a dialog whose
// controls were made before it was shown needs.
#include "session_fixture.h"

namespace {

// Each scenario starts a task that builds its windows, lets it settle and then reads pixels from
// the screen. red_proc fills its client area with pure red while "Holder" windows keep the
// COLOR_WINDOW background, so a red pixel shows that the "Red" child was painted and not covered
// afterwards.
HWND g_parent;
HWND g_child;

LRESULT red_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillRect(hdc, &rc, red);
        DeleteObject(red);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

int show_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Holder");
    register_tracing_class(hInstance, "Red", red_proc);
    // Created without WS_VISIBLE, so the child stays unseen despite its own flag until ShowWindow.
    // Showing the parent before the child exists would not test the case.
    g_parent = CreateWindow("Holder", "", WS_POPUP, 10, 10, 100, 80, 0, 0, hInstance, nullptr);
    g_child = CreateWindow("Red", "", WS_CHILD | WS_VISIBLE, 20, 20, 30, 20, g_parent, 0, hInstance, nullptr);
    ShowWindow(g_parent, SW_SHOW);
    return pump();
}

class ShowPaint : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        // The parent reaches (110, 90), beyond the 64x48 set by Session.
        win16::user::set_screen_size(160, 120);
    }
};

}

TEST_F(ShowPaint, ShowingAWindowPaintsTheChildrenItAlreadyHas)
{
    start("SHOWPAINT", show_main);
    win16::user::run_until_settled();
    // Takes the parents into account too, so it also proves that the parent is shown.
    ASSERT_TRUE(IsWindowVisible(g_child));
    // The child sits at (30, 30)-(60, 50) on the screen.
    EXPECT_EQ(win16::user::screen().pixel(31, 31) & 0xFFFFFF, 0xFF0000u);
    // Right and bottom are exclusive, so (59, 49) is the last pixel of the child, and (61, 51)
    // below lies outside it.
    EXPECT_EQ(win16::user::screen().pixel(59, 49) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(win16::user::screen().pixel(61, 51) & 0xFFFFFF, 0xFF0000u);
}

namespace {

HWND g_frame;
HWND g_inner;

int overlap_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Holder");
    register_tracing_class(hInstance, "Red", red_proc);
    HWND parent = CreateWindow("Holder", "", WS_POPUP | WS_VISIBLE, 0, 0, 120, 100, 0, 0, hInstance, nullptr);
    // A large sibling made first lies above the small one, as a dialog's frame static does.
    g_frame = CreateWindow("Holder", "", WS_CHILD | WS_VISIBLE, 5, 5, 100, 80, parent, 0, hInstance, nullptr);
    // Neither sibling has WS_CLIPSIBLINGS, and this one lies wholly inside the area of g_frame.
    g_inner = CreateWindow("Red", "", WS_CHILD | WS_VISIBLE, 20, 20, 30, 20, parent, 0, hInstance, nullptr);
    return pump();
}

}

TEST_F(ShowPaint, OverlappingChildSiblingsDoNotClipEachOtherWithoutClipSiblings)
{
    start("OVERLAP", overlap_main);
    win16::user::run_until_settled();
    ASSERT_TRUE(IsWindowVisible(g_inner));
    // (25, 25) is inside both siblings: g_inner covers (20, 20)-(50, 40) and g_frame (5, 5)-(105,
    // 85). Red here means that g_frame neither clipped the small one nor painted over it.
    EXPECT_EQ(win16::user::screen().pixel(25, 25) & 0xFFFFFF, 0xFF0000u);
}
