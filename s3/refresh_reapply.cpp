// Re-applying the refresh bytes at Windows start and running the DOS part that makes new
// values take effect. Only bits 7-4 of CR52 belong to the refresh fields, so only they count.
#include "s3/refresh_reapply.h"
#include "s3/crtc_ext.h"

#include <win16/instance.h>

INSTANCE_DATA HINSTANCE hAppInstance;

void RestoreRefreshRegisters(int nCR52, int nCR41)
{
    int nChipCR52;
    int nChipCR41;
    int fChanged = 0;

    nChipCR52 = ReadCrtcExt(CR52);
    nChipCR41 = ReadCrtcExt(CR41);
    if (((nChipCR52 ^ nCR52) & 0xF0) != 0 && nCR52 != -1) {
        WriteCrtcExt(CR52, nCR52 & 0xFF);
        fChanged = 1;
    }
    if ((nCR41 & 0xFF) != nChipCR41 && nCR41 != -1) {
        WriteCrtcExt(CR41, nCR41 & 0xFF);
        fChanged = 1;
    }
    if (fChanged)
        ResetVideoFrequency();
}

void ResetVideoFrequency(void)
{
    char szPath[RESET_COMMAND_SIZE];
    char szCommand[RESET_COMMAND_SIZE];
    int nLength;

    nLength = GetModuleFileName(hAppInstance, szPath, sizeof(szPath));
    // A name that filled the buffer may have been cut short; running it could start
    // another program, so nothing is run.
    if (nLength <= 0 || nLength >= static_cast<int>(sizeof(szPath)) - 1)
        return;
    if (!FormatResetCommand(szPath, szCommand))
        return;
    WinExec(szCommand, SW_SHOW);
}

int ResetWinOs2RefreshKeys(void)
{
    char szZero[8];

    wsprintf(szZero, "%d", 0);
    WritePrivateProfileString("DISPLAY", "CR41", szZero, WINOS2_SYSTEM_INI);
    WritePrivateProfileString("DISPLAY", "CR52", szZero, WINOS2_SYSTEM_INI);
    WritePrivateProfileString("DISPLAY", "CR5B", szZero, WINOS2_SYSTEM_INI);
    return 0;
}
