// The power saver's window: the bar and the countdown inside painted 3-D frames, the menu's
// two dialogs, the timer and hooks that drive the idle monitor, and the delays read from
// QUENLO.INI when the window opens and written back when it closes.
#include "dimwell/dialogs.h"

namespace dimwell {

struct DELAYKEY {
    LPCSTR lpszSection;
    LPCSTR lpszKey;
    WORD wDefault;
};

// In DelayTimes order, which is also the order of reading and of writing.
static const DELAYKEY DelayKeys[DELAY_COUNT] = {
    { "StandBy", "Minute", 5 },
    { "StandBy", "Second", 0 },
    { "Suspend", "Minute", 5 },
    { "Suspend", "Second", 0 },
    { "OFF", "Minute", 5 },
    { "OFF", "Second", 0 },
};

#define FRAME_HIGHLIGHT RGB(255, 255, 255)
#define FRAME_SHADOW RGB(128, 128, 128)
#define FRAME_FACE RGB(192, 192, 192)

struct FRAMELINE {
    BOOL bShadow;
    POINT pt[3];
};

// A sunken frame close round each child inside a raised one: highlight on the bottom and
// right of the inner frames and on the top and left of the outer ones, shadow opposite.
static const FRAMELINE FrameLines[] = {
    { FALSE, { { 39, 42 }, { 152, 42 }, { 152, 23 } } },
    { FALSE, { { 36, 44 }, { 36, 20 }, { 156, 20 } } },
    { FALSE, { { 19, 77 }, { 172, 77 }, { 172, 63 } } },
    { FALSE, { { 16, 79 }, { 16, 60 }, { 176, 60 } } },
    { TRUE, { { 152, 23 }, { 39, 23 }, { 39, 42 } } },
    { TRUE, { { 36, 45 }, { 155, 45 }, { 155, 20 } } },
    { TRUE, { { 172, 63 }, { 19, 63 }, { 19, 77 } } },
    { TRUE, { { 16, 80 }, { 175, 80 }, { 175, 60 } } },
};

void ReadDelayTimes(void)
{
    int i;

    for (i = 0; i < DELAY_COUNT; i++)
        DelayTimes[i] = static_cast<WORD>(
            GetPrivateProfileInt(DelayKeys[i].lpszSection, DelayKeys[i].lpszKey, DelayKeys[i].wDefault, SETTINGS_FILE));
}

void WriteDelayTimes(void)
{
    char szValue[8];
    int i;

    for (i = 0; i < DELAY_COUNT; i++) {
        wsprintf(szValue, "%d", static_cast<int>(DelayTimes[i]));
        WritePrivateProfileString(DelayKeys[i].lpszSection, DelayKeys[i].lpszKey, szValue, SETTINGS_FILE);
    }
}

static void OnCreate(HWND hWnd)
{
    HINSTANCE hInstance = GetWindowWord(hWnd, GWW_HINSTANCE);

    hMainWnd = hWnd;
    PercentWindow = CreateWindow(PERCENT_CLASS, "", WS_CHILD | WS_BORDER, 20, 64, 152, 13, hWnd, 0, hInstance, nullptr);
    CountdownField = CreateWindow(
        "Static", "00:00:00", WS_CHILD | WS_BORDER | SS_CENTER, 40, 24, 112, 18, hWnd, 0, hInstance, nullptr);
    SetInputHook(HOOK_KEYBOARD, TRUE);
    SetInputHook(HOOK_MOUSE, TRUE);
    ReadDelayTimes();
    SetTimer(hWnd, TIMER_ID, TIMER_PERIOD, nullptr);
    ShowCountdown(StandByCountdown());
}

static void OnPaint(HWND hWnd)
{
    PAINTSTRUCT ps;
    RECT rc;
    HDC hDC;
    HBRUSH hFace;
    HPEN hHighlight;
    HPEN hShadow;
    HGDIOBJ hOldPen;
    unsigned i;

    hDC = BeginPaint(hWnd, &ps);
    GetClientRect(hWnd, &rc);
    hFace = CreateSolidBrush(FRAME_FACE);
    FillRect(hDC, &rc, hFace);
    DeleteObject(hFace);

    hHighlight = CreatePen(PS_SOLID, 1, FRAME_HIGHLIGHT);
    hShadow = CreatePen(PS_SOLID, 1, FRAME_SHADOW);
    hOldPen = SelectObject(hDC, hHighlight);
    for (i = 0; i < sizeof(FrameLines) / sizeof(FrameLines[0]); i++) {
        SelectObject(hDC, FrameLines[i].bShadow ? hShadow : hHighlight);
        MoveTo(hDC, FrameLines[i].pt[0].x, FrameLines[i].pt[0].y);
        LineTo(hDC, FrameLines[i].pt[1].x, FrameLines[i].pt[1].y);
        LineTo(hDC, FrameLines[i].pt[2].x, FrameLines[i].pt[2].y);
    }
    SelectObject(hDC, hOldPen);
    DeleteObject(hHighlight);
    DeleteObject(hShadow);

    ShowWindow(PercentWindow, SW_SHOW);
    ShowWindow(CountdownField, SW_SHOW);
    EndPaint(hWnd, &ps);
}

static void RunDialog(HWND hWnd, LPCSTR lpszTemplate, DLGPROC lpfnProc)
{
    FARPROC lpfnInstance;

    lpfnInstance = MakeProcInstance(reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(lpfnProc)), hAppInstance);
    DialogBox(hAppInstance, lpszTemplate, hWnd, reinterpret_cast<DLGPROC>(reinterpret_cast<void (*)()>(lpfnInstance)));
    FreeProcInstance(lpfnInstance);
}

static void OnDestroy(HWND hWnd)
{
    KillTimer(hWnd, TIMER_ID);
    SetInputHook(HOOK_KEYBOARD, FALSE);
    SetInputHook(HOOK_MOUSE, FALSE);
    DestroyWindow(PercentWindow);
    DestroyWindow(CountdownField);
    FreeLibrary(hPercentLib);
    WriteDelayTimes();
    PostQuitMessage(0);
}

LRESULT HOOKSAMPLEWNDPROC(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        OnCreate(hWnd);
        return 0;
    case WM_DESTROY:
        OnDestroy(hWnd);
        return 0;
    case WM_ENDSESSION:
        // When Windows itself ends, a task gets no WM_DESTROY; keep the delays the user set
        // in this run rather than lose them.
        if (wParam)
            WriteDelayTimes();
        return 0;
    case WM_PAINT:
        OnPaint(hWnd);
        return 0;
    case WM_SYSCOLORCHANGE:
        Ctl3dColorChange();
        return 0;
    case WM_COMMAND:
        if (wParam == IDM_ABOUT)
            RunDialog(hWnd, LangText("AboutBox", "CAboutBox"), ABOUT);
        else if (wParam == IDM_DELAY)
            RunDialog(hWnd, LangText("DelayBox", "CDelayBox"), DELAYDLGPROC);
        return 0;
    case WM_TIMER:
        OnTimerTick();
        return 0;
    default:
        return DefWindowProc(hWnd, msg, wParam, lParam);
    }
}

}
