// The program-wide state of one running copy of the installer, and the choice of the
// running language's texts.
#include "install/install.h"

#include "messages_texts.h"

#include <win16/instance.h>

namespace install {

// Holds the directories, window handles, copy list and counters that the dialogs, the idle copy
// pump and the Program Manager exchange pass to one another between messages. WindowsType also
// decides which of two texts LangText returns, and so the language of the error boxes and their
// caption.
INSTANCE_DATA HINSTANCE hAppInstance;
INSTANCE_DATA short WindowsType;
INSTANCE_DATA char SourceDir[PATH_FIELD_SIZE] = ".";
INSTANCE_DATA char szWindowsDir[PATH_FIELD_SIZE];
INSTANCE_DATA char szSystemDir[PATH_FIELD_SIZE];
INSTANCE_DATA HWND hMainWnd;
INSTANCE_DATA HWND CurrentDialog;
INSTANCE_DATA HWND hProgressCtl;
INSTANCE_DATA HFONT hTitleFont;
INSTANCE_DATA FARPROC lpfnDlgProc;
INSTANCE_DATA FARPROC lpfnCopyProc;
INSTANCE_DATA short CopyActive;
INSTANCE_DATA WORD IdleCount;

INSTANCE_DATA INSTALLENTRY InstallCopyList[MAX_INSTALL_ENTRIES];
// Both indexes start at -1 because AddPatternFiles and CopyStep increment them before use.
// CopyLast is an index, not a count: five listed files leave it at 4.
INSTANCE_DATA short CopyLast = -1;
INSTANCE_DATA short CopyCurrent = -1;
INSTANCE_DATA LONG BytesTotal;
INSTANCE_DATA LONG BytesDone;

INSTANCE_DATA short DdeInitiating;
INSTANCE_DATA HWND ProgmanWindow;

LPCSTR LangText(LPCSTR lpszEnglish, LPCSTR lpszChinese)
{
    return WindowsType == WINTYPE_CHINESE ? lpszChinese : lpszEnglish;
}

LPCSTR InstallCaption(void) { return LangText(InCaption, InCaptionC); }

void ShowInstallError(LPCSTR lpszEnglish, LPCSTR lpszChinese)
{
    MessageBox(hMainWnd, LangText(lpszEnglish, lpszChinese), InstallCaption(), MB_OK | MB_ICONSTOP);
}

}
