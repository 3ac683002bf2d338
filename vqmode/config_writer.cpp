// WriteModeConfiguration: the profile entries of the chosen mode in SYSTEM.INI, WIN.INI,
// progman.ini and, on Japanese Windows, wifeman.ini, written in one fixed order; then the
// refresh registers and the start-up entries.
#include "common/common.h"
#include "vqmode/config.h"
#include "vqmode/vqmode.h"

#include "s3/refresh_fields.h"

namespace vqmode {

// Saves the mode held in ModeState as profile entries. WriteModeConfiguration runs the Write
// functions in a fixed order; several of them look for the table row whose nID matches a ModeState
// field and write its strings through WriteEntry, while numbers go through WriteProfileInt. Each
// step returns 0 at its first failed write, which ends the whole run. Null and "" differ in the
// tables: "" leaves the key with an empty value, while null skips the write or deletes the key,
// depending on the table. ModeState and the driver file names must be set beforehand.
static const char szSystemIni[] = "SYSTEM.INI";
static const char szWinIni[] = "WIN.INI";
static const char szProgmanIni[] = "progman.ini";
static const char szWifemanIni[] = "wifeman.ini";

// The WIN.INI [fonts] screen fonts; the fonts of the other size are written with an empty
// value, never deleted.
struct SCREENFONT {
    LPCSTR lpszKey;
    LPCSTR lpszSmall;
    LPCSTR lpszLarge;
};

static const SCREENFONT ScreenFontTable[10] = {
    { "Small Fonts (8514/a res)", "", "SMALLF.FON" },
    { "Symbol 8,10,12,14,18,24 (8514/a res)", "", "SYMBOLF.FON" },
    { "MS Serif 8,10,12,14,18,24 (8514/a res)", "", "SERIFF.FON" },
    { "Courier 10,12,15 (8514/a res)", "", "COURF.FON" },
    { "MS Sans Serif 8,10,12,14,18,24 (8514/a res)", "", "SSERIFF.FON" },
    { "Small Fonts (VGA res)", "SMALLE.FON", "" },
    { "Symbol 8,10,12,14,18,24 (VGA res)", "SYMBOLE.FON", "" },
    { "MS Serif 8,10,12,14,18,24 (VGA res)", "SERIFE.FON", "" },
    { "Courier 10,12,15 (VGA res)", "COURE.FON", "" },
    { "MS Sans Serif 8,10,12,14,18,24 (VGA res)", "SSERIFE.FON", "" },
};

// The order must follow the font kinds, system, fixed, OEM, because WriteFontSet adds the index
// here to the first kind of the chosen size.
static const LPCSTR BootFontKeys[3] = { "fonts.fon", "fixedfon.fon", "oemfonts.fon" };

// A null "resolution" is not written: the drivers have no such key for 1152x864 and
// 1600x1200, and one left from an earlier mode stays.
struct RESOLUTIONKEYS {
    short nID;
    LPCSTR lpszScreenSize;
    LPCSTR lpszResolution;
};

static const RESOLUTIONKEYS ResolutionTable[6] = {
    { RESOLUTION_640X480, "640", "640x480" },
    { RESOLUTION_800X600, "800", "800x600" },
    { RESOLUTION_1024X768, "1024", "1024x768" },
    { RESOLUTION_1152X864, "1152", 0 },
    { RESOLUTION_1280X1024, "1280", "1280x1024" },
    { RESOLUTION_1600X1200, "1600", 0 },
};

// Null values are not written. The 16-bit modes also empty progman.ini's display.drv.
struct COLORKEYS {
    short nID;
    LPCSTR lpszColorFormat;
    BOOL bProgman;
    LPCSTR lpszColor16Format;
    LPCSTR lpszColorDepth;
};

// For example, COLORS_32K writes color-format 15, color16format 1 and colordepth 16, and empties
// display.drv in progman.ini. COLORS_16 writes color-format alone, so a color16format or
// colordepth from an earlier mode stays.
static const COLORKEYS ColorTable[5] = {
    { COLORS_16, "4", FALSE, 0, 0 },
    { COLORS_256, "8", FALSE, 0, "8" },
    { COLORS_32K, "15", TRUE, "1", "16" },
    { COLORS_64K, "16", TRUE, "2", "16" },
    { COLORS_16M, "32", FALSE, 0, "32" },
};

struct FONTSIZEKEYS {
    short nID;
    LPCSTR lpszDpi;
    LPCSTR lpszFontSize;
    LPCSTR lpszFontDriver;
};

static const FONTSIZEKEYS FontSizeTable[2] = {
    { FONT_SMALL, "96", "small", "GSYS16.FOD" },
    { FONT_LARGE, "120", "large", "GSYS20.FOD" },
};

// nMemory 0 matches any memory size.
struct DESCRIPTION {
    short nVesaMode;
    short nMemory;
    LPCSTR lpszText;
};

// Searched from the top, first match wins, so a row for one memory size must stand before the row
// with 0 for the same mode. With 0x112, MemorySize 1 gives the (1M) text and any other size falls
// through to the (2M) one.
static const DESCRIPTION DescriptionTable[] = {
    { 0x101, 0, "Vistrel Q472. V1.45 640x480 256 col." },
    { 0x110, 0, "Vistrel Q472. V1.45 640x480 32K col." },
    { 0x111, 0, "Vistrel Q472. V1.45 640x480 64K col." },
    { 0x112, 1, "Vistrel Q472. V1.45 640x480 16.7M col. (1M)" },
    { 0x112, 0, "Vistrel Q472. V1.45 640x480 16.7M col. (2M)" },
    { 0x102, 0, "Vistrel Q472. V1.45 800x600 16 col." },
    { 0x103, 0, "Vistrel Q472. V1.45 800x600 256 col." },
    { 0x113, 0, "Vistrel Q472. V1.45 800x600 32K col." },
    { 0x114, 0, "Vistrel Q472. V1.45 800x600 64K col." },
    { 0x115, 0, "Vistrel Q472. V1.45 800x600 16.7M col." },
    { 0x104, 0, "Vistrel Q472. V1.45 1024x768 16 col." },
    { 0x105, 0, "Vistrel Q472. V1.45 1024x768 256 col." },
    { 0x116, 0, "Vistrel Q472. V1.45 1024x768 32K col." },
    { 0x117, 0, "Vistrel Q472. V1.45 1024x768 64K col." },
    { 0x1152, 0, "Vistrel Q472. V1.45 1152x864 256 col." },
    { 0x106, 0, "Vistrel Q472. V1.45 1280x1024 16 col." },
    { 0x107, 0, "Vistrel Q472. V1.45 1280x1024 256 col." },
    { 0x1600, 0, "Vistrel Q472. V1.45 1600x1200 256 col." },
};

static const char szDefaultDescription[] = "Vistrel Q472. V1.45 640x480 16 col.";

// The fixed driver options; a null value deletes the key, and linearaddr is the number.
struct DRIVEROPTION {
    LPCSTR lpszSection;
    LPCSTR lpszKey;
    LPCSTR lpszValue;
};

// WriteDriverOptions loops to a literal 15, so a new row needs both numbers changed.
// hardware-cursor and hardwarecursor are separate keys: the first is set to on, the second
// deleted.
static const DRIVEROPTION DriverOptionTable[15] = {
    { "DISPLAY", "polygon-support", "on" },
    { "DISPLAY", "ellipse-support", "on" },
    { "DISPLAY", "fastmmio", "off" },
    { "DISPLAY", "scache", "on" },
    { "DISPLAY", "dac-type", "nbt" },
    { "DISPLAY", "textrmw", "0" },
    { "DISPLAY", "hardware-cursor", "on" },
    { "Debug", "OutputTo", "NUL" },
    { "DISPLAY", "font-caching", "off" },
    { "devicecaps", "display", 0 },
    { "DISPLAY", "linearaddr", 0 },
    { "DISPLAY", "frequency", 0 },
    { "DISPLAY", "dac", 0 },
    { "DISPLAY", "hardwarecursor", 0 },
    { "DISPLAY", "userflag", 0 },
};

// Null sizes delete both keys: no virtual desktop.
struct DESKTOPKEYS {
    short nID;
    LPCSTR lpszX;
    LPCSTR lpszY;
};

static const DESKTOPKEYS DesktopTable[5] = {
    { DESKTOP_NONE, 0, 0 },
    { DESKTOP_800X600, "800", "600" },
    { DESKTOP_1024X768, "1024", "768" },
    { DESKTOP_1280X1024, "1280", "1024" },
    { DESKTOP_1600X1200, "1600", "1200" },
};

// Passes a null value on to WritePrivateProfileString, which then deletes the key; the tables of
// options and desktops depend on that. A deletion that reports 0 counts as a failure, just like a
// write.
static int WriteEntry(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszValue, LPCSTR lpszFile)
{
    return WritePrivateProfileString(lpszSection, lpszKey, lpszValue, lpszFile) > 0;
}

// Stores the numeric IDs themselves, beside the strings the later steps derive from them. The &&
// chain skips the remaining writes after a failure, as in the functions below.
static int WriteModeIDs(void)
{
    return WriteProfileInt("VQ472A.DRV", "ResolutionID", ModeState.ResolutionID, szSystemIni)
        && WriteProfileInt("VQ472A.DRV", "ColorsID", ModeState.ColorsID, szSystemIni)
        && WriteProfileInt("VQ472A.DRV", "FontID", ModeState.FontID, szSystemIni);
}

// Writes whatever the three buffers hold, so BuildCopyList must have chosen the driver set first.
static int WriteDriverFiles(void)
{
    return WriteEntry("boot", "display.drv", DriverFile, szSystemIni)
        && WriteEntry("boot", "386grabber", GrabberFile, szSystemIni)
        && WriteEntry("386Enh", "display", VxdFile, szSystemIni);
}

static int WriteFontSet(void)
{
    int bLarge = ModeState.FontID == FONT_LARGE;
    // The three kinds of one size are consecutive: small is 0 to 2, large 3 to 5. Any FontID other
    // than FONT_LARGE counts as small here.
    int nFirstKind = bLarge ? FONT_KIND_LARGE_SYSTEM : FONT_KIND_SMALL_SYSTEM;
    int nColumn = ModeState.JapaneseFlag ? 1 : 0;
    int i;

    for (i = 0; i < 3; i++) {
        // With large fonts and JapaneseFlag set, i = 2 writes FontFileTable[5][1] under
        // oemfonts.fon.
        if (!WriteEntry("boot", BootFontKeys[i], FontFileTable[nFirstKind + i][nColumn], szSystemIni))
            return 0;
    }
    if (!WriteEntry("boot.description", "aspect", bLarge ? "100,120,120" : "100,96,96", szSystemIni))
        return 0;
    for (i = 0; i < 10; i++) {
        const SCREENFONT* pFont = &ScreenFontTable[i];
        // With large fonts, the first row is written as SMALLF.FON and the sixth as an empty
        // value; with small fonts the sixth gets SMALLE.FON and the first is emptied.
        if (!WriteEntry("fonts", pFont->lpszKey, bLarge ? pFont->lpszLarge : pFont->lpszSmall, szWinIni))
            return 0;
    }
    return 1;
}

// An ID that is not in the table writes nothing and still returns 1, so the old entries stay.
// WriteColors, WriteFontSize and WriteDesktop behave the same way.
static int WriteResolution(void)
{
    int i;

    for (i = 0; i < 6; i++) {
        const RESOLUTIONKEYS* pRes = &ResolutionTable[i];
        if (pRes->nID != ModeState.ResolutionID)
            continue;
        if (!WriteEntry("DISPLAY", "screen-size", pRes->lpszScreenSize, szSystemIni))
            return 0;
        // The null test has to come before the call: WriteEntry would take a null as an order to
        // delete the key.
        if (pRes->lpszResolution && !WriteEntry("DISPLAY", "resolution", pRes->lpszResolution, szSystemIni))
            return 0;
    }
    return 1;
}

static int WriteColors(void)
{
    int i;

    for (i = 0; i < 5; i++) {
        const COLORKEYS* pColors = &ColorTable[i];
        if (pColors->nID != ModeState.ColorsID)
            continue;
        if (!WriteEntry("DISPLAY", "color-format", pColors->lpszColorFormat, szSystemIni))
            return 0;
        // This writes an empty string, not null, so the key remains in progman.ini without a
        // value.
        if (pColors->bProgman && !WriteEntry("Settings", "display.drv", "", szProgmanIni))
            return 0;
        if (pColors->lpszColor16Format
            && !WriteEntry("DISPLAY", "color16format", pColors->lpszColor16Format, szSystemIni))
            return 0;
        if (pColors->lpszColorDepth && !WriteEntry("DISPLAY", "colordepth", pColors->lpszColorDepth, szSystemIni))
            return 0;
    }
    return 1;
}

static int WriteFontSize(void)
{
    int i;

    for (i = 0; i < 2; i++) {
        const FONTSIZEKEYS* pSize = &FontSizeTable[i];
        if (pSize->nID != ModeState.FontID)
            continue;
        if (!WriteEntry("DISPLAY", "dpi", pSize->lpszDpi, szSystemIni)
            || !WriteEntry("DISPLAY", "fontsize", pSize->lpszFontSize, szSystemIni))
            return 0;
        // The FontDriver entry depends on WindowsType, not on JapaneseFlag, which picks the font
        // file column in WriteFontSet.
        if (WindowsType == WINTYPE_JAPANESE
            && !WriteEntry("DefaultFont", "FontDriver", pSize->lpszFontDriver, szWifemanIni))
            return 0;
    }
    return 1;
}

static LPCSTR ModeDescription(void)
{
    int i;

    for (i = 0; i < (int)(sizeof DescriptionTable / sizeof DescriptionTable[0]); i++) {
        const DESCRIPTION* pDesc = &DescriptionTable[i];
        if (pDesc->nVesaMode == ModeState.VesaMode
            && (pDesc->nMemory == 0 || pDesc->nMemory == ModeState.MemorySize))
            return pDesc->lpszText;
    }
    // Reached for any mode without a row, so the description is never null and WriteEntry does not
    // delete the key.
    return szDefaultDescription;
}

static int WriteDriverOptions(void)
{
    int i;

    for (i = 0; i < 15; i++) {
        const DRIVEROPTION* pOption = &DriverOptionTable[i];
        int bOk;
        // The row is found by its key, and lstrcmp is case-sensitive. If the key were spelled
        // differently in the table, its null value would go to WriteEntry and delete the entry
        // instead of storing LinearAddr.
        if (lstrcmp(pOption->lpszKey, "linearaddr") == 0)
            bOk = WriteProfileInt(pOption->lpszSection, pOption->lpszKey, ModeState.LinearAddr, szSystemIni);
        else
            bOk = WriteEntry(pOption->lpszSection, pOption->lpszKey, pOption->lpszValue, szSystemIni);
        if (!bOk)
            return 0;
    }
    return 1;
}

static int WriteDesktop(void)
{
    int i;

    for (i = 0; i < 5; i++) {
        const DESKTOPKEYS* pDesk = &DesktopTable[i];
        if (pDesk->nID != ModeState.DesktopID)
            continue;
        // DESKTOP_NONE passes null twice, which removes the sizes of an earlier virtual desktop;
        // DESKTOP_1024X768 writes 1024 and 768.
        if (!WriteEntry("DISPLAY", "desktop_x", pDesk->lpszX, szSystemIni)
            || !WriteEntry("DISPLAY", "desktop_y", pDesk->lpszY, szSystemIni))
            return 0;
    }
    return 1;
}

// Returns 1 when all profile writes have succeeded, otherwise 0. Nothing is rolled back, so after
// a 0 the files may hold a mix of the new mode and the previous one.
int WriteModeConfiguration(void)
{
    // Each step stops at the first write that fails; what was written before it stays.
    if (!WriteModeIDs() || !WriteDriverFiles() || !WriteFontSet() || !WriteResolution() || !WriteColors()
        || !WriteFontSize())
        return 0;
    if (!WriteEntry("boot.description", "display.drv", ModeDescription(), szSystemIni))
        return 0;
    // The driver reads these two for its own 640x480 start whatever the mode.
    if (!WriteEntry("s3_24.drv", "WidthXHeight", "640x480", szSystemIni)
        || !WriteEntry("s3_24.drv", "FontSize", "small", szSystemIni))
        return 0;
    if (!WriteProfileInt("DISPLAY", "aperture-base", ModeState.ApertureIndex, szSystemIni))
        return 0;
    if (!WriteDriverOptions() || !WriteDesktop())
        return 0;
    // Keep this ahead of the CR52 and CR41 writes, which save the refresh values as they stand
    // after the call. It is not reached when an earlier write has failed.
    ApplyRefreshIndex();
    if (!WriteProfileInt("DISPLAY", "CR52", RefreshCR52, szSystemIni)
        || !WriteProfileInt("DISPLAY", "CR41", RefreshCR41, szSystemIni))
        return 0;
    // The start-up entries come last, so a failed profile write leaves them untouched. Both calls
    // return nothing, so a problem in them cannot change the result.
    AddAutoexecLine();
    AddToLoadLine();
    return 1;
}

}
