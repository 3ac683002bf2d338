// Lines: the end point is left out, the current position moves, pen styles and widths.
#include "gdi_test_support.h"

using namespace win16::gdi;
using win16::gdi::testing::SmallScreen;

using LineTest = SmallScreen;

// Draws lines on the small white screen and checks them by counting the pixels of one colour and
// by looking at single points. The tests draw through the fixture's DC, except the clip test,
// which opens a DC of its own on the same surface. Where a test loops over rows, it clears the
// surface on each turn so that the counts start from nothing. A pen made by a test is replaced by
// the old one before it is deleted.
TEST_F(LineTest, LineToDrawsUpToButNotIncludingItsEndPoint)
{
    struct Row {
        POINT from, to;
        int pixels;
    };
    // The count is the larger of the distances in x and y: from (10, 0) to (0, 7) they are 10 and
    // 7, so 10 pixels. A line whose ends are equal draws none.
    Row const rows[] = {
        { { 2, 5 }, { 6, 5 }, 4 },
        { { 6, 5 }, { 2, 5 }, 4 },
        { { 3, 1 }, { 3, 9 }, 8 },
        { { 0, 0 }, { 10, 10 }, 10 },
        { { 10, 0 }, { 0, 7 }, 10 },
        { { 4, 4 }, { 4, 4 }, 0 },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(
            ::testing::Message() << row.from.x << "," << row.from.y << " -> " << row.to.x << "," << row.to.y);
        clear(0xFFFFFF);
        MoveTo(m_hdc, row.from.x, row.from.y);
        EXPECT_TRUE(LineTo(m_hdc, row.to.x, row.to.y));
        EXPECT_EQ(count(0x000000), row.pixels);
        EXPECT_EQ(m_surface.pixel(row.to.x, row.to.y), 0xFFFFFFu);
        // A line of no length leaves its start white as well, so the start is checked only where
        // something is drawn.
        if (row.pixels > 0) {
            EXPECT_EQ(m_surface.pixel(row.from.x, row.from.y), 0x000000u);
        }
        // The position moves to the end point although that pixel is not drawn, so a following
        // LineTo starts with it and leaves no gap.
        EXPECT_EQ(
            GetCurrentPosition(m_hdc), MAKELONG(static_cast<WORD>(row.to.x), static_cast<WORD>(row.to.y)));
    }
}

TEST_F(LineTest, MoveToReturnsThePreviousPositionPacked)
{
    EXPECT_EQ(MoveTo(m_hdc, 7, 9), MAKELONG(0, 0));
    EXPECT_EQ(MoveTo(m_hdc, -3, 2), MAKELONG(7, 9));
    DWORD previous = MoveTo(m_hdc, 0, 0);
    // LOWORD is unsigned and gives 65533 for -3, so the cast to short is needed to get the sign
    // back.
    EXPECT_EQ(static_cast<short>(LOWORD(previous)), -3);
    EXPECT_EQ(HIWORD(previous), 2);
}

TEST_F(LineTest, PolylineJoinsItsPointsWithEachCornerDrawnOnce)
{
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    HPEN old = SelectObject(m_hdc, pen);
    SetROP2(m_hdc, R2_NOT);
    POINT const points[] = { { 39, 42 }, { 52, 42 }, { 52, 23 } };
    MoveTo(m_hdc, points[0].x, points[0].y);
    // The first line covers x 39 to 51, which is 13 pixels, and leaves out the corner (52, 42).
    // The second starts on that corner and covers y 42 to 24, which is 19.
    LineTo(m_hdc, points[1].x, points[1].y);
    LineTo(m_hdc, points[2].x, points[2].y);
    // With R2_NOT a pixel drawn twice would come back white.
    EXPECT_EQ(count(0x000000), 13 + 19);
    EXPECT_EQ(m_surface.pixel(52, 42), 0x000000u);
    EXPECT_EQ(m_surface.pixel(52, 23), 0xFFFFFFu);
    // R2_NOT inverts what is on the surface and ignores the pen's colour; the grey count after
    // Polyline needs the copying mode.
    SetROP2(m_hdc, R2_COPYPEN);
    clear(0xFFFFFF);
    EXPECT_TRUE(Polyline(m_hdc, points, 3));
    EXPECT_EQ(count(0x808080), 13 + 19);
    SelectObject(m_hdc, old);
    EXPECT_TRUE(DeleteObject(pen));
}

TEST_F(LineTest, PenStylesAndWidths)
{
    struct Row {
        int style, width, bk_mode;
        int black, grey;
    };
    // A 40-pixel line; PS_DOT runs three on, three off, and its gaps take the background
    // colour only when the mode is OPAQUE.
    Row const rows[] = {
        { PS_SOLID, 1, OPAQUE, 40, 0 },
        { PS_SOLID, 0, OPAQUE, 40, 0 },
        { PS_NULL, 1, OPAQUE, 0, 0 },
        { PS_DOT, 1, TRANSPARENT, 21, 0 },
        { PS_DOT, 1, OPAQUE, 21, 19 },
        { PS_SOLID, 3, OPAQUE, 42 * 3, 0 },
    };
    // For PS_DOT, 40 pixels hold six whole periods of six, with 18 on and 18 off, and four more
    // pixels with 3 on and 1 off: 21 black and 19 in the gaps. The pen of width 3 is expected to
    // cover 126 pixels, more than the 40 * 3 of the bare length.
    for (auto const& row : rows) {
        SCOPED_TRACE(::testing::Message() << "style " << row.style << " width " << row.width);
        clear(0xFFFFFF);
        HPEN pen = CreatePen(row.style, row.width, RGB(0, 0, 0));
        HPEN old = SelectObject(m_hdc, pen);
        SetBkMode(m_hdc, row.bk_mode);
        SetBkColor(m_hdc, RGB(128, 128, 128));
        MoveTo(m_hdc, 10, 20);
        LineTo(m_hdc, 50, 20);
        EXPECT_EQ(count(0x000000), row.black);
        EXPECT_EQ(count(0x808080), row.grey);
        SelectObject(m_hdc, old);
        EXPECT_TRUE(DeleteObject(pen));
    }
}

TEST_F(LineTest, LinesStayInsideTheClipAndMoveWithTheOrigin)
{
    // The clip is in surface coordinates while MoveTo and LineTo count from the origin (10, 10).
    // The line therefore runs at y 15 from x 5 towards x 50, and the clip keeps x 10 to 29, which
    // is 20 pixels.
    DcTarget target { &m_surface, { 10, 10 }, { RECT { 10, 10, 30, 30 } } };
    HDC hdc = open_dc(target);
    MoveTo(hdc, -5, 5);
    LineTo(hdc, 40, 5);
    EXPECT_EQ(count(0x000000), 20);
    EXPECT_EQ(m_surface.pixel(10, 15), 0x000000u);
    EXPECT_EQ(m_surface.pixel(29, 15), 0x000000u);
    EXPECT_EQ(m_surface.pixel(9, 15), 0xFFFFFFu);
    EXPECT_EQ(m_surface.pixel(30, 15), 0xFFFFFFu);
    EXPECT_TRUE(close_dc(hdc));
}
