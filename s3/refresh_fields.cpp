// Refresh field encoding. The fields of the other resolutions pass through every write
// untouched, so each resolution keeps its own rate; CR52 bits 3-0 belong to no field.
#include <win16/instance.h>
#include "s3/refresh_fields.h"
#include "s3/crtc_ext.h"
#include "s3/mode_state.h"

// Converts between ModeState.RefreshIndex and the 3-bit rate fields held in CR41 and CR52, which
// are handled as one 16-bit value with CR41 on top. One table locates the field by resolution, the
// other translates its value by resolution and colours. Both directions start from the chip's
// current bytes, and ModeState must hold the wanted mode before either is called.
INSTANCE_DATA WORD RefreshCR52;
INSTANCE_DATA WORD RefreshCR41;

// wClearMask must be the complement of 7 << nShift; for 800x600, 7 << 7 is 0x0380, hence 0xFC7F.
struct REFRESHFIELD {
    short ResolutionID;
    int nShift;
    WORD wClearMask;
};

// 800x600 straddles the two registers: CR41 bits 1-0 and CR52 bit 7.
static const REFRESHFIELD RefreshFields[] = {
    { RESOLUTION_640X480, 4, 0xFF8F },
    { RESOLUTION_800X600, 7, 0xFC7F },
    { RESOLUTION_1024X768, 10, 0xE3FF },
    { RESOLUTION_1280X1024, 13, 0x1FFF },
};

// A ColorsID of 0 stands for every colour value without a row of its own.
#define ANY_OTHER_COLORS 0

// WriteField turns a list position into a field value and ReadPosition goes back. ReadPosition
// covers all eight values a 3-bit field can hold, so a value that is never written still reads as
// a valid position. nPositions should equal the entry count in RefreshLists.
struct REFRESHCODING {
    short ResolutionID;
    short ColorsID;
    int nPositions;
    BYTE WriteField[5];
    BYTE ReadPosition[8];
};

static const REFRESHCODING RefreshCodings[] = {
    { RESOLUTION_640X480, COLORS_256, 4, { 0, 1, 2, 3 }, { 0, 1, 2, 3, 3, 3, 3, 3 } },
    { RESOLUTION_640X480, COLORS_32K, 3, { 0, 1, 2 }, { 0, 1, 2, 2, 2, 2, 2, 2 } },
    { RESOLUTION_640X480, COLORS_64K, 3, { 0, 1, 2 }, { 0, 1, 2, 2, 2, 2, 2, 2 } },
    { RESOLUTION_800X600, COLORS_16, 5, { 0, 1, 2, 3, 4 }, { 0, 1, 2, 3, 4, 4, 4, 4 } },
    { RESOLUTION_800X600, COLORS_256, 5, { 0, 1, 2, 3, 4 }, { 0, 1, 2, 3, 4, 4, 4, 4 } },
    // Field value 0 (56 Hz) exists only at 16 and 256 colours.
    { RESOLUTION_800X600, ANY_OTHER_COLORS, 3, { 1, 2, 3 }, { 0, 0, 1, 2, 2, 2, 2, 2 } },
    { RESOLUTION_1024X768, COLORS_16, 4, { 0, 2, 3, 4 }, { 0, 0, 1, 2, 3, 3, 3, 3 } },
    { RESOLUTION_1024X768, COLORS_256, 4, { 0, 2, 3, 4 }, { 0, 0, 1, 2, 3, 3, 3, 3 } },
    { RESOLUTION_1280X1024, COLORS_16, 4, { 0, 4, 5, 6 }, { 0, 0, 0, 0, 1, 2, 3, 3 } },
    { RESOLUTION_1280X1024, COLORS_256, 2, { 0, 4 }, { 0, 0, 0, 0, 1, 1, 1, 1 } },
};

static const REFRESHFIELD* FindRefreshField(int nResolutionID)
{
    unsigned i;

    for (i = 0; i < sizeof(RefreshFields) / sizeof(RefreshFields[0]); i++) {
        if (RefreshFields[i].ResolutionID == nResolutionID)
            return &RefreshFields[i];
    }
    return NULL;
}

// An exact colour match wins wherever it stands in the table; the catch-all row is only remembered
// until the search ends. NULL means the pair has no coding, as with 640x480 in 16 colours.
static const REFRESHCODING* FindRefreshCoding(int nResolutionID, int nColorsID)
{
    const REFRESHCODING* lpOther = NULL;
    unsigned i;

    for (i = 0; i < sizeof(RefreshCodings) / sizeof(RefreshCodings[0]); i++) {
        if (RefreshCodings[i].ResolutionID != nResolutionID)
            continue;
        if (RefreshCodings[i].ColorsID == nColorsID)
            return &RefreshCodings[i];
        if (RefreshCodings[i].ColorsID == ANY_OTHER_COLORS)
            lpOther = &RefreshCodings[i];
    }
    return lpOther;
}

static WORD ReadRefreshRegisters(void)
{
    int nCR52 = ReadCrtcExt(CR52);
    int nCR41 = ReadCrtcExt(CR41);

    return static_cast<WORD>((nCR41 << 8) | nCR52);
}

int ReadRefreshIndex(void)
{
    WORD wFields = ReadRefreshRegisters();
    const REFRESHFIELD* lpField = FindRefreshField(ModeState.ResolutionID);
    const REFRESHCODING* lpCoding = FindRefreshCoding(ModeState.ResolutionID, ModeState.ColorsID);

    if (!lpField || !lpCoding)
        return 0;
    // For 1024x768 in 256 colours, a field value of 2 reads as position 1, the 60 Hz entry.
    return lpCoding->ReadPosition[(wFields >> lpField->nShift) & 7];
}

void ApplyRefreshIndex(void)
{
    WORD wFields = ReadRefreshRegisters();
    const REFRESHFIELD* lpField = FindRefreshField(ModeState.ResolutionID);
    const REFRESHCODING* lpCoding;
    int nFieldValue = 0;

    if (lpField) {
        lpCoding = FindRefreshCoding(ModeState.ResolutionID, ModeState.ColorsID);
        // A missing coding or an index out of range leaves the field value at 0 instead of reading
        // past WriteField.
        if (lpCoding && ModeState.RefreshIndex >= 0 && ModeState.RefreshIndex < lpCoding->nPositions)
            nFieldValue = lpCoding->WriteField[ModeState.RefreshIndex];
        // For 1024x768 in 256 colours, index 1 gives field value 2, and 2 << 10 is 0x0800, so CR41
        // gets 0x08 in its field while its other bits stay.
        wFields = static_cast<WORD>((wFields & lpField->wClearMask) | (nFieldValue << lpField->nShift));
    }
    // Without a field, as at 1152x864, the bytes just read are written back unchanged, and the two
    // globals still end up matching the chip.
    RefreshCR41 = static_cast<WORD>(wFields >> 8);
    RefreshCR52 = static_cast<WORD>(wFields & 0xFF);
    WriteCrtcExt(CR52, RefreshCR52);
    WriteCrtcExt(CR41, RefreshCR41);
}
