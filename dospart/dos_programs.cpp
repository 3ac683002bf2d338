// The DOS programs in front of VQ472A.EXE and INSTALL.EXE. VQ472A's writes the refresh
// registers from AUTOEXEC.BAT; INSTALL's only says that Windows is needed.
#include "dospart/dos_adapter.h"
#include "dospart/dos_programs.h"
#include "s3/crtc_ext.h"

static const char szInvalidCard[] = "Invalid display card.\n";
static const char szNeedsWindows[] = "This program requires Microsoft Windows.\n";

static void DosPrint(const DOSOUTPUT* lpOutput, LPCSTR lpszText)
{
    if (lpOutput && lpOutput->lpfnPrint)
        lpOutput->lpfnPrint(lpOutput->lpContext, lpszText);
}

// A "%d" conversion into a value that starts at 0: leading blanks, a sign, digits. Text
// that is not a number leaves 0. The value wraps in 16 bits as the DOS int did, which keeps
// its low byte right however long the number is.
static int ParseDecimal(LPCSTR lpsz)
{
    WORD wValue = 0;
    int fNegative = 0;

    while (*lpsz == ' ' || *lpsz == '\t')
        lpsz++;
    if (*lpsz == '-' || *lpsz == '+') {
        fNegative = *lpsz == '-';
        lpsz++;
    }
    if (*lpsz < '0' || *lpsz > '9')
        return 0;
    while (*lpsz >= '0' && *lpsz <= '9') {
        wValue = static_cast<WORD>(wValue * 10 + (*lpsz - '0'));
        lpsz++;
    }
    if (fNegative)
        wValue = static_cast<WORD>(0 - wValue);
    return static_cast<short>(wValue);
}

int Vq472aDosMain(int argc, char** argv, const DOSOUTPUT* lpOutput)
{
    int nCR52;
    int nCR41;

    if (!DosIsValidCard()) {
        DosPrint(lpOutput, szInvalidCard);
        return DOS_EXIT_INVALID_CARD;
    }
    if (argc != 3) {
        DosPrint(lpOutput, szNeedsWindows);
        return DOS_EXIT_NEEDS_WINDOWS;
    }
    nCR52 = ParseDecimal(argv[1]);
    nCR41 = ParseDecimal(argv[2]);
    DosWriteCrtcExt(CR52, nCR52 & 0xFF);
    DosWriteCrtcExt(CR41, nCR41 & 0xFF);
    return DOS_EXIT_DONE;
}

int InstallDosMain(int, char**, const DOSOUTPUT* lpOutput)
{
    if (!DosIsValidCard()) {
        DosPrint(lpOutput, szInvalidCard);
        return DOS_EXIT_INVALID_CARD;
    }
    DosPrint(lpOutput, szNeedsWindows);
    return DOS_EXIT_NEEDS_WINDOWS;
}
