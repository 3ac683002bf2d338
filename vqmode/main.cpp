// The mode utility's entry in its three ways (a second start, the silent start that puts
// the refresh bytes back, the setup run) and the setup run's never-blocking message loop
// with the idle copy pump.
#include "vqmode/vqmode.h"

#include "messages_texts.h"
#include "s3/adapter_id.h"
#include "s3/refresh_reapply.h"

namespace vqmode {

static void ShowInvalidCard(void)
{
    MessageBox(0, LangText(VqInvalidCard, VqInvalidCardC), SetupCaption(), MB_OK | MB_ICONSTOP);
}

// The start from WIN.INI load=: shows nothing and creates no window, whatever happens.
static int SilentStart(void)
{
    int nCR52;
    int nCR41;

    if (!HasBiosSignature())
        return 0;
    if (GetChipId() != CHIP_TRIO32)
        return 0;
    if (ResetWinOs2RefreshKeys())
        return 0;
    nCR52 = static_cast<short>(GetPrivateProfileInt("DISPLAY", "CR52", -1, "SYSTEM.INI"));
    nCR41 = static_cast<short>(GetPrivateProfileInt("DISPLAY", "CR41", -1, "SYSTEM.INI"));
    RestoreRefreshRegisters(nCR52, nCR41);
    return 0;
}

static int SetupStart(HINSTANCE hInstance, HINSTANCE hPrevInstance, int nCmdShow)
{
    int nResult;

    Ctl3dRegister(hInstance);
    Ctl3dAutoSubclass(hInstance);
    // The reset answers 0 everywhere, so the program never refuses WIN-OS/2; the refusal
    // stays for a reset that learns to tell.
    if (ResetWinOs2RefreshKeys()) {
        MessageBox(0, VqWinOs2, SetupCaption(), MB_OK | MB_ICONSTOP);
        Ctl3dUnregister(hInstance);
        return 0;
    }
    if (!HasBiosSignature() || GetChipId() != CHIP_TRIO32) {
        ShowInvalidCard();
        Ctl3dUnregister(hInstance);
        return 0;
    }
    ModeState.MemorySize = static_cast<short>(GetMemorySizeCode());
    if (ModeState.MemorySize <= 0) {
        ShowInvalidCard();
        Ctl3dUnregister(hInstance);
        return 0;
    }
    LoadModeState();
    if (!CreateMainWindow(hInstance, hPrevInstance, nCmdShow)) {
        Ctl3dUnregister(hInstance);
        return 0;
    }
    nResult = RunMessageLoop();
    Ctl3dUnregister(hInstance);
    return nResult;
}

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    HWND hRunning;

    hAppInstance = hInstance;
    WindowsType = static_cast<short>(GetPrivateProfileInt("VQ472A.DRV", "WindowsType", 0, "SYSTEM.INI"));
    if (WindowsType < WINTYPE_US || WindowsType > WINTYPE_JAPANESE)
        WindowsType = WINTYPE_US;

    if (hPrevInstance) {
        hRunning = FindWindow(VQMODE_CLASS, SetupCaption());
        if (hRunning)
            PostMessage(hRunning, WM_COMMAND, CMD_ACTIVATE, 0);
        return 0;
    }
    if (!lpCmdLine || !lpCmdLine[0])
        return SilentStart();
    return SetupStart(hInstance, hPrevInstance, nCmdShow);
}

int CreateMainWindow(HINSTANCE hInstance, HINSTANCE hPrevInstance, int nCmdShow)
{
    WNDCLASS wc;
    int cxScreen;
    int cyScreen;

    hArrowCursor = LoadCursor(0, IDC_ARROW);
    hWaitCursor = LoadCursor(0, IDC_WAIT);
    if (!hPrevInstance) {
        wc.style = 0;
        wc.lpfnWndProc = MAINWNDPROC;
        wc.cbClsExtra = 0;
        wc.cbWndExtra = 0;
        wc.hInstance = hInstance;
        wc.hIcon = LoadIcon(hInstance, VQMODE_ICON);
        wc.hCursor = hArrowCursor;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszMenuName = nullptr;
        wc.lpszClassName = VQMODE_CLASS;
        if (!RegisterClass(&wc))
            return 0;
    }
    cxScreen = GetSystemMetrics(SM_CXSCREEN);
    cyScreen = GetSystemMetrics(SM_CYSCREEN);
    hMainWnd = CreateWindow(VQMODE_CLASS, SetupCaption(), WS_BORDER | WS_SYSMENU, cxScreen / 4, cyScreen / 4,
        cxScreen / 2, cyScreen / 2, 0, 0, hInstance, nullptr);
    if (!hMainWnd)
        return 0;
    // The window only carries the run's commands and owns its message boxes.
    ShowWindow(hMainWnd, SW_HIDE);
    return 1;
}

void IdlePass(void)
{
    IdleCount++;
    if (IdleCount % IDLE_PASSES_PER_COPY != 0 || !CopyActive)
        return;
    CopyCurrent++;
    if (CopyCurrent > CopyLast) {
        SendMessage(hMainWnd, WM_COMMAND, CMD_COPYDONE, 0);
        CopyActive = 0;
        return;
    }
    // After a failure the main window is gone and the next poll takes WM_QUIT, so no
    // further entry is copied.
    if (!CopyWithDiskPrompt(CopyList[CopyCurrent].FileName, CopyList[CopyCurrent].DiskLabel))
        SendMessage(hMainWnd, WM_COMMAND, CMD_SETUPFAILED, 0);
}

int RunMessageLoop(void)
{
    MSG msg;

    for (;;) {
        if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                break;
            if (hModeDlg && IsDialogMessage(hModeDlg, &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        } else {
            IdlePass();
        }
    }
    return static_cast<int>(msg.wParam);
}

}
