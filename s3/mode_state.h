// The mode setup utility's record of the chosen display mode, the identifiers its fields
// share with the mode dialog's controls and SYSTEM.INI, and the VESA mode number mapping.
#pragma once

#include <windows.h>

#define RESOLUTION_640X480 101
#define RESOLUTION_800X600 102
#define RESOLUTION_1024X768 103
#define RESOLUTION_1152X864 104
#define RESOLUTION_1280X1024 105
#define RESOLUTION_1600X1200 106

#define COLORS_16 111
#define COLORS_256 112
#define COLORS_32K 113
#define COLORS_64K 114
#define COLORS_16M 115

#define FONT_SMALL 121
#define FONT_LARGE 122

#define DESKTOP_NONE 141
#define DESKTOP_800X600 142
#define DESKTOP_1024X768 143
#define DESKTOP_1280X1024 144
#define DESKTOP_1600X1200 145

struct MODESTATE {
    short ResolutionID;
    short ColorsID;
    short FontID;
    short TurboFlag;
    short DesktopID;
    short RefreshIndex;
    short VesaMode;
    short MemorySize;
    short ApertureIndex;
    short LinearAddr;
    short JapaneseFlag;
};

// The choice as it stood before the user could change anything.
struct STARTSNAPSHOT {
    short ResolutionID;
    short ColorsID;
    short FontID;
    short TurboFlag;
    short DesktopID;
    short RefreshIndex;
};

extern MODESTATE ModeState;
extern STARTSNAPSHOT StartSnapshot;

short GetVesaMode(void);
