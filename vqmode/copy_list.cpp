// BuildCopyList: the Windows version check, the choice of the display driver, virtual
// display device and grabber for the chosen mode, and the list of the files not yet in
// the System directory with the label of the disk that holds each.
#include "common/common.h"
#include "vqmode/config.h"
#include "vqmode/vqmode.h"

#include "copy_list_texts.h"

#include <win16/instance.h>

namespace vqmode {

INSTANCE_DATA COPYENTRY CopyList[MAX_COPY_ENTRIES];
INSTANCE_DATA short CopyLast = -1;
INSTANCE_DATA char DriverFile[128];
INSTANCE_DATA char VxdFile[128];
INSTANCE_DATA char GrabberFile[128];

// The five Windows font files of each size, with their rows of WindowsDiskTable.
struct FONTFILE {
    LPCSTR lpszName;
    int nRow;
};

static const FONTFILE SmallFontFiles[5] = {
    { "SSERIFE.FON", 6 },
    { "COURE.FON", 7 },
    { "SERIFE.FON", 8 },
    { "SYMBOLE.FON", 9 },
    { "SMALLE.FON", 10 },
};

static const FONTFILE LargeFontFiles[5] = {
    { "SYMBOLF.FON", 11 },
    { "SSERIFF.FON", 12 },
    { "SERIFF.FON", 13 },
    { "COURF.FON", 14 },
    { "SMALLF.FON", 15 },
};

static void CopyListError(LPCSTR lpszEnglish, LPCSTR lpszChinese)
{
    MessageBox(hMainWnd, LangText(lpszEnglish, lpszChinese), SetupCaption(), MB_ICONSTOP);
}

static void SetDriverSet(LPCSTR lpszDriver, LPCSTR lpszVxd, LPCSTR lpszGrabber)
{
    lstrcpy(DriverFile, lpszDriver);
    lstrcpy(VxdFile, lpszVxd);
    lstrcpy(GrabberFile, lpszGrabber);
}

int TurboDriverAllowed(void)
{
    if (ModeState.ColorsID == COLORS_16)
        return 0;
    if (ModeState.ResolutionID == RESOLUTION_1152X864 || ModeState.ResolutionID == RESOLUTION_1600X1200)
        return 0;
    if (ModeState.ResolutionID == RESOLUTION_640X480 && ModeState.ColorsID == COLORS_16M
        && ModeState.MemorySize == 1)
        return 0;
    return 1;
}

int AddCopyEntry(LPCSTR lpszDirectory, LPCSTR lpszName, LPCSTR lpszLabel)
{
    char szPath[128];

    JoinPath(szPath, lpszDirectory, lpszName);
    if (FileExists(szPath))
        return 1;
    // The index is checked before it is taken, so that CopyLast never names an entry past
    // the end of the list, not even after the failure.
    if (CopyLast + 1 >= MAX_COPY_ENTRIES) {
        CopyListError(CfgInternalError, CfgInternalErrorC);
        return 0;
    }
    CopyLast++;
    lstrcpyn(CopyList[CopyLast].FileName, lpszName, COPY_FIELD_SIZE);
    lstrcpyn(CopyList[CopyLast].DiskLabel, lpszLabel, COPY_FIELD_SIZE);
    return 1;
}

// The three files of an S3 driver set, all on the utility disk.
static int AddS3DriverSet(void)
{
    return AddCopyEntry(szSystemDir, DriverFile, UtilityDiskLabel)
        && AddCopyEntry(szSystemDir, VxdFile, UtilityDiskLabel)
        && AddCopyEntry(szSystemDir, GrabberFile, UtilityDiskLabel);
}

static int AddDriverSet(void)
{
    if (ModeState.VesaMode == 0) {
        // The standard VGA set; *vddvga is built into Windows and never copied.
        SetDriverSet("vga.drv", "*vddvga", "vga.3gr");
        return AddCopyEntry(szSystemDir, GrabberFile, WindowsDiskLabel(1))
            && AddCopyEntry(szSystemDir, DriverFile, WindowsDiskLabel(2));
    }
    if (ModeState.VesaMode == 0x112 && ModeState.MemorySize == 1)
        SetDriverSet("s3vsnd24.drv", "vdds3.386", "s3vga.3gr");
    else if (ModeState.TurboFlag && TurboDriverAllowed())
        SetDriverSet("norr.drv", "vdds3new.386", "s3vga.3gr");
    else
        SetDriverSet("s3trio.drv", "vdds3764.386", WindowsType == WINTYPE_JAPANESE ? "S3ASNGRB.3GR" : "s3911grb.3gr");
    return AddS3DriverSet();
}

static int AddFontFiles(void)
{
    int bLarge = ModeState.FontID == FONT_LARGE;
    int nColumn = ModeState.JapaneseFlag ? 1 : 0;
    int nFirstKind = bLarge ? FONT_KIND_LARGE_SYSTEM : FONT_KIND_SMALL_SYSTEM;
    int nFirstRow = bLarge ? 16 : 3;
    const FONTFILE* pFiles = bLarge ? LargeFontFiles : SmallFontFiles;
    int i;

    if (WindowsType == WINTYPE_JAPANESE
        && !AddCopyEntry(szSystemDir, bLarge ? "GSYS20.FOD" : "GSYS16.FOD", JapaneseFontDiskLabel))
        return 0;
    for (i = 0; i < 3; i++) {
        if (!AddCopyEntry(szSystemDir, FontFileTable[nFirstKind + i][nColumn], WindowsDiskLabel(nFirstRow + i)))
            return 0;
    }
    for (i = 0; i < 5; i++) {
        if (!AddCopyEntry(szSystemDir, pFiles[i].lpszName, WindowsDiskLabel(pFiles[i].nRow)))
            return 0;
    }
    return 1;
}

int BuildCopyList(void)
{
    WORD wVersion = LOWORD(GetVersion());
    BYTE bMajor = LOBYTE(wVersion);
    BYTE bMinor = HIBYTE(wVersion);

    if (bMajor < 3 || (bMajor == 3 && bMinor < 10)) {
        CopyListError(CfgIncorrectVersion, CfgIncorrectVersionC);
        return 0;
    }
    GetVesaMode();
    if (!AddDriverSet())
        return 0;
    if (!AddFontFiles())
        return 0;
    return 1;
}

}
