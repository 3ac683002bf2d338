// The installer: its program-wide state, the hidden main window's commands and the
// operations of the install run (entry, dialogs, file list and copy, Program Manager group).
#pragma once

#include "install/control_ids.h"

#include <windows.h>

namespace install {

// Main-window commands (WM_COMMAND wParam, lParam 0).
#define INSTALL_EXIT 100
#define INSTALL_SOURCE_CHOSEN 101
#define INSTALL_COPY_DONE 102
#define INSTALL_SHOW_DIALOG 103
#define INSTALL_START_COPY 104
#define INSTALL_ACTIVATE 105

// The copy dialog's command that shows the current entry; its controls are in
// control_ids.h.
#define INSTALL_SHOW_FILE 212

// Edition codes of WindowsType: the radio button's identifier minus 240.
#define WINTYPE_US 0
#define WINTYPE_GERMAN 1
#define WINTYPE_CHINESE 2
#define WINTYPE_WFW 3
#define WINTYPE_JAPANESE 4

#define INSTALL_CLASS "InstallClass"
#define INSTALL_ICON "InstallIcon"
#define INSTALL_MODULE "INSTALL"

// Copies one idle pass in this many.
#define IDLE_PASSES_PER_COPY 8

#define MAX_INSTALL_ENTRIES 128
#define PATH_FIELD_SIZE 128
// The edit's text is read with this limit: 79 characters and the terminator.
#define SOURCE_ENTRY_SIZE 80
#define DDE_COMMAND_SIZE 1024

struct INSTALLENTRY {
    char SourcePath[PATH_FIELD_SIZE];
    char TargetPath[PATH_FIELD_SIZE];
    LONG SourceSize;
};

// ---- Program-wide state of one running instance ----
extern HINSTANCE hAppInstance;
extern short WindowsType;
extern char SourceDir[PATH_FIELD_SIZE];
extern char szWindowsDir[PATH_FIELD_SIZE];
extern char szSystemDir[PATH_FIELD_SIZE];
extern HWND hMainWnd;
extern HWND CurrentDialog;
extern HWND hProgressCtl;
extern HFONT hTitleFont;
extern FARPROC lpfnDlgProc;
extern FARPROC lpfnCopyProc;
extern short CopyActive;
extern WORD IdleCount;

extern INSTALLENTRY InstallCopyList[MAX_INSTALL_ENTRIES];
extern short CopyLast;
extern short CopyCurrent;
extern LONG BytesTotal;
extern LONG BytesDone;

extern short DdeInitiating;
extern HWND ProgmanWindow;

// The text of the running language: the Chinese one with WindowsType 2, else the English.
LPCSTR LangText(LPCSTR lpszEnglish, LPCSTR lpszChinese);
// "Vistrel Q472 Installer" in the running language, the caption of the flow's boxes.
LPCSTR InstallCaption(void);
// The error box of the list and copy steps, owned by the main window.
void ShowInstallError(LPCSTR lpszEnglish, LPCSTR lpszChinese);

// ---- Entry, main window and message loop ----
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
LRESULT MAINWNDPROC(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// 16 colours at 640 x 480.
int IsStandardVga(void);
int CreateInstallWindow(HINSTANCE hInstance);
// The message loop with the idle copy pump; returns the wParam of WM_QUIT.
int RunMessageLoop(void);
void IdlePass(void);

// ---- Dialogs ----
BOOL DLGWNDPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL COPYWNDPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
// Drops blanks at the end and upper-cases the rest, in place.
void NormalizeSourceDir(LPSTR lpszDir);
// Non-zero when the user answers Yes to abandoning the copy.
int ConfirmAbort(HWND hOwner);

// ---- File list and copy ----
int BuildInstallList(void);
int AddPatternFiles(LPCSTR lpszSourceDir, LPCSTR lpszPattern, LPCSTR lpszTargetDir);
void MapCompressedName(LPSTR lpszName);
void CopyStep(void);
// 0 when the file was copied (expanded when compressed), -1 otherwise.
int CopyOneFile(LPCSTR lpszSource, LPCSTR lpszTarget);
void PaintProgress(HDC hDC, LPCRECT lprcItem);

// ---- Settings and Program Manager group ----
// Command 102: the group request, then the seeded settings.
void InstallCopyDone(void);
int CreateProgramGroup(LPCSTR lpszDirectory);
void ConnectProgramManager(void);
int SendProgramManagerCommand(LPCSTR lpszCommand);
// Message 996: an answer to the initiate while DdeInitiating is set, else the
// acknowledgement of the group command.
void OnDdeAck(WPARAM wParam, LPARAM lParam);
void FinishInstall(void);

}
