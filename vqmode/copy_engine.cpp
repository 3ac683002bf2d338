// The copy engine: one file of the copy list brought into the System directory under its
// plain or its compressed name, with the disk prompt until it is there or the user gives up.
#include "vqmode/vqmode.h"

#include "common/center_window.h"
#include "common/common.h"
#include "common/paint_title.h"
#include "copy_engine_texts.h"
#include "messages_texts.h"
#include "s3/refresh_reapply.h"

#include <win16/instance.h>

namespace vqmode {

INSTANCE_DATA char CopySourcePath[COPY_FIELD_SIZE] = "A:\\";
INSTANCE_DATA char PromptText[256];
INSTANCE_DATA char PromptDiskLabel[COPY_FIELD_SIZE];

// Extensions whose last letter the compression tool replaces by an underscore, in the order
// they are looked for.
static const char* const CompressedExtensions[] = { ".FON", ".FOD", ".3GR", ".DRV", ".2GR", ".386" };

// The first occurrence of lpszFind in lpszText, or NULL.
static LPSTR FindText(LPSTR lpszText, LPCSTR lpszFind)
{
    int nFind = lstrlen(lpszFind);
    int i;

    for (; *lpszText; lpszText++) {
        for (i = 0; i < nFind && lpszText[i] == lpszFind[i]; i++)
            ;
        if (i == nFind)
            return lpszText;
    }
    return NULL;
}

// The compressed form of lpszSource, whose last lstrlen(lpszName) characters are the file
// name: upper case, with the underscore put into the name's extension. Only the name is
// searched, so a directory such as A:\X.FON\ keeps its own name.
void MakeCompressedName(LPSTR lpszTarget, LPCSTR lpszSource, LPCSTR lpszName)
{
    int nNameStart;
    LPSTR lpszFound;
    int i;

    lstrcpy(lpszTarget, lpszSource);
    AnsiUpper(lpszTarget);
    nNameStart = lstrlen(lpszTarget) - lstrlen(lpszName);
    if (nNameStart < 0)
        nNameStart = 0;
    for (i = 0; i < static_cast<int>(sizeof(CompressedExtensions) / sizeof(CompressedExtensions[0])); i++) {
        lpszFound = FindText(lpszTarget + nNameStart, CompressedExtensions[i]);
        if (lpszFound) {
            lpszFound[3] = '_';
            return;
        }
    }
}

int ExpandCopyFile(LPCSTR lpszSource, LPCSTR lpszTarget)
{
    OFSTRUCT ofSource;
    OFSTRUCT ofTarget;
    HFILE hSource;
    HFILE hTarget;
    LONG lResult;

    hSource = LZOpenFile(lpszSource, &ofSource, OF_READ);
    if (hSource == HFILE_ERROR)
        return -1;
    hTarget = LZOpenFile(lpszTarget, &ofTarget, OF_CREATE);
    if (hTarget == HFILE_ERROR) {
        LZClose(hSource);
        return -1;
    }
    lResult = LZCopy(hSource, hTarget);
    LZClose(hSource);
    LZClose(hTarget);
    if (lResult >= LZERROR_UNKNOWNALG && lResult <= LZERROR_BADINHANDLE) {
        // A cut-off driver or font would pass for an installed one in the next setup run,
        // which copies only what the System directory lacks.
        dos_remove(lpszTarget);
        return -1;
    }
    return 0;
}

// One copy attempt from lpszSource; non-zero when the file is in place.
static int TryCopy(LPCSTR lpszSource, LPCSTR lpszTarget)
{
    if (!FileExists(lpszSource))
        return 0;
    SetCursor(hWaitCursor);
    if (ExpandCopyFile(lpszSource, lpszTarget) == 0)
        return 1;
    SetCursor(hArrowCursor);
    return 0;
}

static LPCSTR PromptTemplate(void)
{
    if (WindowsType == WINTYPE_CHINESE)
        return "CAskCopyDlg";
    if (WindowsType == WINTYPE_JAPANESE)
        return "JAskCopyDlg";
    return "AskCopyDlg";
}

static int AskForDisk(void)
{
    FARPROC lpfnAskProc;
    int nResult;

    lpfnAskProc = MakeProcInstance(
        reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(ASKCOPYWNDPROC)), hAppInstance);
    nResult = DialogBox(hAppInstance, PromptTemplate(), hMainWnd,
        reinterpret_cast<DLGPROC>(reinterpret_cast<void (*)()>(lpfnAskProc)));
    FreeProcInstance(lpfnAskProc);
    return nResult;
}

int CopyWithDiskPrompt(LPCSTR lpszFileName, LPCSTR lpszDiskLabel)
{
    char szTarget[COPY_FIELD_SIZE];
    char szSource[COPY_FIELD_SIZE];
    char szCompressed[COPY_FIELD_SIZE];

    wsprintf(PromptText, LangText(VqPromptText, VqPromptTextC), lpszFileName);
    lstrcpy(PromptDiskLabel, lpszDiskLabel);
    JoinPath(szTarget, szSystemDir, lpszFileName);
    for (;;) {
        JoinPath(szSource, CopySourcePath, lpszFileName);
        if (TryCopy(szSource, szTarget))
            break;
        MakeCompressedName(szCompressed, szSource, lpszFileName);
        if (TryCopy(szCompressed, szTarget))
            break;
        // A prompt that cannot be shown (-1) ends the copy like Cancel: the user could never
        // answer it.
        if (AskForDisk() != 1)
            return 0;
    }
    SetCursor(hArrowCursor);
    return 1;
}

BOOL ASKCOPYWNDPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        CenterWindow(hDlg);
        SetDlgItemText(hDlg, IDC_PROMPT_TEXT, PromptText);
        SetDlgItemText(hDlg, IDC_PROMPT_LABEL, PromptDiskLabel);
        SetDlgItemText(hDlg, IDC_PROMPT_SOURCE, CopySourcePath);
        SetFocus(GetDlgItem(hDlg, IDC_PROMPT_SOURCE));
        return 0;
    case WM_PAINT:
        PaintTitle(hDlg, hTitleFont, VqCaption);
        return 0;
    case WM_COMMAND:
        if (wParam == IDC_DLG_OK) {
            GetDlgItemText(hDlg, IDC_PROMPT_SOURCE, CopySourcePath, 80);
            EndDialog(hDlg, 1);
            return 1;
        }
        if (wParam == IDC_DLG_CANCEL) {
            EndDialog(hDlg, 0);
            return 1;
        }
        return 0;
    case WM_LBUTTONDOWN:
        return static_cast<BOOL>(DefWindowProc(hDlg, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam));
    }
    return 0;
}

}
