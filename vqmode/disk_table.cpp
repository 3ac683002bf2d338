// The constant tables of the copy list: the font file names of the two font sizes and the
// labels of the adapter's utility disk and of the Windows distribution disks per edition.
#include "vqmode/config.h"
#include "vqmode/vqmode.h"

#include "disk_table_texts.h"

namespace vqmode {

const char UtilityDiskLabel[] = "Vistrel Q472 Utility and Driver Disk";
LPCSTR const JapaneseFontDiskLabel = CfgDiskJa2;

const char FontFileTable[6][2][128] = {
    { "vgasys.fon", "j18sys.fon" },
    { "vgafix.fon", "j18fix.fon" },
    { "vgaoem.fon", "j18oem.fon" },
    { "8514sys.fon", "j22sys.fon" },
    { "8514fix.fon", "j22fix.fon" },
    { "8514oem.fon", "j22oem.fon" },
};

#define US1 "Windows 3.1 (U.S.) disk #1"
#define US2 "Windows 3.1 (U.S.) disk #2"
#define US5 "Windows 3.1 (U.S.) disk #5"
#define US1OR2 "Windows 3.1 (U.S.) disk #1 (3.50 inch) or disk #2 (5.25 inch)"
#define US2OR3 "Windows 3.1 (U.S.) disk #2 (3.50 inch) or disk #3 (5.25 inch)"
#define US5OR3 "Windows 3.1 (U.S.) disk #5 (3.50 inch) or disk #3 (5.25 inch)"
#define US5OR6 "Windows 3.1 (U.S.) disk #5 (3.50 inch) or disk #6 (5.25 inch)"
#define DE1 "Windows 3.1 (German) disk #1"
#define DE2 "Windows 3.1 (German) disk #2"
#define DE5 "Windows 3.1 (German) disk #5"
#define WFW2 "Windows for Workgroups 3.11 (U.S.) disk #2"
#define WFW5 "Windows for Workgroups 3.11 (U.S.) disk #5"
#define WFW6 "Windows for Workgroups 3.11 (U.S.) disk #6"

// Rows 3 to 5 and 16 to 18 hold the disk of whichever name FontFileTable gives for that
// font kind on the edition: the Japanese names are on the Japanese disks.
LPCSTR const WindowsDiskTable[WINDOWS_DISK_ROWS][WINDOWS_TYPES] = {
    /* 1 vga.3gr */ { US1, DE1, CfgDiskZh1, WFW2, CfgDiskJa3 },
    /* 2 vga.drv */ { US2OR3, DE2, CfgDiskZh5, WFW2, CfgDiskJa3 },
    /* 3 small system font */ { US1OR2, DE2, CfgDiskZh1, WFW2, CfgDiskJa2 },
    /* 4 small fixed font */ { US2, DE2, CfgDiskZh2, WFW2, CfgDiskJa2 },
    /* 5 small OEM font */ { US2, DE2, CfgDiskZh2, WFW2, CfgDiskJa2 },
    /* 6 SSERIFE.FON */ { US5, DE5, CfgDiskZhA, WFW5, CfgDiskJa8 },
    /* 7 COURE.FON */ { US5OR6, DE5, CfgDiskZhB, WFW6, CfgDiskJa8 },
    /* 8 SERIFE.FON */ { US5OR6, DE5, CfgDiskZhB, WFW5, CfgDiskJa8 },
    /* 9 SYMBOLE.FON */ { US5OR6, DE5, CfgDiskZhB, WFW5, CfgDiskJa8 },
    /* 10 SMALLE.FON */ { US5OR6, DE5, CfgDiskZhB, WFW6, CfgDiskJa8 },
    /* 11 SYMBOLF.FON */ { US5OR3, DE5, CfgDiskZhA, WFW5, CfgDiskJa8 },
    /* 12 SSERIFF.FON */ { US5, DE5, CfgDiskZhA, WFW5, CfgDiskJa8 },
    /* 13 SERIFF.FON */ { US5, DE5, CfgDiskZhA, WFW5, CfgDiskJa8 },
    /* 14 COURF.FON */ { US5OR6, DE5, CfgDiskZhB, WFW6, CfgDiskJa8 },
    /* 15 SMALLF.FON */ { US5OR6, DE5, CfgDiskZhB, WFW6, CfgDiskJa8 },
    /* 16 large system font */ { US1OR2, DE1, CfgDiskZh2, WFW2, CfgDiskJa2 },
    /* 17 large fixed font */ { US2, DE2, CfgDiskZh2, WFW2, CfgDiskJa2 },
    /* 18 large OEM font */ { US2, DE2, CfgDiskZh2, WFW2, CfgDiskJa2 },
};

LPCSTR WindowsDiskLabel(int nRow)
{
    // WinMain has already taken any stored edition outside 0 to 4 as 0.
    int nColumn = WindowsType >= 0 && WindowsType < WINDOWS_TYPES ? WindowsType : 0;
    return WindowsDiskTable[nRow - 1][nColumn];
}

}
