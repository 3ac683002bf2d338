// The install dialog: the source directory and the Windows edition, chosen before anything
// is copied. It acts only on its own controls, so Esc (IDCANCEL) does nothing.
#include "install/install.h"

#include "common/center_window.h"
#include "common/paint_title.h"
#include "messages_texts.h"

namespace install {

void NormalizeSourceDir(LPSTR lpszDir)
{
    int nLength;

    nLength = lstrlen(lpszDir);
    while (nLength > 0 && lpszDir[nLength - 1] == ' ')
        lpszDir[--nLength] = 0;
    AnsiUpper(lpszDir);
}

static void InitInstallDialog(HWND hDlg)
{
    char szCurrent[PATH_FIELD_SIZE];

    // Where the installer was started from is the likeliest source; when the drive cannot
    // tell, the last value stays.
    if (_getdcwd(0, szCurrent, sizeof(szCurrent)))
        lstrcpy(SourceDir, szCurrent);
    CenterWindow(hDlg);
    CheckRadioButton(hDlg, IDC_TYPE_FIRST, IDC_TYPE_LAST, IDC_TYPE_FIRST);
    SetDlgItemText(hDlg, IDC_SOURCE_DIR, SourceDir);
    SetFocus(GetDlgItem(hDlg, IDC_SOURCE_DIR));
}

BOOL DLGWNDPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        InitInstallDialog(hDlg);
        return FALSE;
    case WM_PAINT:
        PaintTitle(hDlg, hTitleFont, InCaption);
        return TRUE;
    case WM_LBUTTONDOWN:
        // A press anywhere on the background drags the caption-less dialog.
        return static_cast<BOOL>(DefWindowProc(hDlg, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam));
    case WM_COMMAND:
        if (wParam >= IDC_TYPE_FIRST && wParam <= IDC_TYPE_LAST) {
            WindowsType = static_cast<short>(wParam - IDC_TYPE_FIRST);
            CheckRadioButton(hDlg, IDC_TYPE_FIRST, IDC_TYPE_LAST, wParam);
            return TRUE;
        }
        if (wParam == IDC_OK) {
            GetDlgItemText(hDlg, IDC_SOURCE_DIR, SourceDir, SOURCE_ENTRY_SIZE);
            NormalizeSourceDir(SourceDir);
            PostMessage(hMainWnd, WM_COMMAND, INSTALL_SOURCE_CHOSEN, 0);
            DestroyWindow(hDlg);
            CurrentDialog = 0;
            return TRUE;
        }
        if (wParam == IDC_CANCEL) {
            PostMessage(hMainWnd, WM_COMMAND, INSTALL_EXIT, 0);
            DestroyWindow(hDlg);
            CurrentDialog = 0;
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

}
