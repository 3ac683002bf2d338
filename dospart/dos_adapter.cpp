// Adapter check and extended register access for the DOS programs. Each access unlocks
// CR38/CR39 and restores them and the CRTC index afterwards.
#include "dospart/dos_adapter.h"

#include "pc/portio.h"
#include "s3/adapter_id.h"

static const char szDosSignature[] = BIOS_SIGNATURE;

static BYTE bDosIndex;
static BYTE bDosCR38;
static BYTE bDosCR39;

static void DosUnlock(void)
{
    bDosIndex = static_cast<BYTE>(inp(0x3D4));
    outp(0x3D4, 0x38);
    bDosCR38 = static_cast<BYTE>(inp(0x3D5));
    outp(0x3D4, 0x39);
    bDosCR39 = static_cast<BYTE>(inp(0x3D5));
    outpw(0x3D4, 0x4838);
    outpw(0x3D4, 0xA539);
}

static void DosRelock(void)
{
    outp(0x3D4, 0x38);
    outp(0x3D5, bDosCR38);
    outp(0x3D4, 0x39);
    outp(0x3D5, bDosCR39);
    outp(0x3D4, bDosIndex);
}

int DosReadCrtcExt(int nIndex)
{
    int nValue;

    DosUnlock();
    outp(0x3D4, nIndex & 0xFF);
    nValue = static_cast<int>(inp(0x3D5) & 0xFF);
    DosRelock();
    return nValue;
}

void DosWriteCrtcExt(int nIndex, int nValue)
{
    DosUnlock();
    outp(0x3D4, nIndex & 0xFF);
    outp(0x3D5, nValue & 0xFF);
    DosRelock();
}

int DosHasBiosSignature(void)
{
    int i;

    for (i = 0; i < 4; i++) {
        if (PeekRomByte(0xC000, static_cast<WORD>(0x7FF0 + i)) != static_cast<BYTE>(szDosSignature[i]))
            return 0;
    }
    return 1;
}

int DosGetChipId(void)
{
    int nFamily = DosReadCrtcExt(0x30) & 0xF0;
    int nRevision = DosReadCrtcExt(0x2E);

    switch (nFamily) {
    case 0x90:
        return 928;
    case 0xA0:
        return 805;
    case 0xC0:
        return 864;
    case 0xD0:
        return 964;
    case 0xE0:
        switch (nRevision) {
        case 0x10:
            return 732;
        case 0x11:
            return 764;
        case 0x80:
            return 866;
        case 0x90:
            return 868;
        case 0xB0:
        case 0xF0:
            return 968;
        }
        return 0;
    }
    return 0;
}

int DosIsValidCard(void) { return DosHasBiosSignature() && DosGetChipId() == CHIP_TRIO32; }
