// The hidden main window of a setup run: it receives the run's commands, owns its message
// boxes and carries the run from the mode dialog to the restart of Windows.
#include "vqmode/vqmode.h"

#include "messages_texts.h"
#include "s3/ddc_lines.h"
#include "s3/refresh_reapply.h"

namespace vqmode {

static void ShowModeDialog(HWND hWnd)
{
    LPCSTR lpszTemplate;
    int fDdc;

    fDdc = IsDdc2Present();
    if (WindowsType == WINTYPE_CHINESE)
        lpszTemplate = fDdc ? "CModeVQDlg2" : "CModeVQDlg1";
    else
        lpszTemplate = fDdc ? "ModeVQDlg2" : "ModeVQDlg1";
    hModeDlg = CreateDialog(hAppInstance, lpszTemplate, hWnd,
        reinterpret_cast<DLGPROC>(reinterpret_cast<void (*)()>(lpfnDlgProc)));
    // Without its dialog the run could only idle invisibly; it ends with the failure message.
    if (!hModeDlg)
        PostMessage(hWnd, WM_COMMAND, CMD_SETUPFAILED, 0);
}

static void RestartWindows(HWND hWnd)
{
    WritePrivateProfileString(nullptr, nullptr, nullptr, "SYSTEM.INI");
    // ExitWindows comes back only when an application refused; there is no other way out.
    for (;;) {
        ExitWindows(EW_RESTARTWINDOWS, 0);
        MessageBox(hWnd, LangText(VqEndApplications, VqEndApplicationsC), SetupCaption(),
            MB_OK | MB_ICONINFORMATION);
    }
}

static void OnCommand(HWND hWnd, WPARAM wCommand)
{
    switch (wCommand) {
    case CMD_SHOWDIALOG:
        ShowModeDialog(hWnd);
        break;
    case CMD_STARTCOPY:
        if (BuildCopyList())
            CopyActive = 1;
        else
            PostMessage(hWnd, WM_COMMAND, CMD_SETUPFAILED, 0);
        break;
    case CMD_COPYDONE:
        if (!WriteModeConfiguration())
            PostMessage(hWnd, WM_COMMAND, CMD_SETUPFAILED, 0);
        else if (AskRestart(hWnd) == 1)
            RestartWindows(hWnd);
        else
            PostMessage(hWnd, WM_COMMAND, CMD_EXIT, 0);
        break;
    case CMD_EXIT:
        DestroyWindow(hWnd);
        break;
    case CMD_SETUPFAILED:
        MessageBox(hWnd, LangText(VqSetupFailed, VqSetupFailedC), SetupCaption(), MB_OK | MB_ICONSTOP);
        DestroyWindow(hWnd);
        break;
    case CMD_ACTIVATE:
        if (hModeDlg)
            BringWindowToTop(hModeDlg);
        break;
    }
}

LRESULT MAINWNDPROC(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        hMainWnd = hWnd;
        SetErrorMode(SEM_FAILCRITICALERRORS);
        GetSystemDirectory(szSystemDir, sizeof(szSystemDir));
        hTitleFont = CreateFont(24, 0, 0, 0, 700, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
            CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, "Times New Roman");
        lpfnDlgProc = MakeProcInstance(
            reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(DLGWNDPROC)), hAppInstance);
        PostMessage(hWnd, WM_COMMAND, CMD_SHOWDIALOG, 0);
        return 0;
    case WM_DESTROY:
        FreeProcInstance(lpfnDlgProc);
        DeleteObject(hTitleFont);
        PostQuitMessage(0);
        return 0;
    case WM_SYSCOLORCHANGE:
        Ctl3dColorChange();
        return 0;
    case WM_COMMAND:
        OnCommand(hWnd, wParam);
        return 0;
    }
    return DefWindowProc(hWnd, msg, wParam, lParam);
}

}
