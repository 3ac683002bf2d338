// The DDC2B bus protocol (start, stop, bytes, acknowledges) on the line operations, and
// the read of the monitor's EDID block from the EEPROM at device address 0xA0.
#pragma once

#include <windows.h>

#define EDID_DEVICE_ADDRESS 0xA0
#define EDID_BLOCK_SIZE 128
#define EDID_READ_TRIES 20

extern BYTE EdidBlock[EDID_BLOCK_SIZE];

void DdcStart(void);
void DdcStop(void);
int DdcWriteByte(int nByte);
int DdcReadAck(void);
int DdcReadByte(void);
void DdcSendAck(void);
int DdcReadBlock(int nAddress, int nOffset, LPBYTE lpBuffer, int nCount);
WORD EdidSum(const BYTE* lpBlock);
int IsValidEdid(const BYTE* lpBlock);
int ReadEdid(int nOffset, LPBYTE lpBuffer, int nCount);
