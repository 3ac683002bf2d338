// The mode record and GetVesaMode. 0x1152 and 0x1600 are this utility's own numbers for
// the 256-colour modes that VESA does not number; 640x480 in 16 colours is plain VGA.
#include <win16/instance.h>
#include "s3/mode_state.h"

INSTANCE_DATA MODESTATE ModeState;
INSTANCE_DATA STARTSNAPSHOT StartSnapshot;

// Rows by ResolutionID 101-106, columns by ColorsID 111-115; 0 where the pair has no mode.
static const short VesaModes[6][5] = {
    { 0, 0x101, 0x110, 0x111, 0x112 },
    { 0x102, 0x103, 0x113, 0x114, 0x115 },
    { 0x104, 0x105, 0x116, 0x117, 0 },
    { 0, 0x1152, 0, 0, 0 },
    { 0x106, 0x107, 0, 0, 0 },
    { 0, 0x1600, 0, 0, 0 },
};

short GetVesaMode(void)
{
    int nRow = ModeState.ResolutionID - RESOLUTION_640X480;
    int nColumn = ModeState.ColorsID - COLORS_16;

    if (nRow < 0 || nRow > 5 || nColumn < 0 || nColumn > 4)
        ModeState.VesaMode = 0;
    else
        ModeState.VesaMode = VesaModes[nRow][nColumn];
    return ModeState.VesaMode;
}
