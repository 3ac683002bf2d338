// DDC2B master: the program is the only master on the bus, so there is no arbitration,
// and the only timing control is the clock-stretching wait of every clock release.
#include <win16/instance.h>
#include "s3/ddc_bus.h"
#include "s3/ddc_lines.h"

INSTANCE_DATA BYTE EdidBlock[EDID_BLOCK_SIZE];

static const BYTE EdidHeader[8] = { 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00 };

void DdcStart(void)
{
    SetSda(1);
    SetScl(1);
    SetSda(0);
    SetScl(0);
}

void DdcStop(void)
{
    SetSda(0);
    SetScl(1);
    SetSda(1);
}

int DdcReadAck(void)
{
    int fAck;

    SetSda(1);
    SetScl(1);
    fAck = GetSda() ? 0 : 1;
    SetScl(0);
    return fAck;
}

void DdcSendAck(void)
{
    SetSda(1);
    SetSda(0);
    SetScl(1);
    SetScl(0);
    SetSda(1);
}

int DdcWriteByte(int nByte)
{
    int nBit;

    for (nBit = 7; nBit >= 0; nBit--) {
        SetSda((nByte >> nBit) & 1);
        SetScl(1);
        SetScl(0);
    }
    return DdcReadAck();
}

int DdcReadByte(void)
{
    int nByte = 0;
    int nBit;

    SetScl(0);
    for (nBit = 0; nBit < 8; nBit++) {
        SetSda(1);
        SetScl(1);
        nByte = (nByte << 1) | GetSda();
        SetScl(0);
        if (DdcBusError)
            return 0;
    }
    DdcSendAck();
    return nByte;
}

int DdcReadBlock(int nAddress, int nOffset, LPBYTE lpBuffer, int nCount)
{
    int i;

    DdcStart();
    if (!DdcWriteByte(nAddress)) {
        DdcStop();
        return 0;
    }
    if (!DdcWriteByte(nOffset)) {
        DdcStop();
        return 0;
    }
    // A stop and a fresh start rather than a repeated start.
    DdcStop();
    DdcStart();
    if (!DdcWriteByte(nAddress | 1)) {
        DdcStop();
        return 0;
    }
    for (i = 0; i < nCount; i++) {
        lpBuffer[i] = static_cast<BYTE>(DdcReadByte());
        if (DdcBusError) {
            DdcStop();
            return 0;
        }
    }
    DdcStop();
    return 1;
}

WORD EdidSum(const BYTE* lpBlock)
{
    WORD wSum = 0;
    int i;

    for (i = 0; i < EDID_BLOCK_SIZE; i++)
        wSum = static_cast<WORD>(wSum + lpBlock[i]);
    return wSum;
}

int IsValidEdid(const BYTE* lpBlock)
{
    int i;

    for (i = 0; i < 8; i++) {
        if (lpBlock[i] != EdidHeader[i])
            return 0;
    }
    return (EdidSum(lpBlock) & 0xFF) == 0 ? 1 : 0;
}

int ReadEdid(int nOffset, LPBYTE lpBuffer, int nCount)
{
    int nTry;

    // Whatever an earlier transfer or line test left, the bus starts from both lines
    // released.
    DdcStop();
    for (nTry = 0; nTry < EDID_READ_TRIES; nTry++) {
        if (DdcReadBlock(EDID_DEVICE_ADDRESS, nOffset, lpBuffer, nCount) && IsValidEdid(lpBuffer))
            return 1;
    }
    return 0;
}
