// What a chosen mode needs on disk and in the profile files: the driver set and the copy
// list with its disk labels, the start-up entries, and the configuration writer.
#pragma once

#include <windows.h>

namespace vqmode {

// Font kinds of FontFileTable, small sizes first.
#define FONT_KIND_SMALL_SYSTEM 0
#define FONT_KIND_SMALL_FIXED 1
#define FONT_KIND_SMALL_OEM 2
#define FONT_KIND_LARGE_SYSTEM 3
#define FONT_KIND_LARGE_FIXED 4
#define FONT_KIND_LARGE_OEM 5

#define WINDOWS_DISK_ROWS 18
#define WINDOWS_TYPES 5

// The driver set chosen by BuildCopyList; the configuration writer names it in SYSTEM.INI.
extern char DriverFile[128];
extern char VxdFile[128];
extern char GrabberFile[128];

// Normal and Japanese names of the six font kinds; JapaneseFlag picks the column.
extern const char FontFileTable[6][2][128];
// Rows 1 to 18 of the Windows distribution disk labels, stored from index 0, one column per
// WindowsType; the Chinese column is in Big5 and the Japanese one in Shift-JIS.
extern LPCSTR const WindowsDiskTable[WINDOWS_DISK_ROWS][WINDOWS_TYPES];
extern const char UtilityDiskLabel[];
extern LPCSTR const JapaneseFontDiskLabel;

// The label of row nRow (1 to 18) of WindowsDiskTable for the running edition.
LPCSTR WindowsDiskLabel(int nRow);

int TurboDriverAllowed(void);
int AddCopyEntry(LPCSTR lpszDirectory, LPCSTR lpszName, LPCSTR lpszLabel);

void AddAutoexecLine(void);
void AddToLoadLine(void);

}
