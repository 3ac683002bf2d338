// The Monitor Information report text. The longest report (every DPMS state, every
// established timing and eight listed standard timings) is 374 characters, so neither the
// report buffer nor the line buffer can overflow.
#include <win16/instance.h>
#include "s3/edid_report.h"

// Builds the report by appending pieces to one shared buffer: the DPMS states first, then the
// established timings found by table lookup, then the standard timings. BuildMonitorInfoText
// drives this; it decodes each standard timing with GetStandardTiming and keeps it only if
// IsListedResolution finds the size. The decoder and the filter touch no shared state, but each
// new report overwrites the text of the previous one.
INSTANCE_DATA char MonitorInfoText[MONITOR_INFO_TEXT_SIZE];

struct ESTABLISHEDTIMING {
    int nByte;
    BYTE bMask;
    const char* lpszLine;
};

// In report order. The three progressive 1024x768 lines end in a space before the line
// feed; the utility has always shown them that way.
static const ESTABLISHEDTIMING EstablishedTimings[] = {
    { EDID_ESTABLISHED_1, 0x20, "\t640x480 60Hz\n" },
    { EDID_ESTABLISHED_1, 0x08, "\t640x480 72Hz\n" },
    { EDID_ESTABLISHED_1, 0x04, "\t640x480 75Hz\n" },
    { EDID_ESTABLISHED_1, 0x02, "\t800x600 56Hz\n" },
    { EDID_ESTABLISHED_1, 0x01, "\t800x600 60Hz\n" },
    { EDID_ESTABLISHED_2, 0x80, "\t800x600 72Hz\n" },
    { EDID_ESTABLISHED_2, 0x40, "\t800x600 75Hz\n" },
    { EDID_ESTABLISHED_2, 0x10, "\t1024x768 87iHz\n" },
    { EDID_ESTABLISHED_2, 0x08, "\t1024x768 60Hz \n" },
    { EDID_ESTABLISHED_2, 0x04, "\t1024x768 70Hz \n" },
    { EDID_ESTABLISHED_2, 0x02, "\t1024x768 75Hz \n" },
    { EDID_ESTABLISHED_2, 0x01, "\t1280x1024 75Hz\n" },
};

struct LISTEDRESOLUTION {
    short nWidth;
    short nHeight;
};

// Both dimensions must match, so the aspect code matters: a width of 1280 passes with 5:4 (1024
// lines) but is dropped with 4:3 (960 lines).
static const LISTEDRESOLUTION ListedResolutions[] = {
    { 640, 480 },
    { 800, 600 },
    { 1024, 768 },
    { 1280, 1024 },
    { 1600, 1200 },
    { 1152, 864 },
};

// Decodes one of the eight two-byte entries at offsets 38 to 53, with nTiming counted from 1. On a
// 0 return the three outputs are left unset, so callers must test the result before reading them.
int GetStandardTiming(const BYTE* lpBlock, int nTiming, short* lpWidth, short* lpHeight, short* lpRefresh)
{
    BYTE bX;
    BYTE bY;
    short nWidth;

    if (nTiming < 1 || nTiming > 8)
        return 0;
    bX = lpBlock[36 + 2 * nTiming];
    bY = lpBlock[37 + 2 * nTiming];
    if (bX == 0 && bY == 0)
        return 0;
    // For example, bytes 0x31 0x59 give (49 + 31) * 8 = 640 wide, aspect code 1 for 480 lines, and
    // 25 + 60 = 85 Hz. The largest width is 2288, so even the product with 9 (20592) fits a 16-bit
    // int.
    nWidth = static_cast<short>((bX + 31) * 8);
    *lpWidth = nWidth;
    switch (bY >> 6) {
    case 0:
        *lpHeight = nWidth;
        break;
    case 1:
        *lpHeight = static_cast<short>(nWidth * 3 / 4);
        break;
    case 2:
        *lpHeight = static_cast<short>(nWidth * 4 / 5);
        break;
    default:
        *lpHeight = static_cast<short>(nWidth * 9 / 16);
        break;
    }
    *lpRefresh = static_cast<short>((bY & 0x3F) + 60);
    return 1;
}

int IsListedResolution(int nWidth, int nHeight)
{
    unsigned i;

    for (i = 0; i < sizeof(ListedResolutions) / sizeof(ListedResolutions[0]); i++) {
        if (ListedResolutions[i].nWidth == nWidth && ListedResolutions[i].nHeight == nHeight)
            return 1;
    }
    return 0;
}

void BuildMonitorInfoText(const BYTE* lpBlock)
{
    char szLine[MONITOR_INFO_LINE_SIZE];
    BYTE bFeatures = lpBlock[EDID_FEATURES];
    short nWidth;
    short nHeight;
    short nRefresh;
    unsigned i;
    int nTiming;

    // Everything after this appends, so without the reset a second report would follow the first
    // in the buffer.
    MonitorInfoText[0] = '\0';
    lstrcat(MonitorInfoText, "DPMS Supported:");
    if (bFeatures & (EDID_DPMS_STANDBY | EDID_DPMS_SUSPEND | EDID_DPMS_OFF)) {
        if (bFeatures & EDID_DPMS_STANDBY)
            lstrcat(MonitorInfoText, " Stand-by");
        if (bFeatures & EDID_DPMS_SUSPEND)
            lstrcat(MonitorInfoText, " Suspend");
        if (bFeatures & EDID_DPMS_OFF)
            lstrcat(MonitorInfoText, " Power-off");
        lstrcat(MonitorInfoText, ".\n");
    } else {
        lstrcat(MonitorInfoText, " None.\n");
    }

    // Byte 37 counts only towards the heading, since no table row refers to it. A block with just
    // that byte set gets the heading with no established timing under it.
    if (lpBlock[EDID_ESTABLISHED_1] || lpBlock[EDID_ESTABLISHED_2] || lpBlock[EDID_MANUFACTURER_TIMINGS]) {
        lstrcat(MonitorInfoText, "Support Timing:\n");
        for (i = 0; i < sizeof(EstablishedTimings) / sizeof(EstablishedTimings[0]); i++) {
            if (lpBlock[EstablishedTimings[i].nByte] & EstablishedTimings[i].bMask)
                lstrcat(MonitorInfoText, EstablishedTimings[i].lpszLine);
        }
    }

    // Standard timings are listed even when the heading above was not written.
    for (nTiming = 1; nTiming <= 8; nTiming++) {
        // The && order matters: the sizes are set only once decoding succeeds. An entry of 01 01
        // decodes as 256x256 and is dropped by the list check.
        if (GetStandardTiming(lpBlock, nTiming, &nWidth, &nHeight, &nRefresh)
            && IsListedResolution(nWidth, nHeight)) {
            wsprintf(szLine, "\t%dx%d %dHz\n", nWidth, nHeight, nRefresh);
            lstrcat(MonitorInfoText, szLine);
        }
    }
}
