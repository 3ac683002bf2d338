/* WriteProfileInt: numbers go into the profile files as signed 16-bit decimal text. */
#include "common/common.h"

int WriteProfileInt(LPCSTR lpSection, LPCSTR lpKey, int nValue, LPCSTR lpFile)
{
    char szValue[128];

    wsprintf(szValue, "%d", (int)(short)nValue);
    return WritePrivateProfileString(lpSection, lpKey, szValue, lpFile) > 0 ? 1 : 0;
}
