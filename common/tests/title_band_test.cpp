// The title band as it lands on the screen: blue text in the given font, centred across a
// band 10 pixels in from the sides and 12 to 42 pixels below the top, on the window's own
// background.
#include "common/paint_title.h"
#include "win16/gdi/display.h"
#include "win16/user/tests/session_fixture.h"
#include <win16/instance.h>

#include <string>

namespace {

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 120;
constexpr int WindowX = 20;
constexpr int WindowY = 10;
constexpr int WindowWidth = 260;
constexpr int WindowHeight = 80;
constexpr std::uint32_t Blue = 0x0000FF;
constexpr std::uint32_t Grey = 0xC0C0C0;

INSTANCE_DATA HFONT hTitleFont;
INSTANCE_DATA char szTitle[64];

LRESULT TITLEWNDPROC(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT) {
        PaintTitle(hWnd, hTitleFont, szTitle);
        return 0;
    }
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hWnd, msg, wParam, lParam);
}

int title_main(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = TITLEWNDPROC;
    wc.hInstance = hInstance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = "TitleBand";
    RegisterClass(&wc);
    lstrcpy(szTitle, lpCmdLine);
    hTitleFont = CreateFont(24, 0, 0, 0, 700, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
        PROOF_QUALITY, DEFAULT_PITCH, "Times New Roman");
    CreateWindow("TitleBand", "", WS_POPUP | WS_VISIBLE, WindowX, WindowY, WindowWidth, WindowHeight, 0, 0,
        hInstance, nullptr);
    int code = pump();
    DeleteObject(hTitleFont);
    return code;
}

struct Box {
    int left = ScreenWidth, top = ScreenHeight, right = 0, bottom = 0;
    int count = 0;
};

class TitleBand : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        win16::gdi::set_display_config({ ScreenWidth, ScreenHeight, 32, 96 });
        win16::user::set_screen_size(ScreenWidth, ScreenHeight);
    }
    void TearDown() override
    {
        Session::TearDown();
        win16::gdi::set_display_config({});
    }
    // Paints a window titled TEXT and returns where its blue pixels are, in window coordinates.
    Box paint(char const* text)
    {
        start("TITLE", title_main, text);
        win16::user::run_until_settled();
        Box box;
        auto const& s = win16::user::screen();
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                if (s.pixel(x, y) != Blue)
                    continue;
                ++box.count;
                box.left = std::min(box.left, x - WindowX);
                box.right = std::max(box.right, x - WindowX + 1);
                box.top = std::min(box.top, y - WindowY);
                box.bottom = std::max(box.bottom, y - WindowY + 1);
            }
        }
        return box;
    }
    // Pixels of the window that are neither its grey background nor the blue text.
    static int foreign_pixels()
    {
        int n = 0;
        auto const& s = win16::user::screen();
        for (int y = WindowY; y < WindowY + WindowHeight; ++y) {
            for (int x = WindowX; x < WindowX + WindowWidth; ++x)
                n += (s.pixel(x, y) != Grey && s.pixel(x, y) != Blue) ? 1 : 0;
        }
        return n;
    }
};

TEST_F(TitleBand, TextIsBlueAndCentredAcrossTheBandAtItsTop)
{
    const char* titles[] = { "Vistrel Q472 Setup", "Vistrel Q472 Installer", "I" };
    for (char const* title : titles) {
        SCOPED_TRACE(title);
        Box b = paint(title);
        ASSERT_GT(b.count, 0);
        EXPECT_GE(b.left, TITLE_BAND_INSET);
        EXPECT_LE(b.right, WindowWidth - TITLE_BAND_INSET);
        EXPECT_GE(b.top, TITLE_BAND_TOP);
        EXPECT_LE(b.bottom, TITLE_BAND_BOTTOM);
        // Centred across: the free space on the two sides differs by at most the rounding
        // of the text's start and the side bearings of its outer letters.
        int left_gap = b.left - TITLE_BAND_INSET;
        int right_gap = WindowWidth - TITLE_BAND_INSET - b.right;
        EXPECT_LE(std::abs(left_gap - right_gap), 4);
        // At the top of the band, not centred down it: a 24-pixel line starts at row 12.
        EXPECT_LT(b.top, TITLE_BAND_TOP + 8);
        EXPECT_EQ(foreign_pixels(), 0);
        win16::user::end_all_tasks();
    }
}

TEST_F(TitleBand, TextTooWideForTheBandIsClippedToIt)
{
    Box b = paint("Vistrel Q472 Setup Vistrel Q472 Setup Vistrel Q472 Setup");
    ASSERT_GT(b.count, 0);
    EXPECT_EQ(b.left, TITLE_BAND_INSET);
    EXPECT_EQ(b.right, WindowWidth - TITLE_BAND_INSET);
    EXPECT_EQ(foreign_pixels(), 0);
}

TEST_F(TitleBand, BoldTitleFontIsLargerThanTheSystemFont)
{
    Box b = paint("Vistrel Q472 Setup");
    ASSERT_GT(b.count, 0);
    // Times New Roman at 24 pixels: capitals stand about 16 pixels high, well above the
    // system font's 12-pixel cell.
    EXPECT_GE(b.bottom - b.top, 14);
}

}
