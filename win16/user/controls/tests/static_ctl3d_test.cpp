// STATIC: text repaints, frames and the mouse passing through; the 3-D kit: registration,
// automatic subclassing of a task's dialogs, the grey look and colour changes.
#include "controls_fixture.h"

namespace controls_test {
namespace {

using StaticTest = Controls;
using Ctl3dTest = Controls;

// Checks STATIC controls and the 3-D kit by what they draw, which messages they let through and
// what the kit's calls return. The pixel tests make windows, let painting finish with settle and
// then read single pixels or count a colour in a rectangle. For the kit, a task has to register
// and then turn on automatic subclassing before its dialogs are made, as make_dialog does inside
// the host task. System colours reach beyond one window, so the test that changes them puts them
// back.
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
    // Each control is 90 pixels wide and is split into thirds; "ab" is short enough to fit in one,
    // so the third that holds black pixels shows the alignment.
    RECT l { 0, 0, 30, 16 }, m { 30, 0, 60, 16 }, r { 60, 0, 90, 16 };
    EXPECT_GT(count_colour(left, l, Black), 0);
    EXPECT_EQ(count_colour(left, r, Black), 0);
    EXPECT_GT(count_colour(centre, m, Black), 0);
    EXPECT_EQ(count_colour(centre, l, Black) + count_colour(centre, r, Black), 0);
    EXPECT_GT(count_colour(right, r, Black), 0);
    EXPECT_EQ(count_colour(right, l, Black), 0);
    SetWindowLong(left, GWL_STYLE, GetWindowLong(left, GWL_STYLE) | WS_DISABLED);
    // Changing the style bit through SetWindowLong does not repaint the control by itself, so it
    // is invalidated before the colours are counted again.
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
    EXPECT_EQ(pixel(frame, 19, 9), Black);
    EXPECT_EQ(pixel(frame, 5, 5), White) << "a frame leaves its inside alone";
    // A filled 20 x 10 rectangle has exactly 200 black pixels, so one left unpainted fails the
    // check.
    EXPECT_EQ(count_colour(rect, { 0, 0, 20, 10 }, Black), 200);
}

TEST_F(StaticTest, PressesFallThroughToTheParent)
{
    HWND frame = make("STATIC", "", SS_BLACKFRAME, 10, 10, 60, 40, 0xFFFF);
    click(at(frame, 20, 20));
    // ASSERT ends the test here if the count is wrong, so g_notes[0] is not read from an empty
    // list.
    ASSERT_EQ(g_notes.size(), 1u);
    EXPECT_EQ(g_notes[0].msg, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(SendMessage(frame, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(StaticTest, IconStaticTakesTheIconSize)
{
    // The size asked for is 5 x 5; the control must replace it with the system icon size.
    HWND icon = make("STATIC", "VQIcon", SS_ICON, 10, 10, 5, 5, 0xFFFF);
    RECT r;
    GetWindowRect(icon, &r);
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYICON));
}

TEST_F(Ctl3dTest, RegistrationCallsAnswerAsTheKitDoes)
{
    HINSTANCE inst = m_task->instance;
    // The order of these calls is the test: subclassing fails before registration and succeeds
    // after it, and a second unregister fails because the first has ended the registration.
    EXPECT_FALSE(Ctl3dAutoSubclass(inst)) << "a task must register first";
    EXPECT_TRUE(Ctl3dRegister(inst));
    EXPECT_TRUE(Ctl3dAutoSubclass(inst));
    EXPECT_TRUE(Ctl3dColorChange());
    EXPECT_TRUE(Ctl3dUnregister(inst));
    EXPECT_FALSE(Ctl3dUnregister(inst));
    EXPECT_TRUE(Ctl3dEnabled());
}

// A window of the dialog class, as the dialog manager makes them, with a text and an edit.
struct DialogWindow {
    HWND dlg, label, edit;
};

// Must run inside the host task, which make_dialog sees to. A test that makes two dialogs
// registers the class twice, and the result of RegisterClass is not looked at. The label and the
// edit are children of dlg, so destroying dlg destroys them too.
DialogWindow make_dialog_now(HINSTANCE inst)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = inst;
    wc.lpszClassName = "#32770";
    RegisterClass(&wc);
    HWND dlg = CreateWindow("#32770", "", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80, g_host, 0, inst, nullptr);
    HWND label = CreateWindow("STATIC", "Delay", WS_CHILD | WS_VISIBLE, 4, 4, 60, 16, dlg, 0xFFFF, inst, nullptr);
    HWND edit = CreateWindow("EDIT", "5", WS_CHILD | WS_VISIBLE | WS_BORDER, 4, 30, 60, 20, dlg, 120, inst, nullptr);
    return { dlg, label, edit };
}

DialogWindow make_dialog(HINSTANCE inst)
{
    DialogWindow d {};
    // The lambda fills d by reference, so it has to be done by the time in_host_task returns.
    in_host_task([&] { d = make_dialog_now(inst); });
    return d;
}

TEST_F(Ctl3dTest, RegisteredTasksDialogsTurnGreyWithSunkenEdits)
{
    DialogWindow plain = make_dialog(m_task->instance);
    // (100, 70) is clear of both children, which end at x = 64 and y = 50, so it shows the
    // dialog's own background. (58, 2) in the label is to the right of its short text.
    EXPECT_EQ(pixel(plain.dlg, 100, 70), White);
    EXPECT_EQ(pixel(plain.label, 58, 2), White);
    EXPECT_EQ(pixel(plain.edit, -1, -1), Black) << "a plain edit has a black border";
    DestroyWindow(plain.dlg);
    settle();

    // Both calls come before the second dialog is made, since it is at creation that the kit takes
    // a dialog over.
    Ctl3dRegister(m_task->instance);
    Ctl3dAutoSubclass(m_task->instance);
    DialogWindow grey = make_dialog(m_task->instance);
    EXPECT_EQ(pixel(grey.dlg, 100, 70), Face);
    EXPECT_EQ(pixel(grey.label, 58, 2), Face);
    EXPECT_EQ(pixel(grey.edit, 30, 10), White) << "edits stay white inside";
    // The sunken edge: shadow and highlight outside, black and face inside.
    EXPECT_EQ(pixel(grey.edit, -1, -1), Grey);
    // The edit is 60 x 20 with a one-pixel border, so its client area is 58 x 18. (58, 18) is
    // therefore the outer bottom right corner and (57, 17) the last pixel inside, just as (-1, -1)
    // and (0, 0) are at the top left.
    EXPECT_EQ(pixel(grey.edit, 58, 18), White);
    EXPECT_EQ(pixel(grey.edit, 0, 0), Black);
    EXPECT_EQ(pixel(grey.edit, 57, 17), Face);
    Ctl3dUnregister(m_task->instance);
}

TEST_F(Ctl3dTest, ColourChangeRepaintsWithTheNewFace)
{
    Ctl3dRegister(m_task->instance);
    Ctl3dAutoSubclass(m_task->instance);
    DialogWindow d = make_dialog(m_task->instance);
    ASSERT_EQ(pixel(d.dlg, 100, 70), Face);
    int index = COLOR_BTNFACE;
    COLORREF teal = RGB(0, 128, 128);
    SetSysColors(1, &index, &teal);
    // The kit is told after the system colour has changed, so that it takes up the new face
    // colour; settle then lets the repaint happen.
    Ctl3dColorChange();
    settle();
    EXPECT_EQ(pixel(d.dlg, 100, 70), RGB(0, 128, 128));
    // Setting the grey back restores the system colour for later tests and also checks that the
    // dialog follows a second change.
    COLORREF grey = RGB(192, 192, 192);
    SetSysColors(1, &index, &grey);
    Ctl3dColorChange();
    settle();
    EXPECT_EQ(pixel(d.dlg, 100, 70), Face);
    Ctl3dUnregister(m_task->instance);
}

}
}
