// STATIC: text repaints, frames and the mouse passing through.
#include "controls_fixture.h"

namespace controls_test {
namespace {

using StaticTest = Controls;

// Checks STATIC controls through the pixels they paint and the messages they let through. A test
// makes a control, changes its text or style where needed, lets settle finish the painting and
// then counts a colour in a rectangle given in the control's own coordinates.
TEST_F(StaticTest, SetTextRepaintsTheText)
{
    HWND s = make("STATIC", "", SS_LEFT, 10, 10, 80, 16, 0xFFFF);
    RECT all { 0, 0, 80, 16 };
    EXPECT_EQ(count_colour(s, all, Black), 0);
    SetWindowText(s, "Frequency:");
    settle();
    EXPECT_GT(count_colour(s, all, Black), 10);
    SetWindowText(s, "");
    settle();
    EXPECT_EQ(count_colour(s, all, Black), 0);
}

TEST_F(StaticTest, TextIsPlacedByItsStyleAndGreyedWhenDisabled)
{
    HWND left = make("STATIC", "ab", SS_LEFT, 0, 10, 90, 16, 1);
    HWND centre = make("STATIC", "ab", SS_CENTER, 0, 30, 90, 16, 2);
    HWND right = make("STATIC", "ab", SS_RIGHT, 0, 50, 90, 16, 3);
    // The rectangles are the left, middle and right thirds of the 90-pixel width.
    RECT l { 0, 0, 30, 16 }, m { 30, 0, 60, 16 }, r { 60, 0, 90, 16 };
    EXPECT_GT(count_colour(left, l, Black), 0);
    EXPECT_EQ(count_colour(left, r, Black), 0);
    EXPECT_GT(count_colour(centre, m, Black), 0);
    // Counts cannot be negative, so a sum of 0 means both outer thirds are empty.
    EXPECT_EQ(count_colour(centre, l, Black) + count_colour(centre, r, Black), 0);
    EXPECT_GT(count_colour(right, r, Black), 0);
    EXPECT_EQ(count_colour(right, l, Black), 0);
    SetWindowLong(left, GWL_STYLE, GetWindowLong(left, GWL_STYLE) | WS_DISABLED);
    // The new style bit shows only after a repaint, which has to be asked for.
    InvalidateRect(left, nullptr, TRUE);
    settle();
    EXPECT_EQ(count_colour(left, l, Black), 0);
    EXPECT_GT(count_colour(left, l, Grey), 0);
}

TEST_F(StaticTest, FramesOutlineAndRectanglesFill)
{
    HWND frame = make("STATIC", "", SS_BLACKFRAME, 10, 10, 20, 10, 0xFFFF);
    HWND rect = make("STATIC", "", SS_BLACKRECT, 40, 10, 20, 10, 0xFFFF);
    EXPECT_EQ(pixel(frame, 0, 0), Black);
    // (19, 9) is the last pixel of the 20 x 10 frame, so with (0, 0) it checks two opposite
    // corners.
    EXPECT_EQ(pixel(frame, 19, 9), Black);
    EXPECT_EQ(pixel(frame, 5, 5), White) << "a frame leaves its inside alone";
    EXPECT_EQ(count_colour(rect, { 0, 0, 20, 10 }, Black), 200);
}

TEST_F(StaticTest, PressesFallThroughToTheParent)
{
    HWND frame = make("STATIC", "", SS_BLACKFRAME, 10, 10, 60, 40, 0xFFFF);
    click(at(frame, 20, 20));
    // Exactly one note means that the parent got the press, and got it once.
    ASSERT_EQ(g_notes.size(), 1u);
    EXPECT_EQ(g_notes[0].msg, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(SendMessage(frame, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(StaticTest, IconStaticTakesTheIconSize)
{
    HWND icon = make("STATIC", "VQIcon", SS_ICON, 10, 10, 5, 5, 0xFFFF);
    RECT r;
    GetWindowRect(icon, &r);
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYICON));
}

}
}
