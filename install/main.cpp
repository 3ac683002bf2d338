// The installer's entry: the second start, the adapter and display checks, the hidden main
// window, and the never-blocking message loop whose idle passes copy the files.
#include "install/install.h"

#include "messages_texts.h"
#include "s3/adapter_id.h"

namespace install {

int IsStandardVga(void)
{
    HDC hDC;
    int nColourBits;

    hDC = GetDC(0);
    if (!hDC)
        return 0;
    nColourBits = GetDeviceCaps(hDC, PLANES) * GetDeviceCaps(hDC, BITSPIXEL);
    ReleaseDC(0, hDC);
    return nColourBits == 4 && GetSystemMetrics(SM_CXSCREEN) == 640 && GetSystemMetrics(SM_CYSCREEN) == 480;
}

int CreateInstallWindow(HINSTANCE hInstance)
{
    WNDCLASS wc;
    int cxScreen;
    int cyScreen;

    wc.style = 0;
    wc.lpfnWndProc = MAINWNDPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIcon(hInstance, INSTALL_ICON);
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = INSTALL_CLASS;
    if (!RegisterClass(&wc))
        return 0;
    cxScreen = GetSystemMetrics(SM_CXSCREEN);
    cyScreen = GetSystemMetrics(SM_CYSCREEN);
    hMainWnd = CreateWindow(INSTALL_CLASS, InCaption, WS_BORDER | WS_SYSMENU, cxScreen / 4, cyScreen / 4,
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
    CopyStep();
}

int RunMessageLoop(void)
{
    MSG msg;

    for (;;) {
        if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                break;
            if (CurrentDialog && IsDialogMessage(CurrentDialog, &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        } else {
            IdlePass();
        }
    }
    return static_cast<int>(msg.wParam);
}

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    HWND hRunning;
    int nResult;

    hAppInstance = hInstance;
    if (hPrevInstance) {
        // The main window's title is English in every language, so the first copy is found
        // whatever edition it is installing.
        hRunning = FindWindow(INSTALL_CLASS, InCaption);
        if (hRunning)
            PostMessage(hRunning, WM_COMMAND, INSTALL_ACTIVATE, 0);
        return 0;
    }
    Ctl3dRegister(hInstance);
    Ctl3dAutoSubclass(hInstance);
    // WindowsType is still 0 here, so these boxes are English.
    if (!HasBiosSignature() || GetChipId() != CHIP_TRIO32) {
        MessageBox(0, InInvalidCard, InCaption, MB_OK | MB_ICONSTOP);
        Ctl3dUnregister(hInstance);
        return 0;
    }
    if (!IsStandardVga()) {
        MessageBox(0, InNeedVga, InCaption, MB_OK | MB_ICONSTOP);
        Ctl3dUnregister(hInstance);
        return 0;
    }
    if (!CreateInstallWindow(hInstance)) {
        Ctl3dUnregister(hInstance);
        return 0;
    }
    nResult = RunMessageLoop();
    Ctl3dUnregister(hInstance);
    return nResult;
}

}
