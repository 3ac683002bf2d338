/* JoinPath and FileExists: the two path helpers of the copy code. */
#include "common/common.h"

// JoinPath measures both parts before writing, so the target gets the whole path or nothing;
// FileExists is a single DOS directory search.
void JoinPath(LPSTR lpTarget, LPCSTR lpDirectory, LPCSTR lpName)
{
    int nDir = lstrlen(lpDirectory);
    int nName = lstrlen(lpName);
    int bSlash = nDir > 0 && lpDirectory[nDir - 1] != '\\' && lpName[0] != '\\';

    // The 1 is for the terminating null: 127 characters fit.
    if (nDir + bSlash + nName + 1 > 128) {
        lpTarget[0] = 0;
        return;
    }
    lstrcpy(lpTarget, lpDirectory);
    if (bSlash)
        lstrcat(lpTarget, "\\");
    lstrcat(lpTarget, lpName);
}

int FileExists(LPCSTR lpPath)
{
    struct find_t ft;

    return _dos_findfirst(lpPath, _A_NORMAL, &ft) == 0 ? 1 : 0;
}
