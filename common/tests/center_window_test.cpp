// Centring on the screen: the window keeps its size and lands at half the free space on
// each axis, rounded towards zero, also when it is larger than the screen.
#include "common/center_window.h"

#include "win16/user/tests/session_fixture.h"
#include <cstdio>
#include <win16/instance.h>

namespace {

INSTANCE_DATA RECT rcCentred;

int centre_main(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int)
{
    int x, y, cx, cy;
    sscanf(lpCmdLine, "%d %d %d %d", &x, &y, &cx, &cy);
    register_tracing_class(hInstance, "Centred", DefWindowProc);
    HWND hWnd = CreateWindow(
        "Centred", "", WS_POPUP | WS_BORDER | WS_VISIBLE, x, y, cx, cy, 0, 0, hInstance, nullptr);
    CenterWindow(hWnd);
    GetWindowRect(hWnd, &rcCentred);
    g_trace.push_back(std::to_string(rcCentred.left) + " " + std::to_string(rcCentred.top) + " "
        + std::to_string(rcCentred.right - rcCentred.left) + " "
        + std::to_string(rcCentred.bottom - rcCentred.top));
    DestroyWindow(hWnd);
    return 0;
}

TEST_F(Session, WindowLandsInTheMiddleOfTheScreenWithItsSize)
{
    struct Case {
        char const* placed; // x y width height
        char const* centred;
    };
    const Case cases[] = {
        { "0 0 100 50", "110 75 100 50" },
        { "300 190 101 51", "109 74 101 51" },
        { "5 5 320 200", "0 0 320 200" },
        { "0 0 400 300", "-40 -50 400 300" },
        { "-60 -20 10 10", "155 95 10 10" },
    };
    win16::user::set_screen_size(320, 200);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.placed);
        g_trace.clear();
        start("CENTRE", centre_main, c.placed);
        win16::user::run_until_settled();
        ASSERT_FALSE(g_trace.empty());
        EXPECT_EQ(g_trace.back(), c.centred);
    }
}

}
