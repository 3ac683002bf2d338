// Identification of the adapter: the maker's signature in the video BIOS, the chip model
// from CR30/CR2E and the display memory size from CR36.
#pragma once

#include <windows.h>

// The maker's four letters at C000:7FF0, compared case-sensitively. Every program that
// checks for the adapter looks for these same four.
#define BIOS_SIGNATURE "VSTL"
#define BIOS_SIGNATURE_SEGMENT 0xC000
#define BIOS_SIGNATURE_OFFSET 0x7FF0

// The chip model every program accepts: the 86C732 (Trio32).
#define CHIP_TRIO32 732

int HasBiosSignature(void);
int GetChipId(void);
int GetMemorySizeCode(void);
