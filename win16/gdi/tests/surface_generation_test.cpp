// The surface's generation, by which a host that shows it tells whether to look again: every
// way GDI puts pixels down moves it on, and reading pixels back leaves it where it was.
#include "gdi_test_support.h"

#include <functional>
#include <utility>

using namespace win16::gdi;
using win16::gdi::testing::SmallScreen;

using SurfaceGenerationTest = SmallScreen;

TEST_F(SurfaceGenerationTest, EveryDrawingCallMovesItOnAndReadingDoesNot)
{
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HDC memory = CreateCompatibleDC(m_hdc);
    HBITMAP bitmap = CreateCompatibleBitmap(m_hdc, 8, 8);
    HBITMAP old_bitmap = SelectObject(memory, bitmap);
    struct Row {
        char const* what;
        std::function<void()> draw;
    };
    Row const rows[] = {
        { "FillRect", [&] { RECT r { 1, 1, 9, 9 }; FillRect(m_hdc, &r, blue); } },
        { "PatBlt", [&] { PatBlt(m_hdc, 2, 2, 5, 5, BLACKNESS); } },
        { "SetPixel", [&] { SetPixel(m_hdc, 3, 3, RGB(255, 0, 0)); } },
        { "LineTo", [&] { MoveToEx(m_hdc, 0, 20, nullptr); LineTo(m_hdc, 30, 20); } },
        { "TextOut", [&] { TextOut(m_hdc, 4, 24, "Hi", 2); } },
        { "BitBlt", [&] { BitBlt(m_hdc, 40, 10, 8, 8, memory, 0, 0, SRCCOPY); } },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.what);
        auto before = m_surface.generation();
        row.draw();
        EXPECT_NE(m_surface.generation(), before);
    }
    auto before = m_surface.generation();
    EXPECT_NE(GetPixel(m_hdc, 3, 3), CLR_INVALID);
    EXPECT_EQ(count(0xFF0000), 1);
    std::as_const(m_surface).row(0);
    EXPECT_EQ(m_surface.generation(), before);
    SelectObject(memory, old_bitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    DeleteObject(blue);
}
