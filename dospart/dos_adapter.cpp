// Adapter check and extended register access for the DOS programs. Each access unlocks
// CR38/CR39 and restores them and the CRTC index afterwards.
#include "dospart/dos_adapter.h"

#include "pc/portio.h"
#include "s3/adapter_id.h"
#include "s3/crtc_ext.h"

static const char szDosSignature[] = BIOS_SIGNATURE;

// There is one saved set only, so DosUnlock and DosRelock must come in pairs and not be nested: a
// second unlock would overwrite the saved values with the unlocked ones.
static BYTE bDosIndex;
static BYTE bDosCR38;
static BYTE bDosCR39;

static void DosUnlock(void)
{
    // The index is saved first, because selecting CR38 on the next line overwrites it.
    bDosIndex = static_cast<BYTE>(inp(CRTC_INDEX_PORT));
    outp(CRTC_INDEX_PORT, CR38);
    bDosCR38 = static_cast<BYTE>(inp(CRTC_DATA_PORT));
    outp(CRTC_INDEX_PORT, CR39);
    bDosCR39 = static_cast<BYTE>(inp(CRTC_DATA_PORT));
    // A word written to the index port puts its low byte in the index register and its high byte
    // in the data register.
    outpw(CRTC_INDEX_PORT, (CR38_UNLOCK_KEY << 8) | CR38);
    outpw(CRTC_INDEX_PORT, (CR39_UNLOCK_KEY << 8) | CR39);
}

static void DosRelock(void)
{
    outp(CRTC_INDEX_PORT, CR38);
    outp(CRTC_DATA_PORT, bDosCR38);
    outp(CRTC_INDEX_PORT, CR39);
    outp(CRTC_DATA_PORT, bDosCR39);
    // The index goes back last, since each register restored above changes it.
    outp(CRTC_INDEX_PORT, bDosIndex);
}

int DosReadCrtcExt(int nIndex)
{
    int nValue;

    DosUnlock();
    outp(CRTC_INDEX_PORT, nIndex & 0xFF);
    nValue = static_cast<int>(inp(CRTC_DATA_PORT) & 0xFF);
    DosRelock();
    return nValue;
}

void DosWriteCrtcExt(int nIndex, int nValue)
{
    DosUnlock();
    outp(CRTC_INDEX_PORT, nIndex & 0xFF);
    outp(CRTC_DATA_PORT, nValue & 0xFF);
    DosRelock();
}

// Compares four bytes at one fixed ROM address and stops at the first difference; it does not
// search a range.
int DosHasBiosSignature(void)
{
    int i;

    for (i = 0; i < 4; i++) {
        if (PeekRomByte(BIOS_SIGNATURE_SEGMENT, static_cast<WORD>(BIOS_SIGNATURE_OFFSET + i)) != static_cast<BYTE>(szDosSignature[i]))
            return 0;
    }
    return 1;
}

// The high half of CR30 selects the family, and CR2E is consulted only for 0xE0. CR30 = 0xE1 with
// CR2E = 0x10 gives 732. Unlisted values give 0.
int DosGetChipId(void)
{
    int nFamily = DosReadCrtcExt(CR30) & 0xF0;
    int nRevision = DosReadCrtcExt(CR2E);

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

// The signature is tested first, so on a card without it the CRTC registers are not touched at
// all.
int DosIsValidCard(void) { return DosHasBiosSignature() && DosGetChipId() == CHIP_TRIO32; }
