// Line-level DDC control with the clock-stretching wait, the line test and the DDC
// presence check. Every delay here is made of port reads; no timer is used. No extra bit
// delay is added: each line change already costs some thirty port accesses.
#include <win16/instance.h>
#include "s3/ddc_lines.h"
#include "s3/crtc_ext.h"

#include "pc/portio.h"

INSTANCE_DATA short DdcSettleReads = 1;
INSTANCE_DATA short DdcBusError = 0;
INSTANCE_DATA short DdcWaitEnabled = 1;

int ReadDdcControl(void) { return ReadCrtcExt(CR5C); }

void WriteDdcControl(int nValue)
{
    int i;

    WriteCrtcExt(CR5C, nValue);
    for (i = 0; i < DdcSettleReads; i++)
        inp(CRTC_INDEX_PORT);
}

int ReadDdcLines(void)
{
    int nCR55;
    int nLines;

    BeginCrtcExtFrame();
    outp(CRTC_INDEX_PORT, CR55);
    nCR55 = static_cast<int>(inp(CRTC_DATA_PORT) & 0xFF);
    outp(CRTC_INDEX_PORT, CR55);
    outp(CRTC_DATA_PORT, nCR55 | CR55_DDC_READ);
    nLines = static_cast<int>(inp(DDC_LINES_PORT) & 0xFF);
    outp(CRTC_INDEX_PORT, CR55);
    outp(CRTC_DATA_PORT, nCR55);
    EndCrtcExtFrame();
    return nLines;
}

void SetScl(int fHigh)
{
    int nControl = ReadDdcControl();

    if (fHigh)
        nControl &= ~CR5C_SCL_LOW & 0xFF;
    else
        nControl |= CR5C_SCL_LOW;
    WriteDdcControl(nControl);
    if (fHigh)
        WaitSclHigh();
}

void SetSda(int fHigh)
{
    int nControl = ReadDdcControl();

    if (fHigh)
        nControl &= ~CR5C_SDA_LOW & 0xFF;
    else
        nControl |= CR5C_SDA_LOW;
    WriteDdcControl(nControl);
}

int GetScl(void) { return (ReadDdcLines() & DDC_LINE_SCL) ? 1 : 0; }

int GetSda(void) { return (ReadDdcLines() & DDC_LINE_SDA) ? 1 : 0; }

int WaitSclHigh(void)
{
    int i;
    long lPoll;

    DdcBusError = 0;
    if (DdcWaitEnabled == 0)
        return 1;
    for (i = 0; i < SCL_HIGH_READS; i++) {
        if (!(ReadDdcLines() & DDC_LINE_SCL))
            break;
    }
    if (i == SCL_HIGH_READS)
        return 1;
    // The monitor is stretching the clock: it holds SCL low until it is ready.
    for (lPoll = 0; lPoll < SCL_STRETCH_POLLS; lPoll++) {
        if (ReadDdcLines() & DDC_LINE_SCL)
            return 1;
    }
    DdcBusError = 1;
    return 0;
}

// Waits for the start of the next vertical retrace: the end of the current one, if the
// display is in one, then its beginning. Both steps share one budget of port reads.
static void WaitRetraceStart(void)
{
    long lReads = 0;

    while ((inp(INPUT_STATUS_PORT) & INPUT_STATUS_RETRACE) && ++lReads < RETRACE_WAIT_READS)
        ;
    while (!(inp(INPUT_STATUS_PORT) & INPUT_STATUS_RETRACE) && ++lReads < RETRACE_WAIT_READS)
        ;
}

int TestDdcLines(void)
{
    int fResult;

    DdcWaitEnabled = 0;
    SetScl(1);
    SetSda(1);
    WaitRetraceStart();
    SetSda(1);
    SetScl(1);
    SetSda(0);
    SetScl(0);
    WaitRetraceStart();
    SetScl(1);
    SetSda(1);
    SetScl(0);
    if (GetScl()) {
        // The clock reads high while the adapter pulls it low: the lines are not wired.
        fResult = 0;
    } else {
        SetScl(1);
        fResult = GetScl();
    }
    DdcWaitEnabled = 1;
    return fResult;
}

int IsDdc2Present(void)
{
    int nCR30;
    int nCR2E;
    int nTry;

    BeginCrtcExtFrame();
    outp(CRTC_INDEX_PORT, CR30);
    nCR30 = static_cast<int>(inp(CRTC_DATA_PORT) & 0xFF);
    outp(CRTC_INDEX_PORT, CR2E);
    nCR2E = static_cast<int>(inp(CRTC_DATA_PORT) & 0xFF);
    EndCrtcExtFrame();
    if ((nCR30 & 0xF0) != 0xE0 || nCR2E != 0x10)
        return 0;
    for (nTry = 0; nTry < 20; nTry++) {
        if (TestDdcLines())
            return 1;
    }
    return 0;
}
