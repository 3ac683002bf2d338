// Adapter identification through the register frame and one read of the ROM segment.
#include "s3/adapter_id.h"
#include "s3/crtc_ext.h"

#include "pc/portio.h"

static const char szBiosSignature[] = BIOS_SIGNATURE;

// Models of the 0xE family, told apart by CR2E.
struct CHIPREVISION {
    BYTE bCR2E;
    int nChipId;
};

static const CHIPREVISION ChipRevisions[] = {
    { 0x10, 732 },
    { 0x11, 764 },
    { 0x80, 866 },
    { 0x90, 868 },
    { 0xB0, 968 },
    { 0xF0, 968 },
};

// Models identified by the CR30 family nibble alone.
struct CHIPFAMILY {
    BYTE bFamily;
    int nChipId;
};

static const CHIPFAMILY ChipFamilies[] = {
    { 0x90, 928 },
    { 0xA0, 805 },
    { 0xC0, 864 },
    { 0xD0, 964 },
};

// CR36 bits 7-5 name the fitted display memory; -1 stands for half a megabyte.
static const int MemorySizeCodes[8] = { 4, 0, 3, 0, 2, 0, 1, -1 };

int HasBiosSignature(void)
{
    int i;

    for (i = 0; i < 4; i++) {
        if (PeekRomByte(BIOS_SIGNATURE_SEGMENT, static_cast<WORD>(BIOS_SIGNATURE_OFFSET + i))
            != static_cast<BYTE>(szBiosSignature[i]))
            return 0;
    }
    return 1;
}

int GetChipId(void)
{
    int nFamily = ReadCrtcExt(CR30) & 0xF0;
    int nRevision = ReadCrtcExt(CR2E);
    unsigned i;

    if (nFamily == 0xE0) {
        for (i = 0; i < sizeof(ChipRevisions) / sizeof(ChipRevisions[0]); i++) {
            if (ChipRevisions[i].bCR2E == nRevision)
                return ChipRevisions[i].nChipId;
        }
        return 0;
    }
    for (i = 0; i < sizeof(ChipFamilies) / sizeof(ChipFamilies[0]); i++) {
        if (ChipFamilies[i].bFamily == nFamily)
            return ChipFamilies[i].nChipId;
    }
    return 0;
}

int GetMemorySizeCode(void) { return MemorySizeCodes[(ReadCrtcExt(CR36) & 0xE0) >> 5]; }
