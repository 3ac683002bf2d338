// The display power saver: its power-state machine, main window, delay and about dialogs
// and the delays kept in QUENLO.INI, as program-wide state of one running instance.
#pragma once

#include "dimwell/control_ids.h"

#include <windows.h>

namespace dimwell {

#define DIMWELL_MODULE "DIMWELL"
#define DIMWELL_CLASS "PowerSavingApp"
#define DIMWELL_ICON "PowerSavingIcon"
#define PERCENT_LIBRARY "PERCENT.DLL"
#define PERCENT_CLASS "PercentClass"
#define SETTINGS_FILE "QUENLO.INI"

// WIN.INI [Dimwell] language: this value selects the Chinese interface.
#define LANGUAGE_CHINESE 2

#define TIMER_ID 12
#define TIMER_PERIOD 1000

// The percentage message of the bar control: lParam 0x0200 + percent.
#define PM_SETPERCENT (WM_USER + 2)
#define PERCENT_TAG 0x0200

// PowerState values.
#define POWER_ON 0
#define POWER_STANDBY 1
#define POWER_SUSPEND 2
#define POWER_OFF 3

// Display power codes of INT 10h AX=4F10h BL=01h, in BH.
#define DPMS_ON 0x00
#define DPMS_STANDBY 0x01
#define DPMS_SUSPEND 0x02
#define DPMS_OFF 0x04

// DelayTimes indexes.
#define StandByMinute 0
#define StandBySecond 1
#define SuspendMinute 2
#define SuspendSecond 3
#define OffMinute 4
#define OffSecond 5
#define DELAY_COUNT 6

// The longest delay the 16-bit second counter can reach.
#define DELAY_SECONDS_MAX 65535u

// Input hook entries.
#define HOOK_KEYBOARD 0
#define HOOK_MOUSE 1
#define HOOK_COUNT 2

struct INPUTHOOK {
    int nType;
    HOOKPROC lpfnProc;
    HHOOK hHook;
    BOOL bInstalled;
    FARPROC lpfnInstance;
};

// ---- Program-wide state of one running instance ----
extern HINSTANCE hAppInstance;
extern short Language;
extern HINSTANCE hPercentLib;
extern HWND hMainWnd;
extern HWND PercentWindow;
extern HWND CountdownField;
extern WORD PowerState;
extern WORD IdleSeconds;
extern WORD DelayTimes[DELAY_COUNT];
extern WORD DelayWork[DELAY_COUNT];
extern INPUTHOOK InputHooks[HOOK_COUNT];

extern const WORD DelayScrollMax[DELAY_COUNT];
extern const WORD DelayScrollPage[DELAY_COUNT];

// The Chinese resource or text with language 2, else the English one.
LPCSTR LangText(LPCSTR lpszEnglish, LPCSTR lpszChinese);

// ---- Entry and main window ----
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
BOOL ScanBiosSignature(void);
LRESULT HOOKSAMPLEWNDPROC(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
void ReadDelayTimes(void);
void WriteDelayTimes(void);

// ---- Dialogs ----
BOOL ABOUT(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL DELAYDLGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- Power-state machine ----
int SetInputHook(int nIndex, BOOL bInstall);
LRESULT KEYBOARDFUNC(int nCode, WPARAM wParam, LPARAM lParam);
LRESULT MOUSEFUNC(int nCode, WPARAM wParam, LPARAM lParam);
void OnTimerTick(void);
void OnUserInput(void);
// Seconds of a delay given in minutes and tens of seconds; never 0.
WORD DelayLimit(WORD wMinutes, WORD wTens);
// The full stand-by delay as the countdown shows it after an input, without the floor.
WORD StandByCountdown(void);
void SetDisplayPower(BYTE bCode);
void ShowCountdown(WORD wSeconds);

}
