// The copy pump's step: one listed file per call, expanded on the way when it is compressed,
// with the progress bar repainted after it.
#include "install/install.h"

#include "messages_texts.h"

#include <win16/file.h>

namespace install {

int CopyOneFile(LPCSTR lpszSource, LPCSTR lpszTarget)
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
    // The bar follows the sizes on the source disk, whether the copy worked or not.
    BytesDone += InstallCopyList[CopyCurrent].SourceSize;
    LZClose(hSource);
    LZClose(hTarget);
    if (lResult >= LZERROR_UNKNOWNALG && lResult <= LZERROR_BADINHANDLE) {
        // A cut-off driver left in the System directory would be taken for the real one.
        dos_remove(lpszTarget);
        return -1;
    }
    return 0;
}

void CopyStep(void)
{
    CopyCurrent++;
    if (CopyCurrent > CopyLast) {
        // The last file's repaint has been done; this one shows the bar at its final state.
        InvalidateRect(hProgressCtl, nullptr, FALSE);
        PostMessage(hMainWnd, WM_COMMAND, INSTALL_COPY_DONE, 0);
        CopyActive = 0;
        return;
    }
    SendMessage(CurrentDialog, WM_COMMAND, INSTALL_SHOW_FILE, 0);
    if (CopyOneFile(InstallCopyList[CopyCurrent].SourcePath, InstallCopyList[CopyCurrent].TargetPath) == -1) {
        ShowInstallError(InCopyFailed, InCopyFailedC);
        // Sent, not posted: the main window is gone before the pump could start another file.
        SendMessage(hMainWnd, WM_COMMAND, INSTALL_EXIT, 0);
        return;
    }
    InvalidateRect(hProgressCtl, nullptr, FALSE);
}

}
