// The rules the mode dialog applies after every click: which colour, frequency, Turbo and
// virtual desktop controls take input for the chosen resolution and colours, and which
// choice is forced when the current one becomes impossible on the adapter's memory.
#include "vqmode/vqmode.h"

namespace vqmode {

// Which MemorySize a row of the colour table applies to.
#define MEM_ANY 0
#define MEM_ONE 1
#define MEM_NOT_ONE 2

// When a row of the colour table forces 256 (or 16) colours.
#define FORCE_NONE 0
#define FORCE_256_IF_16M 1
#define FORCE_256_UNLESS_16_OR_256 2
#define FORCE_256_UNLESS_256 3
#define FORCE_16_ALWAYS 4

// Bit n stands for colour button 111 + n, or desktop button 141 + n.
#define B(n) (1 << ((n) % 10 - 1))

struct COLORRULE {
    short ResolutionID;
    short nMemory;
    short nForce;
    short fEnabled;
};

static const COLORRULE ColorRules[] = {
    { RESOLUTION_640X480, MEM_ANY, FORCE_NONE, B(111) | B(112) | B(113) | B(114) | B(115) },
    { RESOLUTION_800X600, MEM_ANY, FORCE_256_IF_16M, B(111) | B(112) | B(113) | B(114) },
    { RESOLUTION_1024X768, MEM_NOT_ONE, FORCE_256_IF_16M, B(111) | B(112) | B(113) | B(114) },
    { RESOLUTION_1024X768, MEM_ONE, FORCE_256_UNLESS_16_OR_256, B(111) | B(112) },
    { RESOLUTION_1152X864, MEM_ANY, FORCE_256_UNLESS_256, B(112) },
    { RESOLUTION_1280X1024, MEM_NOT_ONE, FORCE_256_UNLESS_16_OR_256, B(111) | B(112) },
    { RESOLUTION_1280X1024, MEM_ONE, FORCE_16_ALWAYS, B(111) },
    { RESOLUTION_1600X1200, MEM_NOT_ONE, FORCE_256_UNLESS_256, B(112) },
    { RESOLUTION_1600X1200, MEM_ONE, FORCE_256_UNLESS_256, 0 },
};

struct DESKTOPRULE {
    short ResolutionID;
    short ColorsID;
    short fEnabledOneMB;
    short fEnabledMore;
};

// Pairs not listed enable no desktop button.
static const DESKTOPRULE DesktopRules[] = {
    { RESOLUTION_640X480, COLORS_256, B(141) | B(142) | B(143), B(141) | B(142) | B(143) | B(144) },
    { RESOLUTION_640X480, COLORS_32K, B(141) | B(142), B(141) | B(142) | B(143) },
    { RESOLUTION_640X480, COLORS_64K, B(141) | B(142), B(141) | B(142) | B(143) },
    { RESOLUTION_800X600, COLORS_256, B(141) | B(143), B(141) | B(143) | B(144) },
    { RESOLUTION_800X600, COLORS_32K, 0, B(141) | B(143) },
    { RESOLUTION_800X600, COLORS_64K, 0, B(141) | B(143) },
    { RESOLUTION_1024X768, COLORS_256, 0, B(141) | B(144) },
};

void EnableControl(HWND hDlg, int nID)
{
    HWND hCtl;

    hCtl = GetDlgItem(hDlg, nID);
    if (!hCtl)
        return;
    SetWindowLong(hCtl, GWL_STYLE, GetWindowLong(hCtl, GWL_STYLE) & ~WS_DISABLED);
    InvalidateRect(hCtl, nullptr, FALSE);
}

void DisableControl(HWND hDlg, int nID)
{
    HWND hCtl;

    hCtl = GetDlgItem(hDlg, nID);
    if (!hCtl)
        return;
    SetWindowLong(hCtl, GWL_STYLE, GetWindowLong(hCtl, GWL_STYLE) | WS_DISABLED);
    InvalidateRect(hCtl, nullptr, FALSE);
}

// Enables the buttons FIRST + n whose bit n is set and disables the others of the range.
static void SetButtonRange(HWND hDlg, int nFirst, int nLast, int fEnabled)
{
    int nID;

    for (nID = nFirst; nID <= nLast; nID++) {
        if (fEnabled & (1 << (nID - nFirst)))
            EnableControl(hDlg, nID);
        else
            DisableControl(hDlg, nID);
    }
}

static void ForceColors(HWND hDlg, short nColorsID)
{
    ModeState.ColorsID = nColorsID;
    CheckRadioButton(hDlg, COLORS_16, COLORS_16M, nColorsID);
}

void ApplyColorRules(HWND hDlg)
{
    const COLORRULE* lpRule = nullptr;
    int i;
    short nColors;

    for (i = 0; i < static_cast<int>(sizeof(ColorRules) / sizeof(ColorRules[0])); i++) {
        if (ColorRules[i].ResolutionID != ModeState.ResolutionID)
            continue;
        if (ColorRules[i].nMemory == MEM_ONE && ModeState.MemorySize != 1)
            continue;
        if (ColorRules[i].nMemory == MEM_NOT_ONE && ModeState.MemorySize == 1)
            continue;
        lpRule = &ColorRules[i];
        break;
    }

    if (lpRule) {
        nColors = ModeState.ColorsID;
        switch (lpRule->nForce) {
        case FORCE_256_IF_16M:
            if (nColors == COLORS_16M)
                ForceColors(hDlg, COLORS_256);
            break;
        case FORCE_256_UNLESS_16_OR_256:
            if (nColors != COLORS_16 && nColors != COLORS_256)
                ForceColors(hDlg, COLORS_256);
            break;
        case FORCE_256_UNLESS_256:
            if (nColors != COLORS_256)
                ForceColors(hDlg, COLORS_256);
            break;
        case FORCE_16_ALWAYS:
            ForceColors(hDlg, COLORS_16);
            break;
        }
        SetButtonRange(hDlg, COLORS_16, COLORS_16M, lpRule->fEnabled);
    }
    ApplyRefreshComboRule(hDlg);
}

void ApplyRefreshComboRule(HWND hDlg)
{
    short nRes = ModeState.ResolutionID;
    short nColors = ModeState.ColorsID;

    // Exactly the pairs whose frequency list holds a single rate.
    if (nRes == RESOLUTION_1152X864 || nRes == RESOLUTION_1600X1200
        || (nRes == RESOLUTION_1024X768 && (nColors == COLORS_32K || nColors == COLORS_64K))
        || (nRes == RESOLUTION_640X480 && (nColors == COLORS_16 || nColors == COLORS_16M)))
        DisableControl(hDlg, IDC_FREQUENCY);
    else
        EnableControl(hDlg, IDC_FREQUENCY);
}

void ApplyTurboRule(HWND hDlg)
{
    short nRes = ModeState.ResolutionID;
    short nColors = ModeState.ColorsID;

    // In the first rows the box shows unchecked but TurboFlag keeps its value, so that a
    // later click that reaches the last row shows it again.
    if (nColors == COLORS_16 || nRes == RESOLUTION_1600X1200 || nRes == RESOLUTION_1152X864
        || (nRes == RESOLUTION_640X480 && nColors == COLORS_16M && ModeState.MemorySize == 1)) {
        CheckDlgButton(hDlg, IDC_TURBO, 0);
        DisableControl(hDlg, IDC_TURBO);
    } else if (nRes == RESOLUTION_640X480 && nColors == COLORS_16M && ModeState.MemorySize == 2) {
        ModeState.TurboFlag = 1;
        CheckDlgButton(hDlg, IDC_TURBO, 1);
        DisableControl(hDlg, IDC_TURBO);
    } else {
        EnableControl(hDlg, IDC_TURBO);
        CheckDlgButton(hDlg, IDC_TURBO, ModeState.TurboFlag == 1 ? 1 : 0);
    }
}

void ApplyDesktopRules(HWND hDlg)
{
    int fEnabled = 0;
    int i;

    ModeState.DesktopID = DESKTOP_NONE;
    CheckRadioButton(hDlg, DESKTOP_NONE, DESKTOP_1600X1200, DESKTOP_NONE);
    if (ModeState.TurboFlag != 0 && ModeState.ColorsID != COLORS_16
        && ModeState.ResolutionID != RESOLUTION_1152X864 && ModeState.ResolutionID != RESOLUTION_1600X1200) {
        for (i = 0; i < static_cast<int>(sizeof(DesktopRules) / sizeof(DesktopRules[0])); i++) {
            if (DesktopRules[i].ResolutionID == ModeState.ResolutionID
                && DesktopRules[i].ColorsID == ModeState.ColorsID) {
                fEnabled = ModeState.MemorySize == 1 ? DesktopRules[i].fEnabledOneMB
                                                     : DesktopRules[i].fEnabledMore;
                break;
            }
        }
    }
    // 1600x1200 has no desktop button to enable.
    SetButtonRange(hDlg, DESKTOP_NONE, DESKTOP_1600X1200, fEnabled & ~B(145));
}

}
