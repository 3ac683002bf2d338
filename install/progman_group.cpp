// What follows the last file: the utilities' Program Manager group made through DDE, the
// settings the mode utility and the power saver read, and the end of the installation once
// Program Manager has acknowledged the group command.
#include "install/install.h"

#include "common/common.h"
#include "messages_texts.h"
#include "progman_group_texts.h"

namespace install {

static const char szSystemIni[] = "system.ini";

// The display keys a previous setup may have left; the mode utility starts afresh without
// them. Deleted in this order.
struct INIKEY {
    LPCSTR lpszSection;
    LPCSTR lpszKey;
};

static const INIKEY FinishDeletions[] = {
    { "drivers", "DCI" },
    { "DISPLAY", "desktop_x" },
    { "DISPLAY", "desktop_y" },
    { "DISPLAY", "CR41" },
    { "DISPLAY", "CR52" },
    { "DISPLAY", "CR5B" },
};

void ConnectProgramManager(void)
{
    ATOM aApplication;
    ATOM aTopic;

    DdeInitiating = 1;
    aApplication = GlobalAddAtom("PROGMAN");
    aTopic = GlobalAddAtom("PROGMAN");
    // Every server answers inside this send; the last one to answer is kept.
    SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, hMainWnd, MAKELPARAM(aApplication, aTopic));
    GlobalDeleteAtom(aApplication);
    GlobalDeleteAtom(aTopic);
}

int SendProgramManagerCommand(LPCSTR lpszCommand)
{
    HGLOBAL hBlock;
    LPSTR lpBlock;

    DdeInitiating = 0;
    hBlock = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, static_cast<DWORD>(lstrlen(lpszCommand) + 1));
    if (!hBlock)
        return 0;
    lpBlock = static_cast<LPSTR>(GlobalLock(hBlock));
    if (!lpBlock) {
        GlobalFree(hBlock);
        return 0;
    }
    lstrcpy(lpBlock, lpszCommand);
    GlobalUnlock(hBlock);
    if (!PostMessage(ProgmanWindow, WM_DDE_EXECUTE, hMainWnd, MAKELPARAM(0, hBlock))) {
        GlobalFree(hBlock);
        return 0;
    }
    return 1;
}

int CreateProgramGroup(LPCSTR lpszDirectory)
{
    char szCommand[DDE_COMMAND_SIZE];

    ConnectProgramManager();
    if (!ProgmanWindow)
        return 0;
    OpenIcon(ProgmanWindow);
    wsprintf(szCommand, LangText(InGroupCommand, InGroupCommandC), lpszDirectory, lpszDirectory);
    return SendProgramManagerCommand(szCommand);
}

void InstallCopyDone(void)
{
    CreateProgramGroup(szSystemDir);
    // Written whether or not a Program Manager answered; the results are not checked.
    WritePrivateProfileString("DISPLAY", "default-aperture", nullptr, szSystemIni);
    WriteProfileInt("Dimwell", "language", WindowsType, "WIN.INI");
    WriteProfileInt("VQ472A.DRV", "WindowsType", WindowsType, szSystemIni);
    WriteProfileInt("VQ472A.DRV", "ResolutionID", 101, szSystemIni);
    WriteProfileInt("VQ472A.DRV", "ColorsID", 111, szSystemIni);
    WriteProfileInt("VQ472A.DRV", "FontID", 121, szSystemIni);
}

void OnDdeAck(WPARAM wParam, LPARAM lParam)
{
    if (DdeInitiating) {
        ProgmanWindow = static_cast<HWND>(wParam);
        // The answer's atoms were added by the server for us; nothing else of it is used.
        GlobalDeleteAtom(LOWORD(static_cast<DWORD>(lParam)));
        GlobalDeleteAtom(HIWORD(static_cast<DWORD>(lParam)));
        return;
    }
    // The command block comes back with the acknowledgement, and the client frees it.
    if (HIWORD(static_cast<DWORD>(lParam)))
        GlobalFree(HIWORD(static_cast<DWORD>(lParam)));
    FinishInstall();
}

void FinishInstall(void)
{
    unsigned i;

    if (CurrentDialog) {
        DestroyWindow(CurrentDialog);
        CurrentDialog = 0;
    }
    for (i = 0; i < sizeof(FinishDeletions) / sizeof(FinishDeletions[0]); i++) {
        if (!WritePrivateProfileString(FinishDeletions[i].lpszSection, FinishDeletions[i].lpszKey, nullptr,
                szSystemIni)) {
            // SYSTEM.INI would not take the change. With the copy dialog gone the installer
            // has no window left to be ended from, so it says the installation is
            // incomplete and ends.
            ShowInstallError(InCopyFailed, InCopyFailedC);
            PostMessage(hMainWnd, WM_COMMAND, INSTALL_EXIT, 0);
            return;
        }
    }
    WritePrivateProfileString(nullptr, nullptr, nullptr, szSystemIni);
    MessageBox(hMainWnd, LangText(InDone, InDoneC), InstallCaption(), MB_OK | MB_ICONINFORMATION);
    PostMessage(hMainWnd, WM_COMMAND, INSTALL_EXIT, 0);
}

}
