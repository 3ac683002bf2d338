// Filled shapes: FillRect and friends leave out the right column and bottom row, Rectangle
// outlines with the pen and fills with the brush, and everything respects the clip.
#include "gdi_test_support.h"

using namespace win16::gdi;
using win16::gdi::testing::SmallScreen;

using FillTest = SmallScreen;

// Covers ordinary, single-pixel, empty, reversed and oversized rectangles. FillRect reports
// success for all of them, even when nothing is painted.
TEST_F(FillTest, FillRectExcludesRightAndBottomAndIgnoresEmptyRectangles)
{
    struct Row {
        RECT rect;
        RECT painted;
    };
    // { 64, 48, 0, 0 } is the box `lit_box` gives when nothing is painted: left and top at the
    // screen size, right and bottom at 0. The last row runs off three sides and is cut to the
    // screen.
    Row const rows[] = {
        { { 5, 6, 15, 10 }, { 5, 6, 15, 10 } },
        { { 0, 0, 1, 1 }, { 0, 0, 1, 1 } },
        { { 8, 8, 8, 20 }, { 64, 48, 0, 0 } },
        { { 20, 20, 10, 30 }, { 64, 48, 0, 0 } },
        { { -10, 40, 100, 60 }, { 0, 40, 64, 48 } },
    };
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    for (auto const& row : rows) {
        SCOPED_TRACE(::testing::Message()
            << row.rect.left << "," << row.rect.top << "," << row.rect.right << "," << row.rect.bottom);
        clear(0xFFFFFF);
        EXPECT_NE(FillRect(m_hdc, &row.rect, brush), 0);
        auto box = lit_box();
        EXPECT_EQ(box.left, row.painted.left);
        EXPECT_EQ(box.top, row.painted.top);
        EXPECT_EQ(box.right, row.painted.right);
        EXPECT_EQ(box.bottom, row.painted.bottom);
        // The unpainted box is reversed, and multiplying its two negative sides would give 3072,
        // so that case is set to 0 explicitly.
        int area
            = row.painted.left >= row.painted.right ? 0 : (box.right - box.left) * (box.bottom - box.top);
        EXPECT_EQ(count(0x0000FF), area);
    }
    EXPECT_TRUE(DeleteObject(brush));
}

// Rows are filled several pixels a store: every width and start must still stop exactly at
// the rectangle's edges, the last pixels of an odd width included.
TEST_F(FillTest, FillRectCoversEveryWidthExactly)
{
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    // The starts mix even and odd columns, so fills begin at different offsets within a group of
    // pixels.
    for (int left : { 0, 1, 3, 7 }) {
        // The width stops at the screen's right edge, so the expected box never needs clipping.
        // The rectangle is two rows high, hence 2 * width pixels below.
        for (int width = 1; width <= Width - left; ++width) {
            SCOPED_TRACE(::testing::Message() << "left " << left << ", width " << width);
            clear(0xFFFFFF);
            RECT r { left, 2, left + width, 4 };
            FillRect(m_hdc, &r, brush);
            auto box = lit_box();
            ASSERT_EQ(box.left, left);
            ASSERT_EQ(box.right, left + width);
            ASSERT_EQ(count(0x0000FF), 2 * width);
        }
    }
    DeleteObject(brush);
}

// Clip rectangles that overlap colour the shared pixels once over, in the brush's colour.
TEST_F(FillTest, OverlappingClipRectanglesFillTheirUnion)
{
    HDC hdc = open_dc(DcTarget { &m_surface, { 0, 0 }, { RECT { 0, 0, 20, 10 }, RECT { 10, 5, 30, 15 } } });
    RECT all { 0, 0, 64, 48 };
    FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Each clip rectangle holds 200 pixels, and they share columns 10 to 19 of rows 5 to 9, which
    // is 50, leaving 350.
    EXPECT_EQ(count(0x000000), 200 + 200 - 50);
    auto box = lit_box();
    EXPECT_EQ(box.right, 30);
    EXPECT_EQ(box.bottom, 15);
    close_dc(hdc);
}

// The selected brush is black and the one passed in is red, so a single black pixel would show
// that the DC's pen or brush had been used.
TEST_F(FillTest, FillRectIgnoresTheSelectedPenAndBrush)
{
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH old = SelectObject(m_hdc, GetStockObject(BLACK_BRUSH));
    RECT r { 2, 2, 6, 6 };
    FillRect(m_hdc, &r, red);
    EXPECT_EQ(count(0xFF0000), 16);
    EXPECT_EQ(count(0x000000), 0);
    SelectObject(m_hdc, old);
    DeleteObject(red);
}

TEST_F(FillTest, FrameRectDrawsOnePixelInsideTheRectangle)
{
    RECT r { 10, 10, 20, 16 };
    FrameRect(m_hdc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Two full rows of 10, plus two columns of the 4 rows between them, so no corner is counted
    // twice.
    EXPECT_EQ(count(0x000000), 2 * 10 + 2 * 4);
    EXPECT_EQ(m_surface.pixel(19, 15), 0x000000u);
    EXPECT_EQ(m_surface.pixel(20, 15), 0xFFFFFFu);
    EXPECT_EQ(m_surface.pixel(15, 12), 0xFFFFFFu);
}

// Inverting is its own undo, so a pixel visited twice in one call would look untouched; 64 black
// pixels show that this does not happen. The inner 2 x 2 square then turns white again, leaving
// 60.
TEST_F(FillTest, InvertRectFlipsEveryPixelOnce)
{
    RECT r { 0, 0, 8, 8 };
    InvertRect(m_hdc, &r);
    EXPECT_EQ(count(0x000000), 64);
    RECT inner { 2, 2, 4, 4 };
    InvertRect(m_hdc, &inner);
    EXPECT_EQ(count(0x000000), 60);
}

// Draws the same rectangle with pen and brush, with the brush alone and with the pen alone.
TEST_F(FillTest, RectangleOutlinesWithThePenAndFillsWithTheBrush)
{
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    HBRUSH old_brush = SelectObject(m_hdc, brush);
    Rectangle(m_hdc, 10, 10, 20, 18);
    // The outline lies inside the 10 x 8 rectangle: two rows of 10 and two columns of 6, with 8 x
    // 6 pixels left for the brush.
    EXPECT_EQ(count(0x000000), 2 * 10 + 2 * 6);
    EXPECT_EQ(count(0x00FF00), 8 * 6);
    EXPECT_EQ(m_surface.pixel(19, 17), 0x000000u);
    EXPECT_EQ(m_surface.pixel(20, 18), 0xFFFFFFu);

    clear(0xFFFFFF);
    HPEN old_pen = SelectObject(m_hdc, GetStockObject(NULL_PEN));
    // Without a pen the fill loses the last column and row.
    Rectangle(m_hdc, 10, 10, 20, 18);
    EXPECT_EQ(count(0x00FF00), 9 * 7);
    EXPECT_EQ(lit_box().right, 19);

    clear(0xFFFFFF);
    // The original pen goes back before the null brush is selected, so the outline is drawn and
    // the inside stays white.
    SelectObject(m_hdc, old_pen);
    SelectObject(m_hdc, GetStockObject(NULL_BRUSH));
    Rectangle(m_hdc, 10, 10, 20, 18);
    EXPECT_EQ(count(0x000000), 2 * 10 + 2 * 6);
    EXPECT_EQ(count(0xFFFFFF), Width * Height - 32);
    SelectObject(m_hdc, old_brush);
    EXPECT_TRUE(DeleteObject(brush));
}

// The ellipse must touch all four sides of its box. In the corner both offsets are 9.5 against a
// half axis of 10, and 0.9025 + 0.9025 exceeds 1, so that pixel stays white.
TEST_F(FillTest, EllipseStaysInsideItsBoundingBox)
{
    SelectObject(m_hdc, GetStockObject(BLACK_BRUSH));
    Ellipse(m_hdc, 10, 5, 30, 25);
    auto box = lit_box();
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 5);
    EXPECT_EQ(box.right, 30);
    EXPECT_EQ(box.bottom, 25);
    EXPECT_EQ(m_surface.pixel(10, 5), 0xFFFFFFu);
    EXPECT_EQ(m_surface.pixel(20, 15), 0x000000u);
    SelectObject(m_hdc, GetStockObject(WHITE_BRUSH));
}

// The horizontal hatch has one line in eight rows, so 16 rows hold two lines of 8 pixels. The
// other 112 pixels turn red in the initial background mode and stay white once the mode is
// TRANSPARENT.
TEST_F(FillTest, HatchBrushGapsFollowTheBackgroundMode)
{
    HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, RGB(0, 0, 0));
    SetBkColor(m_hdc, RGB(255, 0, 0));
    RECT r { 0, 0, 8, 16 };
    FillRect(m_hdc, &r, hatch);
    EXPECT_EQ(count(0x000000), 16);
    EXPECT_EQ(count(0xFF0000), 8 * 16 - 16);
    clear(0xFFFFFF);
    SetBkMode(m_hdc, TRANSPARENT);
    FillRect(m_hdc, &r, hatch);
    EXPECT_EQ(count(0x000000), 16);
    EXPECT_EQ(count(0xFF0000), 0);
    DeleteObject(hatch);
}

// Starts with two separate 10 x 10 squares and narrows the clip twice, checking the reported
// region type and the painted area together.
TEST_F(FillTest, ClipRectanglesBoundEveryFill)
{
    DcTarget target { &m_surface, { 0, 0 }, { RECT { 0, 0, 10, 10 }, RECT { 20, 0, 30, 10 } } };
    HDC hdc = open_dc(target);
    RECT all { 0, 0, 64, 48 };
    FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(count(0x000000), 200);
    // Columns 5 to 24 and rows 0 to 4 leave a 5 x 5 piece of each square: two pieces, so the
    // region is still complex, and 50 pixels.
    EXPECT_EQ(IntersectClipRect(hdc, 5, 0, 25, 5), COMPLEXREGION);
    clear(0xFFFFFF);
    FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(count(0x000000), 50);
    RECT box;
    EXPECT_EQ(GetClipBox(hdc, &box), COMPLEXREGION);
    // The box spans both pieces and includes the gap between them, so it is wider than what can be
    // painted.
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 25);
    // Removing the left square's area leaves a single 5 x 5 rectangle, which makes the region
    // simple.
    EXPECT_EQ(ExcludeClipRect(hdc, 0, 0, 10, 10), SIMPLEREGION);
    clear(0xFFFFFF);
    FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(count(0x000000), 25);
    close_dc(hdc);
}
