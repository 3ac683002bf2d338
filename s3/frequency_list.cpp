// The frequency list table. "(I)" marks an interlaced rate; every pair not listed here
// gets an empty list.
#include "s3/frequency_list.h"
#include "s3/mode_state.h"

// Maps a resolution and colour depth to its refresh rate texts through a linear search shared by
// the two public lookups. Callers ask for the count, then fetch texts by positions from 0 to count
// - 1. Reordering a row changes what a stored RefreshIndex means, so the order must stay in step
// with the codings in refresh_fields.cpp.
const REFRESHLIST RefreshLists[] = {
    { RESOLUTION_640X480, COLORS_16, 1, { "60 Hz" } },
    { RESOLUTION_640X480, COLORS_256, 4, { "60 Hz", "72 Hz", "75 Hz", "85 Hz" } },
    { RESOLUTION_640X480, COLORS_32K, 3, { "60 Hz", "72 Hz", "75 Hz" } },
    { RESOLUTION_640X480, COLORS_64K, 3, { "60 Hz", "72 Hz", "75 Hz" } },
    { RESOLUTION_640X480, COLORS_16M, 1, { "60 Hz" } },
    { RESOLUTION_800X600, COLORS_16, 5, { "56 Hz", "60 Hz", "72 Hz", "75 Hz", "85 Hz" } },
    { RESOLUTION_800X600, COLORS_256, 5, { "56 Hz", "60 Hz", "72 Hz", "75 Hz", "85 Hz" } },
    { RESOLUTION_800X600, COLORS_32K, 3, { "60 Hz", "72 Hz", "75 Hz" } },
    { RESOLUTION_800X600, COLORS_64K, 3, { "60 Hz", "72 Hz", "75 Hz" } },
    { RESOLUTION_800X600, COLORS_16M, 3, { "60 Hz", "72 Hz", "75 Hz" } },
    { RESOLUTION_1024X768, COLORS_16, 4, { "87 Hz(I)", "60 Hz", "70 Hz", "75 Hz" } },
    { RESOLUTION_1024X768, COLORS_256, 4, { "87 Hz(I)", "60 Hz", "70 Hz", "75 Hz" } },
    { RESOLUTION_1024X768, COLORS_32K, 1, { "87 Hz(I)" } },
    { RESOLUTION_1024X768, COLORS_64K, 1, { "87 Hz(I)" } },
    { RESOLUTION_1024X768, COLORS_16M, 1, { "87 Hz(I)" } },
    { RESOLUTION_1152X864, COLORS_256, 1, { "60 Hz" } },
    { RESOLUTION_1280X1024, COLORS_16, 4, { "87 Hz(I)", "60 Hz", "72 Hz", "75 Hz" } },
    { RESOLUTION_1280X1024, COLORS_256, 2, { "87 Hz(I)", "60 Hz" } },
    { RESOLUTION_1600X1200, COLORS_256, 1, { "98 Hz(I)" } },
};

const int nRefreshLists = sizeof(RefreshLists) / sizeof(RefreshLists[0]);

// Returns the first row matching both identifiers, so a second row for the same pair would never
// be reached.
static const REFRESHLIST* FindRefreshList(int nResolutionID, int nColorsID)
{
    int i;

    for (i = 0; i < nRefreshLists; i++) {
        if (RefreshLists[i].ResolutionID == nResolutionID && RefreshLists[i].ColorsID == nColorsID)
            return &RefreshLists[i];
    }
    return NULL;
}

int GetRefreshListCount(int nResolutionID, int nColorsID)
{
    const REFRESHLIST* lpList = FindRefreshList(nResolutionID, nColorsID);

    return lpList ? lpList->nEntries : 0;
}

const char* GetRefreshListText(int nResolutionID, int nColorsID, int nPosition)
{
    const REFRESHLIST* lpList = FindRefreshList(nResolutionID, nColorsID);

    // The bound is the row's own nEntries, not the array size: 640x480 in 32K colours has three
    // texts, so position 3 returns NULL here although the array has five slots.
    if (!lpList || nPosition < 0 || nPosition >= lpList->nEntries)
        return NULL;
    return lpList->lpszEntries[nPosition];
}
