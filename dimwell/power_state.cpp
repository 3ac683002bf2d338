// The idle monitor: seconds without keyboard or mouse input counted by the one-second timer,
// the monitor taken through stand-by, suspend and off by the VESA power call, and woken by
// the system-wide input hooks.
#include "dimwell/dialogs.h"

#include "pc/portio.h"

namespace dimwell {

int SetInputHook(int nIndex, BOOL bInstall)
{
    INPUTHOOK* pHook = &InputHooks[nIndex];

    if (bInstall) {
        pHook->lpfnInstance
            = MakeProcInstance(reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(pHook->lpfnProc)), hAppInstance);
        pHook->hHook = SetWindowsHookEx(pHook->nType,
            reinterpret_cast<HOOKPROC>(reinterpret_cast<void (*)()>(pHook->lpfnInstance)), hAppInstance, 0);
        pHook->bInstalled = TRUE;
    } else {
        UnhookWindowsHookEx(pHook->hHook);
        pHook->bInstalled = FALSE;
        FreeProcInstance(pHook->lpfnInstance);
        pHook->lpfnInstance = nullptr;
    }
    return 1;
}

// Both hooks see every call, whatever the code: a peek at an input message is activity too.
LRESULT KEYBOARDFUNC(int nCode, WPARAM wParam, LPARAM lParam)
{
    OnUserInput();
    return CallNextHookEx(InputHooks[HOOK_KEYBOARD].hHook, nCode, wParam, lParam);
}

LRESULT MOUSEFUNC(int nCode, WPARAM wParam, LPARAM lParam)
{
    OnUserInput();
    return CallNextHookEx(InputHooks[HOOK_MOUSE].hHook, nCode, wParam, lParam);
}

// A delay the 16-bit counter cannot reach is held at its longest, 65535 seconds, rather
// than wrapped round to some short delay; a delay of nothing still waits two ticks.
WORD DelayLimit(WORD wMinutes, WORD wTens)
{
    DWORD dwSeconds = (static_cast<DWORD>(wMinutes) * 6 + wTens) * 10;

    if (dwSeconds > DELAY_SECONDS_MAX)
        dwSeconds = DELAY_SECONDS_MAX;
    if (dwSeconds == 0)
        dwSeconds = 2;
    return static_cast<WORD>(dwSeconds);
}

WORD StandByCountdown(void)
{
    DWORD dwSeconds = static_cast<DWORD>(DelayTimes[StandByMinute]) * 60 + static_cast<DWORD>(DelayTimes[StandBySecond]) * 10;

    if (dwSeconds > DELAY_SECONDS_MAX)
        dwSeconds = DELAY_SECONDS_MAX;
    return static_cast<WORD>(dwSeconds);
}

void SetDisplayPower(BYTE bCode)
{
    union REGS regs;

    regs.x.ax = 0x4F10;
    regs.x.bx = static_cast<WORD>(bCode << 8 | 0x01);
    regs.x.cx = 0;
    regs.x.dx = 0;
    regs.x.si = 0;
    regs.x.di = 0;
    regs.x.cflag = 0;
    int86(0x10, &regs, &regs);
}

void ShowCountdown(WORD wSeconds)
{
    char szText[16];

    wsprintf(szText, "%02d:%02d:%02d", static_cast<int>(wSeconds / 3600), static_cast<int>(wSeconds % 3600 / 60),
        static_cast<int>(wSeconds % 60));
    SetWindowText(CountdownField, szText);
}

static void SendPercent(WORD wPercent)
{
    SendMessage(PercentWindow, PM_SETPERCENT, 0, MAKELPARAM(static_cast<WORD>(PERCENT_TAG + (wPercent & 0xFF)), 0));
}

void OnTimerTick(void)
{
    WORD wLimit;
    DWORD dwPercent;

    IdleSeconds++;
    switch (PowerState) {
    case POWER_ON:
        wLimit = DelayLimit(DelayTimes[StandByMinute], DelayTimes[StandBySecond]);
        dwPercent = 100ul * IdleSeconds / wLimit;
        SendPercent(static_cast<WORD>(dwPercent));
        ShowCountdown(static_cast<WORD>(wLimit - IdleSeconds));
        if (IdleSeconds == wLimit) {
            IdleSeconds = 0;
            PowerState = POWER_STANDBY;
            SetDisplayPower(DPMS_STANDBY);
        }
        break;
    case POWER_STANDBY:
        wLimit = DelayLimit(DelayTimes[SuspendMinute], DelayTimes[SuspendSecond]);
        if (IdleSeconds == wLimit) {
            IdleSeconds = 0;
            PowerState = POWER_SUSPEND;
            // A step deeper than stand-by passes through on: two calls in the same tick.
            SetDisplayPower(DPMS_ON);
            SetDisplayPower(DPMS_SUSPEND);
        }
        break;
    case POWER_SUSPEND:
        wLimit = DelayLimit(DelayTimes[OffMinute], DelayTimes[OffSecond]);
        if (IdleSeconds == wLimit) {
            IdleSeconds = 0;
            PowerState = POWER_OFF;
            SetDisplayPower(DPMS_ON);
            SetDisplayPower(DPMS_OFF);
        }
        break;
    default:
        break;
    }
}

void OnUserInput(void)
{
    IdleSeconds = 0;
    SendPercent(0);
    ShowCountdown(StandByCountdown());
    if (PowerState != POWER_ON)
        SetDisplayPower(DPMS_ON);
    PowerState = POWER_ON;
}

}
