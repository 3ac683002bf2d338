// GDI objects: selection hands back the previous object, stale handles fail without harm,
// selected objects cannot be deleted, and every object is charged to the task that made it.
#include "gdi_test_support.h"
#include "win16/gdi/ownership.h"

using namespace win16::gdi;
using win16::gdi::testing::SmallScreen;

namespace {

// Checks how GDI objects and DCs are selected, refused, deleted and charged to tasks, mostly
// through return values and live counts, with pixel counts to show whether a call drew. Once a
// test installs current_test_task with set_task_query, the value of g_task at the moment of
// creation decides which task an object belongs to. Such a test changes g_task between creations
// to play several tasks, and at its end takes the query out and sets g_task back to 0, as both
// outlive the fixture.
HTASK g_task = 0;
HTASK current_test_task() { return g_task; }

}

using ObjectTest = SmallScreen;

TEST_F(ObjectTest, FreshDcHasTheWindowsDefaults)
{
    EXPECT_EQ(GetTextColor(m_hdc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkColor(m_hdc), RGB(255, 255, 255));
    EXPECT_EQ(GetBkMode(m_hdc), OPAQUE);
    EXPECT_EQ(GetROP2(m_hdc), R2_COPYPEN);
    // SelectObject hands back what was selected before, so each of these calls reveals a default
    // by replacing it.
    EXPECT_EQ(SelectObject(m_hdc, GetStockObject(WHITE_PEN)), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(m_hdc, GetStockObject(BLACK_BRUSH)), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(m_hdc, GetStockObject(ANSI_VAR_FONT)), GetStockObject(SYSTEM_FONT));
}

// A DC opened after one was closed (every repaint does that) starts from the defaults
// whatever the last one was left with, under a handle of its own.
TEST_F(ObjectTest, ADcOpenedAfterAnotherClosedStartsAfresh)
{
    DcTarget const target { &m_surface, { 0, 0 }, { RECT { 0, 0, Width, Height } } };
    HDC first = open_dc(target);
    // Every setting made on the first DC differs from its default, so one that carried over into
    // the second DC would show in the checks below.
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    SelectObject(first, brush);
    SelectObject(first, GetStockObject(ANSI_VAR_FONT));
    SetTextColor(first, RGB(1, 2, 3));
    SetBkMode(first, TRANSPARENT);
    SetViewportOrg(first, 5, 5);
    EXPECT_EQ(IntersectClipRect(first, 0, 0, 2, 2), SIMPLEREGION);
    ASSERT_TRUE(close_dc(first));
    // The brush was still selected when the DC closed, so this success shows that closing a DC
    // lets go of the objects selected into it.
    EXPECT_TRUE(DeleteObject(brush));

    HDC second = open_dc(target);
    ASSERT_NE(second, 0);
    EXPECT_NE(second, first);
    // The closed handle must stay dead even while another DC is open, and must not reach that new
    // DC.
    EXPECT_EQ(SetTextColor(first, 0), CLR_INVALID);
    EXPECT_EQ(GetTextColor(second), RGB(0, 0, 0));
    EXPECT_EQ(GetBkMode(second), OPAQUE);
    EXPECT_EQ(SelectObject(second, GetStockObject(BLACK_BRUSH)), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(second, GetStockObject(SYSTEM_FONT)), GetStockObject(SYSTEM_FONT));
    RECT box;
    EXPECT_EQ(GetClipBox(second, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, Width);
    EXPECT_EQ(box.bottom, Height);
    // With the old origin of (5, 5) still in force, this rectangle of one pixel would land at (5,
    // 5) and leave (0, 0) white.
    RECT r { 0, 0, 1, 1 };
    FillRect(second, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(m_surface.pixel(0, 0), 0x000000u);
    EXPECT_TRUE(close_dc(second));
}

TEST_F(ObjectTest, SelectObjectReturnsThePreviousObjectOfTheSameKind)
{
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    // A DC keeps one selected object for each kind: choosing the brush after the pen returns the
    // white brush and leaves the pen in place.
    HGDIOBJ old_pen = SelectObject(m_hdc, pen);
    HGDIOBJ old_brush = SelectObject(m_hdc, brush);
    EXPECT_EQ(old_pen, GetStockObject(BLACK_PEN));
    EXPECT_EQ(old_brush, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(m_hdc, old_pen), pen);
    EXPECT_EQ(SelectObject(m_hdc, old_brush), brush);
    EXPECT_EQ(SetBkMode(m_hdc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(m_hdc, OPAQUE), TRANSPARENT);
    EXPECT_EQ(SetTextColor(m_hdc, RGB(0, 0, 255)), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(m_hdc, RGB(0, 0, 0)), RGB(0, 0, 255));
    // Both deletions succeed only because the old pen and brush have been selected again.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
}

TEST_F(ObjectTest, StaleAndWrongHandlesFailAndChangeNothing)
{
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    // The variable keeps the handle's value after the deletion, which makes it a stale handle for
    // the calls that follow.
    ASSERT_TRUE(DeleteObject(brush));
    RECT r { 0, 0, 10, 10 };
    EXPECT_EQ(SelectObject(m_hdc, brush), 0);
    EXPECT_EQ(FillRect(m_hdc, &r, brush), 0);
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(GetObject(brush, 0, nullptr), 0);
    // All 64 * 48 = 3072 pixels are still white, so the refused FillRect drew nothing.
    EXPECT_EQ(count(0xFFFFFF), Width * Height);

    HDC closed = open_dc(DcTarget { &m_surface, { 0, 0 }, { RECT { 0, 0, Width, Height } } });
    ASSERT_TRUE(close_dc(closed));
    EXPECT_FALSE(close_dc(closed));
    EXPECT_FALSE(LineTo(closed, 10, 10));
    EXPECT_EQ(SelectObject(closed, GetStockObject(BLACK_PEN)), 0);
    // The colour call reports failure with CLR_INVALID and not with 0, because 0 is a real colour,
    // black.
    EXPECT_EQ(SetTextColor(closed, 0), CLR_INVALID);
    EXPECT_EQ(GetDeviceCaps(closed, HORZRES), 0);
    EXPECT_EQ(SetBkMode(closed, TRANSPARENT), 0);

    // A DC is not an object to select, and an object is not a DC.
    EXPECT_EQ(SelectObject(m_hdc, m_hdc), 0);
    EXPECT_EQ(GetDeviceCaps(GetStockObject(BLACK_PEN), HORZRES), 0);
    EXPECT_FALSE(DeleteObject(m_hdc));
    // The stock object numbers have a gap at 9, between NULL_PEN at 8 and OEM_FIXED_FONT at 10.
    EXPECT_EQ(GetStockObject(9), 0);
    EXPECT_EQ(GetStockObject(-1), 0);
    EXPECT_EQ(count(0xFFFFFF), Width * Height);
}

TEST_F(ObjectTest, SelectedObjectsAndStockObjectsSurviveDeleteObject)
{
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(m_hdc, pen);
    EXPECT_FALSE(DeleteObject(pen));
    // The refused deletion must leave the pen usable: the line covers x 0 to 4 in red, five
    // pixels.
    MoveTo(m_hdc, 0, 0);
    LineTo(m_hdc, 5, 0);
    EXPECT_EQ(count(0xFF0000), 5);
    SelectObject(m_hdc, old);
    EXPECT_TRUE(DeleteObject(pen));

    // Deleting a stock object reports success but has no effect, as the fill after it shows by
    // still painting 2 * 2 = 4 black pixels with the same brush.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    RECT r { 0, 0, 2, 2 };
    EXPECT_NE(FillRect(m_hdc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_EQ(count(0x000000), 4);
}

TEST_F(ObjectTest, GetObjectDescribesEachKind)
{
    HPEN pen = CreatePen(PS_DOT, 1, RGB(9, 8, 7));
    LOGPEN lp {};
    EXPECT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, PS_DOT);
    EXPECT_EQ(lp.lopnColor, RGB(9, 8, 7));
    HFONT font
        = CreateFont(-24, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, PROOF_QUALITY, 0, "Times New Roman");
    LOGFONT lf {};
    EXPECT_EQ(GetObject(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -24);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_STREQ(lf.lfFaceName, "Times New Roman");
    // A buffer smaller than the structure gets as many bytes as were asked for, here 4, and that
    // number comes back. A null buffer asks for the full size.
    EXPECT_EQ(GetObject(font, 4, &lf), 4);
    EXPECT_EQ(GetObject(font, 0, nullptr), static_cast<int>(sizeof(LOGFONT)));
    DeleteObject(pen);
    DeleteObject(font);
}

TEST_F(ObjectTest, ObjectsAreCountedPerTaskUntilDeleted)
{
    // From here on, new objects are charged to the task that g_task names.
    set_task_query(current_test_task);
    g_task = 0x51;
    int before = live_object_count(0x51);
    // A paint routine in the manner of the power saver's: every pen and brush made is gone
    // at the end, and the old pen is back.
    HBRUSH face = CreateSolidBrush(RGB(192, 192, 192));
    RECT client { 0, 0, Width, Height };
    FillRect(m_hdc, &client, face);
    DeleteObject(face);
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HPEN old = SelectObject(m_hdc, white);
    HPEN grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    SelectObject(m_hdc, grey);
    // The white pen can go at this point because the grey one has taken its place in the DC; the
    // grey one has to wait until the old pen is back.
    DeleteObject(white);
    SelectObject(m_hdc, old);
    DeleteObject(grey);
    EXPECT_EQ(live_object_count(0x51), before);

    // Neither this font nor the brush after it is deleted by the test, and the brush's handle is
    // not even kept, so they are left for release_task_objects to clear up.
    HFONT leaked = CreateFont(12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
    CreateSolidBrush(RGB(1, 1, 1));
    // The pen made next belongs to the second task, so it has to survive the release of the first.
    g_task = 0x52;
    HPEN other = CreatePen(PS_SOLID, 1, 0);
    EXPECT_EQ(live_object_count(0x51), before + 2);
    EXPECT_EQ(live_object_count(0x52), 1);

    // DeleteObject would refuse a font in this state; releasing the task has to remove it all the
    // same.
    SelectObject(m_hdc, leaked);
    // The release returns 2 and leaves a count of 0, so the task must have owned nothing when the
    // test began. The fixture's DC was opened before the query was installed and stays open.
    EXPECT_EQ(release_task_objects(0x51), 2);
    EXPECT_EQ(live_object_count(0x51), 0);
    // The DC that held the task's font is back on the system font.
    EXPECT_EQ(SelectObject(m_hdc, GetStockObject(ANSI_VAR_FONT)), GetStockObject(SYSTEM_FONT));
    EXPECT_TRUE(DeleteObject(other));
    EXPECT_EQ(live_object_count(0x52), 0);
    set_task_query(nullptr);
    g_task = 0;
}

TEST_F(ObjectTest, ReleasingATaskClosesItsDcs)
{
    set_task_query(current_test_task);
    g_task = 0x61;
    // The fixture's DC is already open, so the counts are compared with this starting value.
    int dcs = live_dc_count();
    HDC memory = CreateCompatibleDC(m_hdc);
    HDC window = open_dc(DcTarget { &m_surface, { 0, 0 }, { RECT { 0, 0, 8, 8 } } });
    HBITMAP bitmap = CreateCompatibleBitmap(m_hdc, 4, 4);
    SelectObject(memory, bitmap);
    EXPECT_EQ(live_dc_count(), dcs + 2);
    // Only the bitmap is counted in the result. The two DCs are closed as well, which shows in
    // live_dc_count and not here, and the bitmap goes although it was selected into one of them.
    EXPECT_EQ(release_task_objects(0x61), 1);
    EXPECT_EQ(live_dc_count(), dcs);
    // Both handles died with the task, so closing them again has to fail.
    EXPECT_FALSE(DeleteDC(memory));
    EXPECT_FALSE(close_dc(window));
    set_task_query(nullptr);
    g_task = 0;
}
