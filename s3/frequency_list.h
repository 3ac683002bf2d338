// The texts of the frequency list for each resolution and colour depth. An entry's
// position is the RefreshIndex that the refresh fields of CR41/CR52 encode.
#pragma once

#include <windows.h>

#define MAX_REFRESH_ENTRIES 5

struct REFRESHLIST {
    short ResolutionID;
    short ColorsID;
    short nEntries;
    const char* lpszEntries[MAX_REFRESH_ENTRIES];
};

extern const REFRESHLIST RefreshLists[];
extern const int nRefreshLists;

// The number of entries for the pair (0 for a pair without a list) and the text of one.
int GetRefreshListCount(int nResolutionID, int nColorsID);
const char* GetRefreshListText(int nResolutionID, int nColorsID, int nPosition);
