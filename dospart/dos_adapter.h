// The DOS parts' own copies of the adapter check and the register write: the same ports,
// values and results as the Windows programs' register layer, with no BIOS call.
#pragma once

#include <windows.h>

int DosHasBiosSignature(void);
int DosGetChipId(void);
int DosReadCrtcExt(int nIndex);
void DosWriteCrtcExt(int nIndex, int nValue);
// The signature is there and the chip is the 86C732.
int DosIsValidCard(void);
