// DialogBox in a task: its loop, the disabled owner, WM_ENTERIDLE, EndDialog values, the
// WM_INITDIALOG focus rule, and a modal dialog opened from a modeless dialog's command.
#include "dialog_fixture.h"
#include "win16/user/input.h"

using namespace dialog_test;
using win16::user::run_until_settled;

namespace {

// Runs dialogs inside started tasks and checks what they leave behind in globals. Window and
// dialog procedures append to g_notes, the task mains store what DialogBox returned, and the test
// body reads both once run_until_settled comes back. Keys are only queued by tap and reach a
// dialog through its own task's loop, so a step is queue, settle, check. Both templates are built
// from AskItems, whose first tab stop is the edit control 11.
std::vector<Item> const AskItems = {
    { 5, 5, 60, 12, 11, WS_VISIBLE | WS_TABSTOP, "TEDIT", "" },
    { 5, 20, 30, 14, IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, "TPUSH", "OK" },
    { 40, 20, 30, 14, IDCANCEL, WS_VISIBLE | WS_TABSTOP, "TPUSH", "Cancel" },
};

int g_result;
LPARAM g_end_in_init;

LRESULT owner_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // wParam 0 is the code for a dialog box, and the low word of lParam carries the dialog's
    // handle, so a live modal dialog gives "idle 0 dlg".
    if (msg == WM_ENTERIDLE)
        g_notes.push_back(
            "idle " + std::to_string(wParam) + (IsWindow(LOWORD(static_cast<DWORD>(lParam))) ? " dlg" : ""));
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

BOOL ask_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        // Passes the creation parameter back as the result, which lets a test pick the value
        // DialogBoxParam has to return.
        if (g_end_in_init)
            EndDialog(hwnd, static_cast<int>(lParam));
        return TRUE;
    case WM_SHOWWINDOW:
        // Hiding also sends this message, with wParam 0. Noting only the showing lets an empty
        // g_notes prove that the dialog was never put on screen.
        if (wParam)
            g_notes.push_back("shown");
        return FALSE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL)
            EndDialog(hwnd, wParam == IDOK ? 42 : 0);
        return TRUE;
    }
    return FALSE;
}

int ask_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Owner", owner_proc);
    HWND owner
        = CreateWindow("Owner", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, 0, 0, hInstance, nullptr);
    // Does not return before EndDialog, so g_result keeps its old value while the dialog is up,
    // and the owner's state below is the one left after closing.
    g_result = DialogBoxParam(hInstance, "Ask", owner, ask_proc, 1234);
    g_notes.push_back(std::string("owner ") + (IsWindowEnabled(owner) ? "enabled" : "disabled"));
    return 0;
}

class DialogModal : public DialogSession {
protected:
    void SetUp() override
    {
        DialogSession::SetUp();
        // No path through ask_proc used here yields -100, so it means that DialogBoxParam has not
        // returned yet.
        g_result = -100;
        g_end_in_init = 0;
        // "Ask" lacks WS_VISIBLE, so showing it is left to DialogBox; "Outer" has the style and
        // appears as soon as it is created.
        use_templates({ { "Ask", WS_POPUP | WS_CAPTION, 10, 10, 100, 50, "Ask", AskItems },
            { "Outer", WS_POPUP | WS_VISIBLE, 0, 0, 100, 50, "", AskItems } });
    }
    static void tap(UINT vk)
    {
        win16::user::key_event(vk, true);
        win16::user::key_event(vk, false);
        run_until_settled();
    }
};

TEST_F(DialogModal, DialogBoxDisablesTheOwnerAndReturnsTheEndDialogValue)
{
    start("ASK", ask_main);
    EXPECT_EQ(run_until_settled().outcome, win16::user::RunOutcome::Settled);
    HWND dlg = FindWindow("#32770", "Ask");
    ASSERT_NE(dlg, 0);
    EXPECT_TRUE(IsWindowVisible(dlg));
    EXPECT_FALSE(IsWindowEnabled(FindWindow("Owner", nullptr)));
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 11);
    ASSERT_FALSE(g_notes.empty());
    EXPECT_EQ(g_notes.front(), "shown");
    EXPECT_EQ(g_notes.back(), "idle 0 dlg");
    EXPECT_EQ(g_result, -100);

    tap(VK_RETURN);
    EXPECT_EQ(g_result, 42);
    EXPECT_EQ(g_notes.back(), "owner enabled");
    EXPECT_FALSE(IsWindow(dlg));
}

TEST_F(DialogModal, EndDialogInsideInitDialogReturnsWithoutShowing)
{
    // Each value differs from the one before it (-100, 0, 2, -5, 32767), so a result left over
    // from the previous round cannot pass.
    for (int value : { 0, 2, -5, 32767 }) {
        SCOPED_TRACE(value);
        g_notes.clear();
        g_end_in_init = 1;
        win16::kernel::register_module({ .name = "ENDINIT",
            .win_main = [](HINSTANCE h, HINSTANCE, LPSTR cmd, int) {
                // The lambda must be captureless to serve as win_main, so the value travels as the
                // command line: "-5" becomes lParam -5, goes to EndDialog and comes back in
                // g_result. With no owner there are no idle notes either.
                g_result = DialogBoxParam(h, "Ask", 0, ask_proc, std::atoi(cmd));
                return 0;
            } });
        win16::kernel::start_task(
            *win16::kernel::find_module("ENDINIT"), std::to_string(value).c_str(), SW_SHOW);
        run_until_settled();
        EXPECT_EQ(g_result, value);
        EXPECT_TRUE(g_notes.empty());
        win16::user::end_all_tasks();
    }
}

HWND g_outer;
int g_inner_result;
bool g_outer_enabled_inside;

BOOL outer_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_COMMAND && wParam == IDOK) {
        // The inner loop runs inside this command handler, so the outer dialog's message is still
        // being handled until the inner dialog ends.
        g_inner_result = DialogBox(GetWindowWord(hwnd, GWW_HINSTANCE), "Ask", hwnd, ask_proc);
        DestroyWindow(hwnd);
        // Cleared before control returns to modeless_main, whose loop then stops offering messages
        // to a destroyed dialog and goes on to fetch the quit message.
        g_outer = 0;
        PostQuitMessage(0);
        return TRUE;
    }
    // Records the disabling as the dialog itself is told of it, separately from the
    // IsWindowEnabled check in the test.
    if (msg == WM_ENABLE && !wParam)
        g_outer_enabled_inside = false;
    return msg == WM_INITDIALOG;
}

int modeless_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    g_outer = CreateDialog(hInstance, "Outer", 0, outer_proc);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        if (g_outer && IsDialogMessage(g_outer, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}

TEST_F(DialogModal, ModalLoopRunsInsideAModelessDialogsTask)
{
    g_inner_result = -100;
    g_outer_enabled_inside = true;
    start("MODELESS", modeless_main);
    run_until_settled();
    ASSERT_NE(g_outer, 0);
    ASSERT_EQ(GetDlgCtrlID(GetFocus()), 11);
    // Enter in the edit control presses the default button OK, and that command opens the inner
    // dialog. Escape later acts as Cancel there, so the inner result is 0.
    tap(VK_RETURN);
    HWND inner = FindWindow("#32770", "Ask");
    ASSERT_NE(inner, 0);
    EXPECT_TRUE(IsChild(inner, GetFocus()));
    EXPECT_FALSE(IsWindowEnabled(g_outer));
    EXPECT_FALSE(g_outer_enabled_inside);
    tap(VK_ESCAPE);
    EXPECT_EQ(g_inner_result, 0);
    EXPECT_EQ(g_outer, 0);
    EXPECT_TRUE(win16::kernel::tasks().empty()
        || win16::kernel::tasks().front()->state == win16::kernel::TaskState::Ended);
}

BOOL focus_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_INITDIALOG)
        return FALSE;
    g_notes.push_back("init " + std::to_string(GetDlgCtrlID(wParam)) + " " + std::to_string(lParam));
    // Moves the focus to Cancel before answering. TRUE makes the dialog manager set it to the
    // control named in wParam, here 11; FALSE leaves it on Cancel.
    SetFocus(GetDlgItem(hwnd, IDCANCEL));
    return lParam == 1;
}

TEST_F(DialogModal, InitDialogNamesTheFirstTabStopAndItsAnswerDecidesTheFocus)
{
    struct Row {
        LPARAM answer;
        int focus;
    } rows[] = { { 1, 11 }, { 0, IDCANCEL } };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.answer);
        g_notes.clear();
        HWND dlg = CreateDialogParam(1, "Outer", 0, focus_proc, r.answer);
        ASSERT_NE(dlg, 0);
        EXPECT_EQ(g_notes, (std::vector<std::string> { "init 11 " + std::to_string(r.answer) }));
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), r.focus);
        DestroyWindow(dlg);
    }
}

}
