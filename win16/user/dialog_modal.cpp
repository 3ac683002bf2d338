// Modal dialogs: DialogBox with its own message loop (the owner disabled meanwhile,
// WM_ENTERIDLE while it waits) and EndDialog.
#include "win16/user/dialog.h"
#include "win16/user/window.h"

namespace win16::user {

// DialogBox and DialogBoxParam create the dialog from its template, then pump messages here until
// the dialog's record, looked up by handle with find_dialog, is gone or marked ended. EndDialog
// stores the result in that record, enables the owner and hides the window; the loop then returns
// the result and destroys the window. Messages handled along the way may end or destroy the
// dialog, so the record is looked up again after them.
int run_modal_loop(HWND hwnd, WPARAM idle_kind)
{
    auto* d = find_dialog(hwnd);
    if (!d)
        return -1;
    HWND owner = GetParent(hwnd);
    bool shown = false;
    bool idle_messages = !(GetWindowLong(hwnd, GWL_STYLE) & DS_NOIDLEMSG);
    MSG msg;
    for (;;) {
        d = find_dialog(hwnd);
        if (!d || d->ended)
            break;
        if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) {
            // The dialog appears the first time the queue runs dry, so what WM_INITDIALOG
            // set up is painted once.
            if (!shown) {
                shown = true;
                ShowWindow(hwnd, SW_SHOWNORMAL);
                continue;
            }
            if (owner && idle_messages && IsWindow(owner))
                SendMessage(owner, WM_ENTERIDLE, idle_kind, hwnd);
            // The owner's WM_ENTERIDLE handler may have ended or destroyed the dialog; without
            // this second look GetMessage could wait on behalf of a dialog that is gone.
            d = find_dialog(hwnd);
            if (!d || d->ended)
                break;
            if (!GetMessage(&msg, 0, 0, 0)) {
                // WM_QUIT ends the dialog and goes on to the loop outside.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
        } else if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Timer messages can keep the queue from running dry, so the first one shows the dialog
        // too.
        if (!shown && msg.message == WM_TIMER) {
            shown = true;
            ShowWindow(hwnd, SW_SHOWNORMAL);
        }
        if (!IsWindow(hwnd))
            break;
        if (!IsDialogMessage(hwnd, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    d = find_dialog(hwnd);
    int result = d ? d->result : 0;
    // EndDialog clears disabled_owner, so this serves the other ways out, such as WM_QUIT. The
    // owner is enabled before the dialog is destroyed, because a disabled window cannot take over
    // the activation.
    if (d && d->disabled_owner) {
        EnableWindow(d->disabled_owner, TRUE);
        d->disabled_owner = 0;
    }
    if (IsWindow(hwnd))
        DestroyWindow(hwnd);
    if (owner && IsWindow(owner) && !GetActiveWindow())
        SetActiveWindow(owner);
    return result;
}

}

using namespace win16::user;

int DialogBox(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc)
{
    return DialogBoxParam(hInstance, lpTemplateName, hWndParent, lpDialogFunc, 0);
}

int DialogBoxParam(
    HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc, LPARAM lParamInit)
{
    auto tmpl = win16::load_dialog_template(hInstance, lpTemplateName);
    if (!tmpl)
        return -1;
    HWND hwnd = create_dialog(*tmpl, hInstance, hWndParent, lpDialogFunc, lParamInit, true);
    if (!hwnd)
        return -1;
    return run_modal_loop(hwnd, MSGF_DIALOGBOX);
}

void EndDialog(HWND hDlg, int nResult)
{
    auto* d = find_dialog(hDlg);
    if (!d)
        return;
    d->result = nResult;
    d->ended = true;
    HWND owner = d->disabled_owner;
    if (owner) {
        // Cleared before EnableWindow sends its messages, so the loop does not enable the owner a
        // second time.
        d->disabled_owner = 0;
        EnableWindow(owner, TRUE);
    }
    if (GetActiveWindow() == hDlg && GetParent(hDlg))
        SetActiveWindow(GetParent(hDlg));
    ShowWindow(hDlg, SW_HIDE);
    // Wakes the loop when EndDialog comes from outside it.
    PostMessage(hDlg, WM_NULL, 0, 0);
}
