// The hidden main window: it receives the run's commands, owns the flow's message boxes and
// opens the install dialog, then the copy dialog.
#include "install/install.h"

namespace install {

// Drives the installation as a chain of posted commands. Creation posts the one that opens the
// install dialog; a chosen source leads to StartCopy, which sets CopyActive so that idle passes
// copy the files. The copy-done command then starts the Program Manager exchange, whose answers
// arrive as WM_DDE_ACK. INSTALL_EXIT destroys the window, which releases the font and procedure
// instances and ends the message loop.
static DLGPROC AsDlgProc(FARPROC lpfn)
{
    return reinterpret_cast<DLGPROC>(reinterpret_cast<void (*)()>(lpfn));
}

static FARPROC AsFarProc(DLGPROC lpfn) { return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(lpfn)); }

static void StartCopy(HWND hWnd)
{
    LPCSTR lpszTemplate;

    lpszTemplate = WindowsType == WINTYPE_CHINESE ? "CCOPYDLG" : "COPYDLG";
    // The dialog opens before the list is built, so that the list's messages stand over it.
    CurrentDialog = CreateDialog(hAppInstance, lpszTemplate, hWnd, AsDlgProc(lpfnCopyProc));
    // CopyActive is set only once the whole list stands, because idle passes copy from it until
    // CopyCurrent passes CopyLast. BuildInstallList has shown its own error box when it returns 0.
    if (BuildInstallList())
        CopyActive = 1;
    else
        PostMessage(hWnd, WM_COMMAND, INSTALL_EXIT, 0);
}

static void OnCommand(HWND hWnd, WPARAM wCommand)
{
    switch (wCommand) {
    case INSTALL_EXIT:
        DestroyWindow(hWnd);
        break;
    // The install dialog posts this command and then clears CurrentDialog. Since a post waits for
    // the message loop, that clearing cannot wipe out the copy dialog's handle stored by
    // StartCopy.
    case INSTALL_SOURCE_CHOSEN:
        PostMessage(hWnd, WM_COMMAND, INSTALL_START_COPY, 0);
        break;
    case INSTALL_COPY_DONE:
        InstallCopyDone();
        break;
    case INSTALL_SHOW_DIALOG:
        CurrentDialog = CreateDialog(hAppInstance, "InstallDlg", hWnd, AsDlgProc(lpfnDlgProc));
        break;
    case INSTALL_START_COPY:
        StartCopy(hWnd);
        break;
    case INSTALL_ACTIVATE:
        if (CurrentDialog)
            BringWindowToTop(CurrentDialog);
        break;
    }
}

LRESULT MAINWNDPROC(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        hMainWnd = hWnd;
        // With this mode an empty drive makes the file call fail back to the installer instead of
        // raising the system's own retry box.
        SetErrorMode(SEM_FAILCRITICALERRORS);
        GetWindowsDirectory(szWindowsDir, sizeof(szWindowsDir));
        GetSystemDirectory(szSystemDir, sizeof(szSystemDir));
        hTitleFont = CreateFont(24, 0, 0, 0, 700, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
            PROOF_QUALITY, DEFAULT_PITCH, "Times New Roman");
        lpfnDlgProc = MakeProcInstance(AsFarProc(DLGWNDPROC), hAppInstance);
        lpfnCopyProc = MakeProcInstance(AsFarProc(COPYWNDPROC), hAppInstance);
        PostMessage(hWnd, WM_COMMAND, INSTALL_SHOW_DIALOG, 0);
        return 0;
    case WM_DESTROY:
        if (lpfnDlgProc)
            FreeProcInstance(lpfnDlgProc);
        if (lpfnCopyProc)
            FreeProcInstance(lpfnCopyProc);
        DeleteObject(hTitleFont);
        PostQuitMessage(0);
        return 0;
    case WM_SYSCOLORCHANGE:
        Ctl3dColorChange();
        return 0;
    case WM_COMMAND:
        OnCommand(hWnd, wParam);
        return 0;
    case WM_DDE_ACK:
        OnDdeAck(wParam, lParam);
        return 0;
    }
    return DefWindowProc(hWnd, msg, wParam, lParam);
}

}
