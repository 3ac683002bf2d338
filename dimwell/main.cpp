// The power saver's entry: the adapter's signature looked for in the video BIOS, one running
// copy only, the bar library loaded by name, then the main window's message loop.
#include "dimwell/dialogs.h"

#include "messages_texts.h"
#include "pc/portio.h"
#include "s3/adapter_id.h"

namespace dimwell {

static const char szSignature[] = BIOS_SIGNATURE;

// Every byte position of the 512 from C000:7FF0 on is tried, so a BIOS that carries the
// signature a little after its usual place is still recognised.
#define SIGNATURE_POSITIONS 512

BOOL ScanBiosSignature(void)
{
    WORD wOffset;
    int i;

    for (wOffset = 0; wOffset < SIGNATURE_POSITIONS; wOffset++) {
        for (i = 0; i < 4; i++) {
            if (PeekRomByte(BIOS_SIGNATURE_SEGMENT, static_cast<WORD>(BIOS_SIGNATURE_OFFSET + wOffset + i))
                != static_cast<BYTE>(szSignature[i]))
                break;
        }
        if (i == 4)
            return TRUE;
    }
    return FALSE;
}

static BOOL RegisterMainClass(HINSTANCE hInstance)
{
    WNDCLASS wc;

    wc.style = 0;
    wc.lpfnWndProc = HOOKSAMPLEWNDPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIcon(hInstance, DIMWELL_ICON);
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOWFRAME + 1);
    wc.lpszMenuName = LangText("PowerSavingMenu", "CPowerSavingMenu");
    wc.lpszClassName = DIMWELL_CLASS;
    return RegisterClass(&wc) != 0;
}

static int RunMessageLoop(void)
{
    MSG msg;

    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    HWND hWnd;

    hAppInstance = hInstance;
    Language = static_cast<short>(GetProfileInt("Dimwell", "language", 0));
    Ctl3dRegister(hInstance);
    Ctl3dAutoSubclass(hInstance);

    if (!ScanBiosSignature()) {
        MessageBox(0, DwInvalidCard, DwCaption, MB_OK | MB_ICONSTOP);
    } else if (!hPrevInstance && RegisterMainClass(hInstance)) {
        hPercentLib = LoadLibrary(PERCENT_LIBRARY);
        if (static_cast<UINT>(hPercentLib) < 32) {
            MessageBox(0, DwNoPercentLib, DwCaption, MB_OK | MB_ICONEXCLAMATION);
        } else {
            hWnd = CreateWindow(DIMWELL_CLASS, LangText(DwTitle, DwTitleC), WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                CW_USEDEFAULT, 0, 194, 145, 0, 0, hInstance, nullptr);
            if (hWnd) {
                ShowWindow(hWnd, nCmdShow);
                UpdateWindow(hWnd);
                RunMessageLoop();
            } else {
                FreeLibrary(hPercentLib);
            }
        }
    }
    Ctl3dUnregister(hInstance);
    return 0;
}

}
