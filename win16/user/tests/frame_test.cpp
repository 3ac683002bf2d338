// The non-client frame: thicknesses by style (AdjustWindowRect(Ex) agrees with the client
// rectangle) and what WM_NCPAINT draws, checked by pixels.
#include "session_fixture.h"

namespace {

std::uint32_t rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
std::uint32_t pixel(int x, int y) { return win16::user::screen().pixel(x, y) & 0xFFFFFF; }

TEST(Frame, AdjustWindowRectExGivesTheFrameEachStyleDraws)
{
    struct Row {
        DWORD style, ex_style;
        BOOL menu;
        RECT expected; // for a client rect of { 0, 0, 100, 50 }
    } rows[] = {
        { WS_POPUP, 0, FALSE, { 0, 0, 100, 50 } },
        { WS_POPUP | WS_BORDER, 0, FALSE, { -1, -1, 101, 51 } },
        { WS_POPUP | WS_CAPTION, 0, FALSE, { -1, -20, 101, 51 } },
        { WS_POPUP | WS_DLGFRAME, 0, FALSE, { -4, -4, 104, 54 } },
        { WS_POPUP | WS_THICKFRAME | WS_CAPTION, 0, FALSE, { -4, -23, 104, 54 } },
        { WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME, FALSE, { -4, -23, 104, 54 } },
        { WS_POPUP, WS_EX_DLGMODALFRAME, FALSE, { -4, -4, 104, 54 } },
        { WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME, TRUE, { -4, -41, 104, 54 } },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.style << " " << r.ex_style << " " << r.menu);
        RECT rc { 0, 0, 100, 50 };
        AdjustWindowRectEx(&rc, r.style, r.menu, r.ex_style);
        EXPECT_EQ(rc.left, r.expected.left);
        EXPECT_EQ(rc.top, r.expected.top);
        EXPECT_EQ(rc.right, r.expected.right);
        EXPECT_EQ(rc.bottom, r.expected.bottom);
    }
    RECT plain { 0, 0, 100, 50 };
    AdjustWindowRect(&plain, WS_POPUP | WS_CAPTION, FALSE);
    EXPECT_EQ(plain.top, -20);
}

HWND g_box;

int frame_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Boxed");
    g_box = CreateWindowEx(WS_EX_DLGMODALFRAME, "Boxed", "Title",
        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE, 10, 10, 120, 60, 0, 0, hInstance,
        nullptr);
    return pump();
}

class FramePixels : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        win16::user::set_screen_size(200, 150);
    }
};

TEST_F(FramePixels, AModalFrameCaptionSystemMenuAndMinimiseBoxArePainted)
{
    start("FRAME", frame_main);
    win16::user::run_until_settled();
    ASSERT_EQ(GetActiveWindow(), g_box);
    RECT client;
    GetClientRect(g_box, &client);
    EXPECT_EQ(client.right, 112);
    EXPECT_EQ(client.bottom, 60 - 23 - 4);
    std::uint32_t band = rgb(GetSysColor(COLOR_ACTIVECAPTION));
    std::uint32_t face = rgb(GetSysColor(COLOR_BTNFACE));
    std::uint32_t line = rgb(GetSysColor(COLOR_WINDOWFRAME));
    struct Row {
        int x, y;
        std::uint32_t expected;
        char const* what;
    } rows[] = {
        { 10, 40, line, "outer line, left" },
        { 129, 40, line, "outer line, right" },
        { 12, 40, band, "thick frame band, left" },
        { 127, 40, band, "thick frame band, right" },
        { 60, 68, band, "thick frame band, bottom" },
        { 15, 15, face, "system menu box" },
        { 125, 15, face, "minimise box" },
        { 60, 32, line, "line under the caption" },
        { 60, 33, rgb(GetSysColor(COLOR_WINDOW)), "client's first row" },
        { 40, 16, band, "caption left of the title" },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(pixel(r.x, r.y), r.expected);
    }
    // The minimise box's triangle is black, and the title is drawn in the caption text colour.
    int black = 0, title = 0;
    for (int y = 14; y < 32; ++y) {
        for (int x = 108; x < 126; ++x)
            black += pixel(x, y) == 0 ? 1 : 0;
        for (int x = 33; x < 107; ++x)
            title += pixel(x, y) == rgb(GetSysColor(COLOR_CAPTIONTEXT)) ? 1 : 0;
    }
    EXPECT_GT(black, 6);
    EXPECT_GT(title, 10);
}

}
