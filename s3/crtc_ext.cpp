// The unlock/restore frame around every extended register access. Nothing is left
// unlocked between calls, so a chip that was locked before a call is locked after it.
#include "s3/crtc_ext.h"

#include "pc/portio.h"

static BYTE bSavedIndex;
static BYTE bSavedCR38;
static BYTE bSavedCR39;

void BeginCrtcExtFrame(void)
{
    bSavedIndex = static_cast<BYTE>(inp(CRTC_INDEX_PORT));
    outp(CRTC_INDEX_PORT, CR38);
    bSavedCR38 = static_cast<BYTE>(inp(CRTC_DATA_PORT));
    outp(CRTC_INDEX_PORT, CR39);
    bSavedCR39 = static_cast<BYTE>(inp(CRTC_DATA_PORT));
    // A word output puts the index on 0x3D4 and the key on 0x3D5 in one instruction.
    outpw(CRTC_INDEX_PORT, (CR38_UNLOCK_KEY << 8) | CR38);
    outpw(CRTC_INDEX_PORT, (CR39_UNLOCK_KEY << 8) | CR39);
}

void EndCrtcExtFrame(void)
{
    outp(CRTC_INDEX_PORT, CR38);
    outp(CRTC_DATA_PORT, bSavedCR38);
    outp(CRTC_INDEX_PORT, CR39);
    outp(CRTC_DATA_PORT, bSavedCR39);
    outp(CRTC_INDEX_PORT, bSavedIndex);
}

int ReadCrtcExt(int nIndex)
{
    int nValue;

    BeginCrtcExtFrame();
    outp(CRTC_INDEX_PORT, nIndex & 0xFF);
    nValue = static_cast<int>(inp(CRTC_DATA_PORT) & 0xFF);
    EndCrtcExtFrame();
    return nValue;
}

void WriteCrtcExt(int nIndex, int nValue)
{
    BeginCrtcExtFrame();
    outp(CRTC_INDEX_PORT, nIndex & 0xFF);
    outp(CRTC_DATA_PORT, nValue & 0xFF);
    EndCrtcExtFrame();
}
