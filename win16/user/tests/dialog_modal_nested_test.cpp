// A modal loop opened from a modeless dialog's procedure: DialogBox and MessageBox inside a
// task whose own loop runs IsDialogMessage for the modeless dialog.
#include "dialog_fixture.h"
#include "win16/user/controls/control.h"
#include "win16/user/input.h"

using namespace dialog_test;
using win16::user::run_until_settled;

namespace {

// Runs a task with a modeless dialog, opens a modal box from that dialog's own procedure, and
// checks that the form comes back as it was. Keys enter as input events: the task's loop hands
// them to IsDialogMessage, ENTER becomes a command, and form_proc then blocks inside DialogBox or
// MessageBox, whose inner loop serves the task until the box closes. The test and the task's
// windows share plain globals: g_inner picks the box, and the result, the enable counts and
// g_notes travel back the same way.
enum class Inner { DialogBox, MessageBox };

constexpr WORD FormEdit = 11;
constexpr WORD FormCheck = 12;

std::vector<Item> const FormItems = {
    { 5, 5, 60, 12, FormEdit, WS_VISIBLE | WS_TABSTOP, "TEDIT", "" },
    { 5, 20, 60, 12, FormCheck, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, "TCHECK", "Check" },
    { 5, 35, 30, 14, IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, "TPUSH", "Open" },
    { 40, 35, 30, 14, IDCANCEL, WS_VISIBLE | WS_TABSTOP, "TPUSH", "Close" },
};

// The same control id as the form's edit, so a lookup in the wrong dialog shows.
std::vector<Item> const AskItems = {
    { 5, 5, 60, 12, FormEdit, WS_VISIBLE | WS_TABSTOP, "TEDIT", "" },
    { 5, 20, 30, 14, IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, "TPUSH", "OK" },
    { 40, 20, 30, 14, IDCANCEL, WS_VISIBLE | WS_TABSTOP, "TPUSH", "Cancel" },
};

Inner g_inner;
HWND g_form;
HWND g_main;
HWND g_side;
int g_inner_result;
int g_form_disables;
int g_form_enables;

BOOL ask_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetDlgItemText(hwnd, FormEdit, "inner");
        return TRUE;
    case WM_COMMAND:
        // 42 is no button id, so the test can tell the value given to EndDialog from a plain
        // wParam.
        if (wParam == IDOK || wParam == IDCANCEL)
            EndDialog(hwnd, wParam == IDOK ? 42 : 0);
        return TRUE;
    }
    return FALSE;
}

BOOL form_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetDlgItemText(hwnd, FormEdit, "keep me");
        CheckDlgButton(hwnd, FormCheck, 1);
        return TRUE;
    case WM_ENABLE:
        // A modal box disables its owner on opening and enables it on closing, so one round trip
        // adds one to each counter. FALSE leaves the message to the default handling.
        ++(wParam ? g_form_enables : g_form_disables);
        return FALSE;
    case WM_COMMAND:
        if (wParam == IDOK) {
            // Noted before the call that blocks; "returned" follows once the box is closed, so
            // whatever the inner loop ran stands between the two.
            g_notes.push_back("open");
            HINSTANCE instance = GetWindowWord(hwnd, GWW_HINSTANCE);
            g_inner_result = g_inner == Inner::DialogBox
                ? DialogBox(instance, "Ask", hwnd, ask_proc)
                : MessageBox(hwnd, "Go on?", "Question", MB_YESNO | MB_ICONQUESTION);
            g_notes.push_back("returned " + std::to_string(g_inner_result));
        } else if (wParam == IDCANCEL) {
            g_notes.push_back("form cancel");
            DestroyWindow(hwnd);
            // Cleared at once, so the loop in form_main stops passing the destroyed window to
            // IsDialogMessage; the quit message then ends that loop.
            g_form = 0;
            PostQuitMessage(0);
        }
        return TRUE;
    }
    return FALSE;
}

LRESULT side_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_USER)
        g_notes.push_back("side posted " + std::to_string(wParam));
    if (msg == WM_TIMER)
        g_notes.push_back("side timer");
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

int form_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "FormMain");
    register_tracing_class(hInstance, "FormSide", side_proc);
    g_main = CreateWindow(
        "FormMain", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0, 0, hInstance, nullptr);
    // Has neither owner nor parent, so disabling the form does not touch it, and it can show that
    // messages still flow while the box is open.
    g_side = CreateWindow("FormSide", "side", WS_POPUP, 0, 0, 10, 10, 0, 0, hInstance, nullptr);
    g_form = CreateDialog(hInstance, "Form", g_main, form_proc);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        // A message the dialog takes has been dealt with already; dispatching it again would
        // deliver it twice.
        if (g_form && IsDialogMessage(g_form, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}

void tap(UINT vk)
{
    win16::user::key_event(vk, true);
    win16::user::key_event(vk, false);
    // Lets the task work through both key events before the test looks at the result.
    run_until_settled();
}

class DialogModalNested : public DialogSession {
protected:
    void SetUp() override
    {
        DialogSession::SetUp();
        // MessageBox builds its buttons from the system's own classes, not from the fixture's.
        win16::user::register_system_controls();
        g_form = g_main = g_side = 0;
        // A value that neither row expects, so a box that did not return would show.
        g_inner_result = -100;
        use_templates({ { "Ask", WS_POPUP | WS_CAPTION, 10, 10, 100, 50, "Ask", AskItems },
            { "Form", WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 20, 100, 60, "Form", FormItems } });
    }
};

TEST_F(DialogModalNested, ModalLoopFromAModelessDialogLeavesItIntactAndTheTaskRunning)
{
    // TAB moves the focus inside the modal dialog and ENTER presses what it lands on; in
    // the outer dialog the same keys would reach "Close" and open the box again.
    struct Row {
        Inner inner;
        char const* caption;
        int result;
    } const rows[] = {
        { Inner::DialogBox, "Ask", 42 },
        { Inner::MessageBox, "Question", IDNO },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.caption);
        g_notes.clear();
        g_inner = r.inner;
        g_form_disables = g_form_enables = 0;
        start("NESTED", form_main);
        run_until_settled();
        ASSERT_NE(g_form, 0);
        ASSERT_EQ(GetDlgCtrlID(GetFocus()), FormEdit);
        tap(VK_TAB);
        ASSERT_EQ(GetDlgCtrlID(GetFocus()), FormCheck);

        // ENTER on the check box goes to the default button, which opens the modal box.
        tap(VK_RETURN);
        EXPECT_EQ(g_notes, (std::vector<std::string> { "open" }));
        HWND inner = GetActiveWindow();
        char caption[32] = "";
        GetWindowText(inner, caption, sizeof caption);
        ASSERT_STREQ(caption, r.caption);
        EXPECT_TRUE(IsWindowVisible(inner));
        EXPECT_TRUE(IsChild(inner, GetFocus()));
        EXPECT_FALSE(IsWindowEnabled(g_form));
        EXPECT_EQ(g_form_disables, 1);
        // The box disables its direct owner, the form; the form's own owner stays enabled.
        EXPECT_TRUE(IsWindowEnabled(g_main));
        EXPECT_TRUE(IsWindowVisible(g_form));

        // The modal loop dispatches what the task's other windows get.
        PostMessage(g_side, WM_USER, 7, 0);
        SetTimer(g_side, 1, 100, nullptr);
        // 150 ms covers one 100 ms period and not a second, so a single timer note is expected.
        win16::user::advance(150);
        // Stopped here, or further timer notes could follow and upset the checks on the last note
        // below.
        KillTimer(g_side, 1);
        run_until_settled();
        EXPECT_EQ(g_notes, (std::vector<std::string> { "open", "side posted 7", "side timer" }));

        // In "Ask" this goes from the edit to OK, which ends the dialog with 42; in the message
        // box it goes from Yes to No, giving IDNO.
        tap(VK_TAB);
        EXPECT_TRUE(IsChild(inner, GetFocus()));
        tap(VK_RETURN);
        EXPECT_EQ(g_inner_result, r.result);
        EXPECT_FALSE(IsWindow(inner));
        EXPECT_EQ(g_notes.back(), "returned " + std::to_string(r.result));

        // The modeless dialog is as it was: enabled again, active, its texts, its check and
        // the control that had the focus.
        ASSERT_TRUE(IsWindow(g_form));
        EXPECT_TRUE(IsWindowEnabled(g_form));
        EXPECT_EQ(g_form_enables, 1);
        EXPECT_EQ(GetActiveWindow(), g_form);
        char text[32] = "";
        GetDlgItemText(g_form, FormEdit, text, sizeof text);
        EXPECT_STREQ(text, "keep me");
        EXPECT_EQ(IsDlgButtonChecked(g_form, FormCheck), 1u);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), FormCheck);

        // The outer loop's dialog keys work again.
        tap(VK_ESCAPE);
        EXPECT_EQ(g_notes.back(), "form cancel");
        EXPECT_EQ(g_form, 0);
        // Ends the task so that the next row can start a new one under the same name.
        win16::user::end_all_tasks();
    }
}

}
