// The refresh-rate fields in CR41/CR52: one 3-bit field per resolution in V = CR41 * 256 +
// CR52, translated to and from the position in the frequency list (RefreshIndex).
#pragma once

#include <windows.h>

extern WORD RefreshCR52;
extern WORD RefreshCR41;

// The position the chip's field gives for ModeState's resolution and colours.
int ReadRefreshIndex(void);
// Encodes ModeState.RefreshIndex into the field of its resolution, writes CR52 and CR41
// and leaves the two bytes in RefreshCR52 and RefreshCR41.
void ApplyRefreshIndex(void);
