// The program-wide state of one running copy of the mode utility, and the choice of the
// running language's texts.
#include "vqmode/vqmode.h"

#include "messages_texts.h"

#include <win16/instance.h>

namespace vqmode {

INSTANCE_DATA short WindowsType;
INSTANCE_DATA HWND hMainWnd;
INSTANCE_DATA HWND hModeDlg;
INSTANCE_DATA HFONT hTitleFont;
INSTANCE_DATA char szSystemDir[128];
INSTANCE_DATA HCURSOR hArrowCursor;
INSTANCE_DATA HCURSOR hWaitCursor;
INSTANCE_DATA FARPROC lpfnDlgProc;
INSTANCE_DATA WORD IdleCount;
INSTANCE_DATA short CopyActive;
INSTANCE_DATA short CopyCurrent = -1;

LPCSTR LangText(LPCSTR lpszEnglish, LPCSTR lpszChinese)
{
    return WindowsType == WINTYPE_CHINESE ? lpszChinese : lpszEnglish;
}

LPCSTR SetupCaption(void) { return LangText(VqCaption, VqCaptionC); }

}
