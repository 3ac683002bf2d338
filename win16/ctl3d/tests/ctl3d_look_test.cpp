// The 3-D kit: registration, automatic subclassing of a task's dialogs, the grey look and
// colour changes, seen through USER's controls.
#include "win16/user/controls/tests/controls_fixture.h"

namespace controls_test {
namespace {

using Ctl3dTest = Controls;

TEST_F(Ctl3dTest, RegistrationCallsAnswerAsTheKitDoes)
{
    HINSTANCE inst = m_task->instance;
    // Fails because Ctl3dAutoSubclass looks the instance up among the registered ones, so the
    // order of these calls matters.
    EXPECT_FALSE(Ctl3dAutoSubclass(inst)) << "a task must register first";
    EXPECT_TRUE(Ctl3dRegister(inst));
    EXPECT_TRUE(Ctl3dAutoSubclass(inst));
    EXPECT_TRUE(Ctl3dColorChange());
    // Unregistering also drops the brush that Ctl3dColorChange has just made, as no registered
    // instance is left.
    EXPECT_TRUE(Ctl3dUnregister(inst));
    EXPECT_FALSE(Ctl3dUnregister(inst));
    EXPECT_TRUE(Ctl3dEnabled());
}

// A window of the dialog class, as the dialog manager makes them, with a text and an edit.
struct DialogWindow {
    HWND dlg, label, edit;
};

DialogWindow make_dialog_now(HINSTANCE inst)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = inst;
    // The kit compares the class name with this string before it subclasses a dialog
    // automatically; under another name the window would stay plain.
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
    // The handles come back through the captured d, so the lambda must have run by the time
    // in_host_task returns.
    in_host_task([&] { d = make_dialog_now(inst); });
    return d;
}

TEST_F(Ctl3dTest, RegisteredTasksDialogsTurnGreyWithSunkenEdits)
{
    // Made before the task registers, so the kit leaves it alone and its pixels show the look
    // without the kit.
    DialogWindow plain = make_dialog(m_task->instance);
    EXPECT_EQ(pixel(plain.dlg, 100, 70), White);
    EXPECT_EQ(pixel(plain.label, 58, 2), White);
    EXPECT_EQ(pixel(plain.edit, -1, -1), Black) << "a plain edit has a black border";
    DestroyWindow(plain.dlg);
    settle();

    Ctl3dRegister(m_task->instance);
    Ctl3dAutoSubclass(m_task->instance);
    DialogWindow grey = make_dialog(m_task->instance);
    EXPECT_EQ(pixel(grey.dlg, 100, 70), Face);
    EXPECT_EQ(pixel(grey.label, 58, 2), Face);
    // The subclass hands CTLCOLOR_EDIT on to the dialog's previous procedure instead of answering
    // with the face brush.
    EXPECT_EQ(pixel(grey.edit, 30, 10), White) << "edits stay white inside";
    // The sunken edge: shadow and highlight outside, black and face inside.
    EXPECT_EQ(pixel(grey.edit, -1, -1), Grey);
    // Coordinates count from inside the one-pixel border: the 60 by 20 edit has its outer corners
    // at (-1, -1) and (58, 18), and its inner ones at (0, 0) and (57, 17).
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
    // The kit caches its brush, so it has to be told: it then makes a new one and invalidates its
    // dialogs. The painting itself waits for settle.
    Ctl3dColorChange();
    settle();
    EXPECT_EQ(pixel(d.dlg, 100, 70), RGB(0, 128, 128));
    // Restoring the colour tests a second change of brush and keeps teal from outliving the test.
    COLORREF grey = RGB(192, 192, 192);
    SetSysColors(1, &index, &grey);
    Ctl3dColorChange();
    settle();
    EXPECT_EQ(pixel(d.dlg, 100, 70), Face);
    Ctl3dUnregister(m_task->instance);
}

}
}
