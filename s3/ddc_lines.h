// The two DDC lines between adapter and monitor (SCL, SDA) as the Trio32 exposes them:
// CR5C drives them (open drain), port 0x3C8 reads them back while CR55 bit 2 is set.
#pragma once

#include <windows.h>

#define DDC_LINES_PORT 0x3C8
#define INPUT_STATUS_PORT 0x3DA
#define INPUT_STATUS_RETRACE 0x08

#define CR55_DDC_READ 0x04
#define CR5C_SDA_LOW 0x10
#define CR5C_SCL_LOW 0x20
#define DDC_LINE_SDA 0x01
#define DDC_LINE_SCL 0x02

// Polls of the clock line after it is released: a short look, then the long wait that
// lets a monitor stretch the clock.
#define SCL_HIGH_READS 10
#define SCL_STRETCH_POLLS 65535L

// Reads of port 0x3DA allowed for one wait on the start of a vertical retrace. A frame at
// the slowest rate the adapter drives (43 Hz interlaced) lasts about 23 ms; an ISA read
// takes about a microsecond, so 262144 reads cover more than ten frames there and still
// two or three on a bus four times as fast. A board whose retrace bit never changes thus
// ends the wait instead of hanging, and the line test then goes on without the pause.
#define RETRACE_WAIT_READS 0x40000L

extern short DdcSettleReads;
extern short DdcBusError;
extern short DdcWaitEnabled;

int ReadDdcControl(void);
void WriteDdcControl(int nValue);
int ReadDdcLines(void);
void SetScl(int fHigh);
void SetSda(int fHigh);
int GetScl(void);
int GetSda(void);
int WaitSclHigh(void);
int TestDdcLines(void);
int IsDdc2Present(void);
