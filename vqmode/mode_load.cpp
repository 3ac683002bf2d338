// Filling the mode record at start: the stored choice in SYSTEM.INI, the running display,
// the VESA BIOS's current mode, the CMOS memory size for the linear aperture, and the
// refresh rate the chip holds.
#include "vqmode/vqmode.h"

#include "pc/portio.h"
#include "s3/refresh_fields.h"

namespace vqmode {

// Fills ModeState at start and keeps in StartSnapshot a copy of the values the session began with.
// LoadModeState runs first: it takes the stored choice from SYSTEM.INI, lets DetectCurrentMode
// overwrite whatever the running display can tell, and copies the result. LoadDesktopID has to
// follow it, because it looks at TurboFlag before it reads the desktop size. The tables turn mode
// numbers into pixel sizes and pixel sizes into IDs.
#define CMOS_INDEX_PORT 0x70
#define CMOS_DATA_PORT 0x71
// Extended memory in KB: as configured by setup, and as counted at power-on.
#define CMOS_EXT_MEMORY_LOW 0x17
#define CMOS_EXT_MEMORY_HIGH 0x18
#define CMOS_POST_MEMORY_LOW 0x30
#define CMOS_POST_MEMORY_HIGH 0x31

#define VESA_GET_MODE 0x4F03
#define VESA_OK 0x004F

// 1152x864 and 1600x1200 have no row in the table below, so for them the screen metrics decide the
// resolution.
struct VESASIZE {
    WORD wMode;
    short nWidth;
    short nHeight;
};

// The physical resolutions of the modes a session can be running in.
static const VESASIZE VesaSizes[] = {
    { 0x101, 640, 480 },
    { 0x110, 640, 480 },
    { 0x111, 640, 480 },
    { 0x112, 640, 480 },
    { 0x103, 800, 600 },
    { 0x113, 800, 600 },
    { 0x114, 800, 600 },
    { 0x115, 800, 600 },
    { 0x105, 1024, 768 },
    { 0x116, 1024, 768 },
    { 0x117, 1024, 768 },
    { 0x118, 1024, 768 },
    { 0x107, 1280, 1024 },
    { 0x119, 1280, 1024 },
    { 0x11A, 1280, 1024 },
    { 0x11B, 1280, 1024 },
};

struct SIZEID {
    short nWidth;
    short nHeight;
    short nID;
};

static const SIZEID ResolutionSizes[] = {
    { 640, 480, RESOLUTION_640X480 },
    { 800, 600, RESOLUTION_800X600 },
    { 1024, 768, RESOLUTION_1024X768 },
    { 1280, 1024, RESOLUTION_1280X1024 },
    { 1152, 864, RESOLUTION_1152X864 },
    { 1600, 1200, RESOLUTION_1600X1200 },
};

static const SIZEID DesktopSizes[] = {
    { 800, 600, DESKTOP_800X600 },
    { 1024, 768, DESKTOP_1024X768 },
    { 1280, 1024, DESKTOP_1280X1024 },
    { 1600, 1200, DESKTOP_1600X1200 },
};

// The index port selects the byte that the next data port read returns, so each outp must stay
// directly before its inp. A low byte of 0x00 and a high byte of 0x3C give 0x3C00, which is 15360.
static WORD ReadCmosWord(int nLow, int nHigh)
{
    WORD wLow;
    WORD wHigh;

    outp(CMOS_INDEX_PORT, nLow);
    wLow = static_cast<WORD>(inp(CMOS_DATA_PORT) & 0xFF);
    outp(CMOS_INDEX_PORT, nHigh);
    wHigh = static_cast<WORD>(inp(CMOS_DATA_PORT) & 0xFF);
    return static_cast<WORD>(wLow | (wHigh << 8));
}

int GetSystemMemoryMB(void)
{
    WORD wConfigured;
    WORD wFound;
    DWORD dwKB;

    wConfigured = ReadCmosWord(CMOS_EXT_MEMORY_LOW, CMOS_EXT_MEMORY_HIGH);
    wFound = ReadCmosWord(CMOS_POST_MEMORY_LOW, CMOS_POST_MEMORY_HIGH);
    // The larger of the two counts is used. The DWORD keeps the rounding sum below from wrapping
    // at 16 bits: 15360 KB gives 16383 / 1024 = 15, plus 1 is 16 MB, and the highest word, 65535,
    // gives 65 MB.
    dwKB = wConfigured > wFound ? wConfigured : wFound;
    // Whole megabytes of extended memory, rounded up, plus the first megabyte.
    return static_cast<int>((dwKB + 1023) / 1024 + 1);
}

// Expects the stored choice in ModeState already, since whatever cannot be recognised here keeps
// its stored value. FontID is not touched.
void DetectCurrentMode(void)
{
    HDC hDC;
    int nDepth;
    int nWidth;
    int nHeight;
    char szDriver[80];
    union REGS regs;
    int i;

    hDC = GetDC(0);
    // A planar 16-colour display reports 4 planes of 1 bit and a packed 256-colour one 1 plane of
    // 8 bits, so only the product gives the depth.
    nDepth = GetDeviceCaps(hDC, PLANES) * GetDeviceCaps(hDC, BITSPIXEL);
    ReleaseDC(0, hDC);
    nWidth = GetSystemMetrics(SM_CXSCREEN);
    nHeight = GetSystemMetrics(SM_CYSCREEN);

    // A depth without a case, such as 1, leaves ColorsID as it was.
    switch (nDepth) {
    case 4:
        ModeState.ColorsID = COLORS_16;
        break;
    case 8:
        ModeState.ColorsID = COLORS_256;
        break;
    case 16:
        // The display reports 16 bits for both 32K and 64K colours; the stored choice decides.
        if (ModeState.ColorsID != COLORS_32K && ModeState.ColorsID != COLORS_64K)
            ModeState.ColorsID = COLORS_64K;
        break;
    case 24:
    case 32:
        ModeState.ColorsID = COLORS_16M;
        break;
    }

    GetPrivateProfileString("boot", "display.drv", "", szDriver, sizeof(szDriver), "SYSTEM.INI");
    AnsiUpper(szDriver);
    // Has to come after the switch, because it tests the detected ColorsID. The whole entry must
    // equal the name, so one with a path in front does not count.
    ModeState.TurboFlag = (lstrcmp(szDriver, "NORR.DRV") == 0 || ModeState.ColorsID == COLORS_16) ? 1 : 0;

    // Under a virtual desktop the metrics give the desktop's size; the VESA mode gives the
    // picture the monitor shows.
    regs.x.ax = VESA_GET_MODE;
    regs.x.bx = 0;
    int86(0x10, &regs, &regs);
    // A BIOS that supports the call answers 0x004F in AX and the mode number in BX. With another
    // answer, or a number that has no row, the metrics stay in use.
    if (regs.x.ax == VESA_OK) {
        for (i = 0; i < static_cast<int>(sizeof(VesaSizes) / sizeof(VesaSizes[0])); i++) {
            if (VesaSizes[i].wMode == regs.x.bx) {
                nWidth = VesaSizes[i].nWidth;
                nHeight = VesaSizes[i].nHeight;
                break;
            }
        }
    }

    // Mode 0x114 on a 1024x768 desktop arrives here as 800x600 and selects RESOLUTION_800X600.
    for (i = 0; i < static_cast<int>(sizeof(ResolutionSizes) / sizeof(ResolutionSizes[0])); i++) {
        if (ResolutionSizes[i].nWidth == nWidth && ResolutionSizes[i].nHeight == nHeight) {
            ModeState.ResolutionID = ResolutionSizes[i].nID;
            break;
        }
    }

    ModeState.RefreshIndex = static_cast<short>(ReadRefreshIndex());
}

int LoadModeState(void)
{
    int nMB;

    ModeState.ApertureIndex
        = static_cast<short>(GetPrivateProfileInt("DISPLAY", "default-aperture", -1, "SYSTEM.INI"));
    if (ModeState.ApertureIndex == -1) {
        nMB = GetSystemMemoryMB();
        // The index moves up once memory reaches the window's start: 47 MB gives 0 and address 48,
        // while 48 MB gives 1 and address 112.
        ModeState.ApertureIndex = static_cast<short>(nMB / 64 + (nMB % 64 >= 48 ? 1 : 0));
    }
    ModeState.LinearAddr = static_cast<short>(ModeState.ApertureIndex * 64 + 48);
    ModeState.JapaneseFlag = WindowsType == WINTYPE_JAPANESE ? 1 : 0;

    ModeState.ResolutionID = static_cast<short>(
        GetPrivateProfileInt("VQ472A.DRV", "ResolutionID", RESOLUTION_640X480, "SYSTEM.INI"));
    ModeState.ColorsID
        = static_cast<short>(GetPrivateProfileInt("VQ472A.DRV", "ColorsID", COLORS_16, "SYSTEM.INI"));
    ModeState.FontID
        = static_cast<short>(GetPrivateProfileInt("VQ472A.DRV", "FontID", FONT_SMALL, "SYSTEM.INI"));

    // A stored pair without a mode number falls back to standard VGA.
    if (GetVesaMode() == 0) {
        ModeState.ResolutionID = RESOLUTION_640X480;
        ModeState.ColorsID = COLORS_16;
    }
    if (ModeState.FontID != FONT_SMALL && ModeState.FontID != FONT_LARGE)
        ModeState.FontID = FONT_SMALL;

    // Runs after the stored values are checked, as it falls back on them, and before the snapshot,
    // which must show the running mode.
    DetectCurrentMode();

    StartSnapshot.ResolutionID = ModeState.ResolutionID;
    StartSnapshot.ColorsID = ModeState.ColorsID;
    StartSnapshot.FontID = ModeState.FontID;
    StartSnapshot.TurboFlag = ModeState.TurboFlag;

    ModeState.RefreshIndex = static_cast<short>(ReadRefreshIndex());
    StartSnapshot.RefreshIndex = ModeState.RefreshIndex;
    return 1;
}

// Needs TurboFlag from LoadModeState; while the flag is 0 the stored size is not read and the ID
// stays DESKTOP_NONE.
void LoadDesktopID(void)
{
    int nX;
    int nY;
    int i;

    ModeState.DesktopID = DESKTOP_NONE;
    if (ModeState.TurboFlag != 0) {
        // A missing key reads as 0, which matches no row.
        nX = static_cast<short>(GetPrivateProfileInt("DISPLAY", "desktop_x", 0, "SYSTEM.INI"));
        nY = static_cast<short>(GetPrivateProfileInt("DISPLAY", "desktop_y", 0, "SYSTEM.INI"));
        for (i = 0; i < static_cast<int>(sizeof(DesktopSizes) / sizeof(DesktopSizes[0])); i++) {
            if (DesktopSizes[i].nWidth == nX && DesktopSizes[i].nHeight == nY) {
                ModeState.DesktopID = DesktopSizes[i].nID;
                break;
            }
        }
    }
    StartSnapshot.DesktopID = ModeState.DesktopID;
}

}
