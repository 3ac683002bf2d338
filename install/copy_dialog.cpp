// The copy dialog: the file being copied, where it goes, the progress bar, and Cancel, which
// asks before it abandons the copy.
#include "install/install.h"

#include "common/center_window.h"
#include "common/paint_title.h"
#include "messages_texts.h"

namespace install {

int ConfirmAbort(HWND hOwner)
{
    return MessageBox(hOwner, LangText(InConfirmAbort, InConfirmAbortC), InstallCaption(), MB_YESNO | MB_ICONQUESTION)
        == IDYES;
}

// Copies the paths of the entry at the shared index CopyCurrent into the dialog; it runs when
// INSTALL_SHOW_FILE arrives as a command.
static void ShowCurrentFile(HWND hDlg)
{
    // CopyLast is inclusive: with CopyLast 4, entry 4 is shown, while 5 or -1 leaves the previous
    // text standing.
    if (CopyCurrent < 0 || CopyCurrent > CopyLast)
        return;
    SetDlgItemText(hDlg, IDC_COPY_SOURCE, InstallCopyList[CopyCurrent].SourcePath);
    SetDlgItemText(hDlg, IDC_COPY_TARGET, InstallCopyList[CopyCurrent].TargetPath);
}

static BOOL DrawProgress(LPARAM lParam)
{
    LPDRAWITEMSTRUCT lpDis;
    RECT rcItem;

    lpDis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
    // Focus and selection changes alone need no repaint, so only a request for the entire control
    // draws the bar.
    if (lpDis->itemAction != ODA_DRAWENTIRE)
        return FALSE;
    rcItem.left = lpDis->rcItem.left;
    rcItem.top = lpDis->rcItem.top;
    rcItem.right = lpDis->rcItem.right;
    rcItem.bottom = lpDis->rcItem.bottom;
    PaintProgress(lpDis->hDC, &rcItem);
    return TRUE;
}

BOOL COPYWNDPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        CenterWindow(hDlg);
        hProgressCtl = GetDlgItem(hDlg, IDC_PROGRESS);
        SetFocus(GetDlgItem(hDlg, IDC_CANCEL));
        // FALSE keeps the focus just set on Cancel; TRUE would let the dialog manager choose the
        // control.
        return FALSE;
    case WM_PAINT:
        // The painted title is English in both languages.
        PaintTitle(hDlg, hTitleFont, InCaption);
        return TRUE;
    case WM_DRAWITEM:
        return DrawProgress(lParam);
    case WM_LBUTTONDOWN:
        // SC_MOVE | HTCAPTION is 0xF012, which starts a mouse move, so the dialog can be dragged
        // by its client area.
        return static_cast<BOOL>(DefWindowProc(hDlg, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam));
    case WM_COMMAND:
        if (wParam == INSTALL_SHOW_FILE) {
            ShowCurrentFile(hDlg);
            return TRUE;
        }
        if (wParam == IDC_CANCEL) {
            if (ConfirmAbort(hDlg)) {
                // Posting returns at once, so the dialog is destroyed before the queued exit
                // command is dispatched.
                PostMessage(hMainWnd, WM_COMMAND, INSTALL_EXIT, 0);
                DestroyWindow(hDlg);
                CurrentDialog = 0;
            }
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

}
