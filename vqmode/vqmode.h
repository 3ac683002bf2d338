// The mode setup utility: its program-wide state, the main window's commands and the
// operations the setup run is built from. Each area of the utility declares its part here.
#pragma once

#include <windows.h>

#include "s3/mode_state.h"
#include "vqmode/control_ids.h"

namespace vqmode {

// Main-window commands (WM_COMMAND wParam, lParam 0). 205 is not a command.
#define CMD_EXIT 200
#define CMD_SETUPFAILED 201
#define CMD_STARTCOPY 202
#define CMD_COPYDONE 203
#define CMD_SHOWDIALOG 204
#define CMD_ACTIVATE 206

// Edition codes of WindowsType; any other stored value is taken as 0.
#define WINTYPE_US 0
#define WINTYPE_GERMAN 1
#define WINTYPE_CHINESE 2
#define WINTYPE_WFW 3
#define WINTYPE_JAPANESE 4

#define VQMODE_CLASS "VQModeClass"
#define VQMODE_ICON "VQModeIcon"
#define VQMODE_MODULE "VQ472A"

// Copies one idle pass in this many.
#define IDLE_PASSES_PER_COPY 8

#define MAX_COPY_ENTRIES 128
#define COPY_FIELD_SIZE 128

struct COPYENTRY {
    char FileName[COPY_FIELD_SIZE];
    char DiskLabel[COPY_FIELD_SIZE];
};

// ---- Program-wide state of one running instance ----
extern short WindowsType;
extern HWND hMainWnd;
extern HWND hModeDlg;
extern HFONT hTitleFont;
extern char szSystemDir[128];
extern HCURSOR hArrowCursor;
extern HCURSOR hWaitCursor;
extern FARPROC lpfnDlgProc;
extern WORD IdleCount;
extern short CopyActive;
extern short CopyCurrent;

// The files still to copy, filled by BuildCopyList; CopyLast is -1 while it is empty.
extern short CopyLast;
extern COPYENTRY CopyList[MAX_COPY_ENTRIES];

// The text of the running language: the Chinese one with WindowsType 2, else the English.
LPCSTR LangText(LPCSTR lpszEnglish, LPCSTR lpszChinese);
// "Vistrel Q472 Setup" in the running language, the caption of every message box.
LPCSTR SetupCaption(void);

// ---- Entry and command hub ----
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
LRESULT MAINWNDPROC(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
int CreateMainWindow(HINSTANCE hInstance, HINSTANCE hPrevInstance, int nCmdShow);
// The message loop with the idle copy pump; returns the wParam of WM_QUIT.
int RunMessageLoop(void);
// One idle pass of the pump.
void IdlePass(void);

// ---- Mode model and selection rules ----
int GetSystemMemoryMB(void);
int LoadModeState(void);
void DetectCurrentMode(void);
void LoadDesktopID(void);
int AskRestart(HWND hOwner);
void EnableControl(HWND hDlg, int nID);
void DisableControl(HWND hDlg, int nID);
void ApplyColorRules(HWND hDlg);
void ApplyRefreshComboRule(HWND hDlg);
void ApplyTurboRule(HWND hDlg);
void ApplyDesktopRules(HWND hDlg);

// ---- Operations of the other areas that the hub calls ----
// The mode dialog's procedure; the dialog posts CMD_STARTCOPY or CMD_EXIT when it ends.
BOOL DLGWNDPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
// Non-zero when CopyList is complete (possibly empty); 0 after its own message.
int BuildCopyList(void);
// Non-zero when the file is in place, 0 when the user cancelled the disk prompt.
int CopyWithDiskPrompt(LPCSTR lpszFileName, LPCSTR lpszDiskLabel);
// Non-zero when every profile write succeeded.
int WriteModeConfiguration(void);

// ---- Mode dialog, Monitor Information and the copy engine ----
// The source directory of the copies, "A:\" at start; the prompt replaces it for the run.
extern char CopySourcePath[COPY_FIELD_SIZE];
extern char PromptText[256];
extern char PromptDiskLabel[COPY_FIELD_SIZE];

// Sets RefreshIndex from the chip, fills frequency combo 130 and selects the entry.
void FillRefreshList(HWND hDlg);
// Copies the combo box's selection, when there is one, into RefreshIndex.
void ReadRefreshChoice(HWND hDlg);
// The DDC button's box, owned by hOwner.
void ShowMonitorInformation(HWND hOwner);
// 0 when the copy (expanding a compressed source) succeeded, -1 when it failed.
int ExpandCopyFile(LPCSTR lpszSource, LPCSTR lpszTarget);
// The compressed form of the source path lpszSource that ends in the file name lpszName.
void MakeCompressedName(LPSTR lpszTarget, LPCSTR lpszSource, LPCSTR lpszName);
BOOL ASKCOPYWNDPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

}
