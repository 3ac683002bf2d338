// The non-client frame: thicknesses by style (AdjustWindowRect(Ex) agrees with the client
// rectangle) and what WM_NCPAINT draws, checked by pixels.
#include "session_fixture.h"
#include "win16/user/input.h"
#include "win16/user/menu.h"

namespace {

// Checks window frames by rectangle arithmetic and by reading screen pixels after a task has
// created its window and settled. A COLORREF keeps red in its low byte, so rgb reorders it to
// 0xRRGGBB, the form pixel returns, and the two can be compared directly. The task mains store
// their window in a global and keep pumping, which lets the test body probe the window and click
// on it while it is alive.
std::uint32_t rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
std::uint32_t pixel(int x, int y) { return win16::user::screen().pixel(x, y) & 0xFFFFFF; }

TEST(Frame, AdjustWindowRectExGivesTheFrameEachStyleDraws)
{
    // The expected tops add up in layers: a border takes 1 and a caption 19 more, giving -20; a 4
    // pixel frame with a caption gives -23; a menu bar adds 18, giving -41. WS_CAPTION contains
    // both the WS_BORDER and WS_DLGFRAME bits, so a plain caption must not be taken for the dialog
    // frame of the fourth row.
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
        // Made anew for each row, because the call changes the rectangle in place.
        RECT rc { 0, 0, 100, 50 };
        AdjustWindowRectEx(&rc, r.style, r.menu, r.ex_style);
        EXPECT_EQ(rc.left, r.expected.left);
        EXPECT_EQ(rc.top, r.expected.top);
        EXPECT_EQ(rc.right, r.expected.right);
        EXPECT_EQ(rc.bottom, r.expected.bottom);
    }
    RECT plain { 0, 0, 100, 50 };
    // Has no extended style to pass and must agree with the third row above.
    AdjustWindowRect(&plain, WS_POPUP | WS_CAPTION, FALSE);
    EXPECT_EQ(plain.top, -20);
}

HWND g_box;

int frame_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Boxed");
    // Covers x 10 to 129 and y 10 to 69 on the screen; the pixel coordinates in the test are
    // worked out from this.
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
        // The maximised rectangle checked below, 200 and 150 plus the frame, depends on this size.
        win16::user::set_screen_size(200, 150);
    }
};

TEST_F(FramePixels, AModalFrameCaptionSystemMenuAndMinimiseBoxArePainted)
{
    start("FRAME", frame_main);
    win16::user::run_until_settled();
    // The caption and band are compared with the active caption's colour, so the window has to be
    // active before pixels are read.
    ASSERT_EQ(GetActiveWindow(), g_box);
    RECT client;
    GetClientRect(g_box, &client);
    // 120 less a 4 pixel frame on both sides. The height loses 23 above (frame and caption) and 4
    // below, leaving 33.
    EXPECT_EQ(client.right, 112);
    EXPECT_EQ(client.bottom, 60 - 23 - 4);
    std::uint32_t band = rgb(GetSysColor(COLOR_ACTIVECAPTION));
    std::uint32_t face = rgb(GetSysColor(COLOR_BTNFACE));
    std::uint32_t line = rgb(GetSysColor(COLOR_WINDOWFRAME));
    // Points are screen coordinates. The client starts at y 10 + 23 = 33, so y 32 is the line
    // under the caption; the last frame row is 69, so 68 lies just inside the outer line.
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
    // Rows 14 to 31 are the caption between the frame and the line at 32. Pixels are counted
    // against a low bound, so the test does not depend on the exact shape of the glyph or the
    // letters.
    for (int y = 14; y < 32; ++y) {
        for (int x = 108; x < 126; ++x)
            black += pixel(x, y) == 0 ? 1 : 0;
        for (int x = 33; x < 107; ++x)
            title += pixel(x, y) == rgb(GetSysColor(COLOR_CAPTIONTEXT)) ? 1 : 0;
    }
    EXPECT_GT(black, 6);
    EXPECT_GT(title, 10);
}

HWND g_sizable;

int sizable_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Sizable");
    g_sizable = CreateWindow(
        "Sizable", "Sizable", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 120, 80, 0, 0, hInstance, nullptr);
    return pump();
}

// The maximise box right of the minimise box fills the screen with the window, its frame
// just outside, and then shows the restore glyph; pressed again it puts the window back.
TEST_F(FramePixels, TheMaximiseBoxFillsTheScreenAndTheRestoreGlyphPutsTheWindowBack)
{
    start("SIZABLE", sizable_main);
    win16::user::run_until_settled();
    ASSERT_EQ(GetActiveWindow(), g_sizable);
    int frame = GetSystemMetrics(SM_CXFRAME);
    int size = GetSystemMetrics(SM_CXSIZE);
    int caption = GetSystemMetrics(SM_CYCAPTION);
    std::uint32_t face = rgb(GetSysColor(COLOR_BTNFACE));
    // The window starts at y 20, so this point shows the desktop now, the caption while maximised,
    // and the desktop again afterwards.
    std::uint32_t desktop_colour = pixel(40, 5);
    // The two boxes at the caption's right end, as offsets from the window's top right.
    auto box_centre = [&](RECT const& wr, int from_right) {
        int left = wr.right - frame - (from_right + 1) * (size + 1);
        int top = wr.top + frame;
        return POINT { (left + left + size + 1) / 2, (top + top + caption - 2) / 2 };
    };
    auto click = [](POINT p) {
        // Press and release are both queued before the task runs, so code that waits for the
        // release while handling the press finds it there.
        win16::user::mouse_event(p.x, p.y, win16::user::MouseButton::Left, true);
        win16::user::mouse_event(p.x, p.y, win16::user::MouseButton::Left, false);
        win16::user::run_until_settled();
    };
    RECT before;
    GetWindowRect(g_sizable, &before);
    POINT max = box_centre(before, 0);
    POINT min = box_centre(before, 1);
    EXPECT_EQ(pixel(max.x, max.y - 2), 0u) << "the maximise glyph's point";
    // This point tells the two glyphs apart: it is bare with the single upward triangle and black
    // once the restore glyph adds a lower one.
    EXPECT_EQ(pixel(max.x, max.y + 3), face) << "nothing below the upward triangle";
    EXPECT_EQ(pixel(min.x, min.y + 1), 0u) << "the minimise glyph";
    EXPECT_EQ(SendMessage(g_sizable, WM_NCHITTEST, 0, MAKELPARAM(max.x, max.y)), HTMAXBUTTON);
    EXPECT_EQ(SendMessage(g_sizable, WM_NCHITTEST, 0, MAKELPARAM(min.x, min.y)), HTMINBUTTON);

    click(max);
    EXPECT_TRUE(IsZoomed(g_sizable));
    EXPECT_NE(GetWindowLong(g_sizable, GWL_STYLE) & WS_MAXIMIZE, 0);
    RECT zoomed;
    GetWindowRect(g_sizable, &zoomed);
    EXPECT_EQ(zoomed.left, -frame);
    EXPECT_EQ(zoomed.top, -frame);
    EXPECT_EQ(zoomed.right, 200 + frame);
    EXPECT_EQ(zoomed.bottom, 150 + frame);
    EXPECT_EQ(pixel(40, 5), rgb(GetSysColor(COLOR_ACTIVECAPTION))) << "the caption runs along the top";
    POINT restore = box_centre(zoomed, 0);
    // The frame hangs off the screen, so the box ends at x 200 and its centre must fall within the
    // last size + 1 columns.
    EXPECT_GT(restore.x, 200 - size - 1);
    EXPECT_EQ(pixel(restore.x, restore.y - 2), 0u) << "the restore glyph's upper triangle";
    EXPECT_EQ(pixel(restore.x, restore.y + 3), 0u) << "the restore glyph's lower triangle";
    HMENU sys = GetSystemMenu(g_sizable, FALSE);
    // Brings the menu's greyed items in line with the zoomed state before they are read.
    win16::user::update_system_menu(g_sizable);
    EXPECT_EQ(GetMenuState(sys, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(GetMenuState(sys, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED, 0u);

    click(restore);
    EXPECT_FALSE(IsZoomed(g_sizable));
    RECT after;
    GetWindowRect(g_sizable, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_EQ(pixel(40, 5), desktop_colour) << "the desktop shows again";
    EXPECT_EQ(pixel(max.x, max.y + 3), face) << "the maximise glyph is back";

    // The system menu and a double click on the caption do the same.
    SendMessage(g_sizable, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(g_sizable));
    // The window is already zoomed here, so the double click has to restore it. The hit code is
    // passed directly, with no real mouse position involved.
    SendMessage(g_sizable, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(50, 5));
    EXPECT_FALSE(IsZoomed(g_sizable));
}

}
