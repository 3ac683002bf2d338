// The painting path: an uncovered part of a window comes back as WM_PAINT for just that
// part, BeginPaint erases it with the class background, and parents paint before children.
#include "session_fixture.h"

namespace {

HWND g_under;
HWND g_cover;
HWND g_child;
std::vector<RECT> g_painted;

LRESULT paint_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT) {
        g_trace.push_back(hwnd == g_under ? "under" : hwnd == g_child ? "child" : "other");
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        if (hwnd == g_under)
            g_painted.push_back(ps.rcPaint);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

int paint_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = paint_proc;
    wc.hInstance = hInstance;
    wc.hbrBackground = CreateSolidBrush(RGB(0, 128, 0));
    wc.lpszClassName = "Green";
    RegisterClass(&wc);
    register_tracing_class(hInstance, "Sys", paint_proc);
    g_under = CreateWindow("Green", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, 0, 0, hInstance, nullptr);
    g_child = CreateWindow("Sys", "", WS_CHILD | WS_VISIBLE, 70, 50, 20, 20, g_under, 0, hInstance, nullptr);
    g_cover = CreateWindow("Sys", "", WS_POPUP | WS_VISIBLE, 20, 20, 40, 30, 0, 0, hInstance, nullptr);
    int r = pump();
    DeleteObject(wc.hbrBackground);
    return r;
}

class PaintPath : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        win16::user::set_screen_size(120, 100);
        g_painted.clear();
        start("PAINT", paint_main);
        win16::user::run_until_settled();
        g_trace.clear();
        g_painted.clear();
    }
    static std::uint32_t pixel(int x, int y) { return win16::user::screen().pixel(x, y) & 0xFFFFFF; }
};

TEST_F(PaintPath, UncoveringPartOfAWindowRepaintsJustThatPartWithTheClassBrush)
{
    ASSERT_EQ(pixel(30, 30), 0xFFFFFFu); // the cover's COLOR_WINDOW + 1 background
    ASSERT_EQ(GetActiveWindow(), g_cover);
    // Moved off without activating anything, so only the uncovered part is invalid.
    SetWindowPos(g_cover, 0, 100, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    win16::user::run_until_settled();
    ASSERT_EQ(g_painted.size(), 1u);
    EXPECT_EQ(g_painted[0].left, 20);
    EXPECT_EQ(g_painted[0].top, 20);
    EXPECT_EQ(g_painted[0].right, 60);
    EXPECT_EQ(g_painted[0].bottom, 50);
    EXPECT_EQ(pixel(20, 20), 0x008000u);
    EXPECT_EQ(pixel(59, 49), 0x008000u);
    // The child lay outside the uncovered part and was not asked to paint.
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "child"), 0);
}

TEST_F(PaintPath, AParentPaintsBeforeItsChildren)
{
    InvalidateRect(g_child, nullptr, TRUE);
    InvalidateRect(g_under, nullptr, TRUE);
    win16::user::run_until_settled();
    EXPECT_EQ(g_trace, (std::vector<std::string> { "under", "child" }));
    EXPECT_EQ(pixel(75, 55), 0xFFFFFFu);
    EXPECT_EQ(pixel(5, 5), 0x008000u);
}

}
