// The two start-up entries that carry the refresh registers to the next power-on: the line
// at the end of C:\AUTOEXEC.BAT that runs the utility's DOS part with the two register
// values, and the utility's path in WIN.INI [windows] load=.
#include "vqmode/config.h"
#include "vqmode/vqmode.h"

#include "s3/refresh_fields.h"
#include "startup_entries_texts.h"

namespace vqmode {

// fgets pieces: 255 characters and the terminator.
#define LINE_PIECE 256
// The load= value is shown as too long from this length on.
#define LOAD_WARN_LENGTH 120

static const char szAutoexec[] = "C:\\AUTOEXEC.BAT";
static const char szAutoexecBak[] = "C:\\AUTOEXEC.BAK";
// The new AUTOEXEC.BAT is written here in full before it takes the old one's place.
static const char szAutoexecNew[] = "C:\\AUTOEXEC.$$$";

static int GetProgramPath(LPSTR lpszPath)
{
    HINSTANCE hInstance = (HINSTANCE)GetWindowWord(hMainWnd, GWW_HINSTANCE);

    lpszPath[0] = 0;
    GetModuleFileName(hInstance, lpszPath, 256);
    return lpszPath[0] != 0;
}

static int ContainsText(LPCSTR lpszText, LPCSTR lpszKey)
{
    int nKey = lstrlen(lpszKey);
    int nText = lstrlen(lpszText);
    int i, j;

    for (i = 0; i + nKey <= nText; i++) {
        for (j = 0; j < nKey && lpszText[i + j] == lpszKey[j]; j++)
            ;
        if (j == nKey)
            return 1;
    }
    return 0;
}

// A piece of 255 characters without a line end is the start of a longer line.
static int IsPartialLine(LPCSTR lpszPiece)
{
    int n = lstrlen(lpszPiece);
    return n == LINE_PIECE - 1 && lpszPiece[n - 1] != '\n';
}

// Copies the old AUTOEXEC.BAT into AUTOEXEC.BAK as it is; 0 when either file could not be
// opened or the backup is not complete on the disk.
static int BackUpAutoexec(void)
{
    char szLine[LINE_PIECE];
    DOSFILE* pIn;
    DOSFILE* pOut;
    int bOk = 1;

    pIn = dos_fopen(szAutoexec, "r");
    if (!pIn)
        return 0;
    pOut = dos_fopen(szAutoexecBak, "w");
    if (!pOut) {
        dos_fclose(pIn);
        return 0;
    }
    while (bOk && dos_fgets(szLine, sizeof szLine, pIn))
        bOk = dos_fprintf(pOut, "%s", szLine) >= 0;
    if (dos_ferror(pIn))
        bOk = 0;
    dos_fclose(pIn);
    if (dos_fclose(pOut) != 0)
        bOk = 0;
    return bOk;
}

// Writes the filtered backup and the command line into the new file; 0 when any of it did
// not reach the disk.
static int WriteNewAutoexec(LPCSTR lpszKey, LPCSTR lpszCommand)
{
    char szLine[LINE_PIECE];
    DOSFILE* pIn;
    DOSFILE* pOut;
    int bOk = 1;
    int bLongLine = 0;

    pIn = dos_fopen(szAutoexecBak, "r");
    if (!pIn)
        return 0;
    pOut = dos_fopen(szAutoexecNew, "w");
    if (!pOut) {
        dos_fclose(pIn);
        return 0;
    }
    while (bOk && dos_fgets(szLine, sizeof szLine, pIn)) {
        // A line too long to be read in one piece is never the utility's own line; it is
        // kept whole, so that a long PATH is neither cut nor joined to the next line.
        if (bLongLine || IsPartialLine(szLine)) {
            bLongLine = IsPartialLine(szLine);
            bOk = dos_fprintf(pOut, "%s", szLine) >= 0;
            continue;
        }
        if (ContainsText(szLine, lpszKey) || lstrcmp(szLine, "\n") == 0)
            continue;
        bOk = dos_fprintf(pOut, "%s", szLine) >= 0;
    }
    if (dos_ferror(pIn))
        bOk = 0;
    if (bOk)
        bOk = dos_fprintf(pOut, "\n%s\n", lpszCommand) >= 0;
    dos_fclose(pIn);
    if (dos_fclose(pOut) != 0)
        bOk = 0;
    return bOk;
}

void AddAutoexecLine(void)
{
    char szKey[256];
    char szCommand[256];
    char szLine[LINE_PIECE];
    unsigned uAttributes = 0;

    // Without its own path every line would match the search key and be dropped.
    if (!GetProgramPath(szKey))
        return;
    wsprintf(szLine, " %d %d\n", (int)RefreshCR52, (int)RefreshCR41);
    if (lstrlen(szKey) + lstrlen(szLine) >= (int)sizeof szCommand)
        return;
    lstrcpy(szCommand, szKey);
    lstrcat(szCommand, szLine);

    if (!BackUpAutoexec())
        return;
    // The old AUTOEXEC.BAT is given up only once the whole new one is on the disk, so a
    // full disk or a failed write leaves it as it was; AUTOEXEC.BAK holds it in any case.
    if (!WriteNewAutoexec(szKey, szCommand)) {
        dos_remove(szAutoexecNew);
        return;
    }
    _dos_getfileattr(szAutoexec, &uAttributes);
    if (dos_remove(szAutoexec) != 0) {
        dos_remove(szAutoexecNew);
        return;
    }
    dos_rename(szAutoexecNew, szAutoexec);
    _dos_setfileattr(szAutoexec, (uAttributes & (_A_HIDDEN | _A_SYSTEM)) | _A_ARCH);
}

void AddToLoadLine(void)
{
    char szLoad[256];
    char szPath[256];

    if (!GetProgramPath(szPath))
        return;
    GetPrivateProfileString("windows", "load", "", szLoad, sizeof szLoad, "WIN.INI");
    AnsiUpper(szLoad);
    AnsiUpper(szPath);
    // A value with no room for a space and the path is left as it is rather than cut; the
    // length message below then tells the user about it.
    if (!ContainsText(szLoad, szPath)
        && lstrlen(szLoad) + (szLoad[0] ? 1 : 0) + lstrlen(szPath) < (int)sizeof szLoad) {
        if (szLoad[0])
            lstrcat(szLoad, " ");
        lstrcat(szLoad, szPath);
        WritePrivateProfileString("windows", "load", szLoad, "WIN.INI");
    }
    if (lstrlen(szLoad) >= LOAD_WARN_LENGTH)
        MessageBox(hMainWnd, LangText(CfgLoadTooLong, CfgLoadTooLongC), SetupCaption(), MB_ICONINFORMATION);
}

}
