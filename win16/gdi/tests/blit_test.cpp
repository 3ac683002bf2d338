// Raster operations between and onto DCs: memory DCs and bitmaps, BitBlt, PatBlt, pixels
// and icons.
#include "gdi_test_support.h"
#include "win16/gdi/icon.h"

using namespace win16::gdi;
using win16::gdi::testing::SmallScreen;

using BlitTest = SmallScreen;

// Takes a bitmap through its whole life: create, select, draw, copy both ways, deselect, delete.
// The order at the end matters, because a selected bitmap cannot be deleted.
TEST_F(BlitTest, BitBltCopiesBetweenAMemoryDcAndTheScreen)
{
    HDC memory = CreateCompatibleDC(m_hdc);
    HBITMAP bitmap = CreateCompatibleBitmap(m_hdc, 8, 6);
    HGDIOBJ old = SelectObject(memory, bitmap);
    ASSERT_NE(old, 0);
    RECT all { 0, 0, 8, 6 };
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(memory, &all, red);
    SetPixel(memory, 0, 0, RGB(0, 0, 255));
    // Drawing into the memory DC must leave the screen untouched until the blit.
    EXPECT_EQ(count(0xFF0000), 0);
    ASSERT_TRUE(BitBlt(m_hdc, 20, 10, 8, 6, memory, 0, 0, SRCCOPY));
    // 8 x 6 = 48 pixels, less the blue one at the corner.
    EXPECT_EQ(count(0xFF0000), 47);
    EXPECT_EQ(m_surface.pixel(20, 10), 0x0000FFu);
    EXPECT_EQ(lit_box().right, 28);

    // And back: the screen into the bitmap, then a second bitmap cannot go into two DCs.
    ASSERT_TRUE(BitBlt(memory, 0, 0, 8, 6, m_hdc, 0, 0, SRCCOPY));
    // The first blit went to (20,10), so the screen's own corner is still white and replaces the
    // blue pixel.
    EXPECT_EQ(GetPixel(memory, 0, 0), RGB(255, 255, 255));
    HDC other = CreateCompatibleDC(m_hdc);
    // While `memory` holds the bitmap, selecting it elsewhere and deleting it both fail; putting
    // `old` back releases it.
    EXPECT_EQ(SelectObject(other, bitmap), 0);
    EXPECT_FALSE(DeleteObject(bitmap));
    SelectObject(memory, old);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_TRUE(DeleteDC(other));
    EXPECT_FALSE(DeleteDC(m_hdc));
    DeleteObject(red);
}

// Shifts ten distinct reds right by two columns. Copying pixel by pixel from the left would
// already have overwritten column 2 with column 0 before reading it, and column 4 would end up as
// 0 instead of 20.
TEST_F(BlitTest, OverlappingBlitOnOneSurfaceCopiesTheOldPixels)
{
    for (int x = 0; x < 10; ++x)
        SetPixel(m_hdc, x, 0, RGB(static_cast<BYTE>(x * 10), 0, 0));
    BitBlt(m_hdc, 2, 0, 10, 1, m_hdc, 0, 0, SRCCOPY);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(m_surface.pixel(x + 2, 0), static_cast<std::uint32_t>(x * 10) << 16) << x;
}

// In each row `before` differs from `after`, so the count sees exactly the 10 x 5 pixels written.
// PATINVERT combines white with the green brush by XOR, which leaves 0xFF00FF.
TEST_F(BlitTest, PatBltRasterOperations)
{
    struct Row {
        DWORD rop;
        std::uint32_t before, after;
    };
    Row const rows[] = {
        { PATCOPY, 0xFFFFFF, 0x00FF00 },
        { BLACKNESS, 0xFFFFFF, 0x000000 },
        { WHITENESS, 0x000000, 0xFFFFFF },
        { DSTINVERT, 0x000000, 0xFFFFFF },
        { PATINVERT, 0xFFFFFF, 0xFF00FF },
    };
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    HGDIOBJ old = SelectObject(m_hdc, green);
    for (auto const& row : rows) {
        SCOPED_TRACE(::testing::Message() << std::hex << row.rop);
        clear(row.before);
        ASSERT_TRUE(PatBlt(m_hdc, 4, 4, 10, 5, row.rop));
        EXPECT_EQ(count(row.after), 50);
        // (14,9) is the first pixel past both the right and bottom edges, 4 + 10 and 4 + 5.
        EXPECT_EQ(m_surface.pixel(14, 9), row.before);
    }
    SelectObject(m_hdc, old);
    DeleteObject(green);
}

// The origin is (10,10), so logical x 10 is surface column 20, the first one right of the clip,
// and logical -1 is column 9, just left of it. Reads are refused there just as writes are.
TEST_F(BlitTest, SetPixelOutsideTheClipFails)
{
    HDC hdc = open_dc(DcTarget { &m_surface, { 10, 10 }, { RECT { 10, 10, 20, 20 } } });
    EXPECT_EQ(SetPixel(hdc, 0, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(m_surface.pixel(10, 10), 0x010203u);
    EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(1, 2, 3));
    EXPECT_EQ(SetPixel(hdc, 10, 0, RGB(1, 2, 3)), CLR_INVALID);
    EXPECT_EQ(GetPixel(hdc, -1, 0), CLR_INVALID);
    close_dc(hdc);
}

// The top byte of each pixel decides whether it is painted: 0 leaves the screen alone even if a
// colour is present, and 0x80 paints in full without blending.
TEST_F(BlitTest, DrawIconPaintsOnlyItsOpaquePixelsReducedToTheDepth)
{
    std::uint32_t pixels[4 * 2] = {
        0xFF0000FF,
        0x00FF0000,
        0xFFC8C8C8,
        0xFF000000,
        0x00000000,
        0xFFFF0000,
        0x80123456,
        0x00FFFFFF,
    };
    HICON icon = create_icon(IconImage { 4, 2, pixels });
    ASSERT_NE(icon, 0);
    // The depth changes after the icon is created, which shows that colours are reduced when
    // drawing: 0xC8C8C8 becomes 0xC0C0C0 and 0x123456 becomes 0x000080.
    set_display_config({ Width, Height, 4, 96 });
    ASSERT_TRUE(DrawIcon(m_hdc, 1, 1, icon));
    EXPECT_EQ(m_surface.pixel(1, 1), 0x0000FFu);
    EXPECT_EQ(m_surface.pixel(2, 1), 0xFFFFFFu);
    EXPECT_EQ(m_surface.pixel(3, 1), 0xC0C0C0u);
    EXPECT_EQ(m_surface.pixel(4, 1), 0x000000u);
    EXPECT_EQ(m_surface.pixel(1, 2), 0xFFFFFFu);
    EXPECT_EQ(m_surface.pixel(2, 2), 0xFF0000u);
    EXPECT_EQ(m_surface.pixel(3, 2), 0x000080u);
    // Five of the eight pixels are opaque and none of them ends up white.
    EXPECT_EQ(count(0xFFFFFF), Width * Height - 5);
    // Icons are not released through DeleteObject; after `destroy_icon` the handle no longer
    // draws.
    EXPECT_FALSE(DeleteObject(icon));
    EXPECT_TRUE(destroy_icon(icon));
    EXPECT_FALSE(DrawIcon(m_hdc, 1, 1, icon));
    // A height of 3 needs twelve pixels, but the array has eight.
    EXPECT_EQ(create_icon(IconImage { 4, 3, pixels }), 0);
}

// A 4-bit display is described as four planes of one bit, the deeper ones as a single plane. Row
// sizes must be even because 16-bit Windows pads bitmap rows to whole words.
TEST_F(BlitTest, CompatibleBitmapsReportTheDisplayFormat)
{
    struct Row {
        int depth, planes, bits;
    };
    Row const rows[] = { { 4, 4, 1 }, { 8, 1, 8 }, { 16, 1, 16 }, { 24, 1, 24 } };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.depth);
        set_display_config({ Width, Height, row.depth, 96 });
        HBITMAP bitmap = CreateCompatibleBitmap(m_hdc, 10, 4);
        BITMAP bm {};
        ASSERT_EQ(GetObject(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
        EXPECT_EQ(bm.bmWidth, 10);
        EXPECT_EQ(bm.bmHeight, 4);
        EXPECT_EQ(bm.bmPlanes, row.planes);
        EXPECT_EQ(bm.bmBitsPixel, row.bits);
        EXPECT_EQ(bm.bmWidthBytes % 2, 0);
        DeleteObject(bitmap);
    }
}
