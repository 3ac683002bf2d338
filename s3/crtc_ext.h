// Access to the S3 extended CRTC registers through ports 0x3D4/0x3D5, framed so that the
// register locks (CR38, CR39) and the CRTC index are left exactly as they were found.
#pragma once

#include <windows.h>

#define CRTC_INDEX_PORT 0x3D4
#define CRTC_DATA_PORT 0x3D5

// Extended registers this layer names.
#define CR2E 0x2E
#define CR30 0x30
#define CR36 0x36
#define CR38 0x38
#define CR39 0x39
#define CR41 0x41
#define CR52 0x52
#define CR55 0x55
#define CR5C 0x5C

// The keys that open the two lock levels: CR38 guards CR2D-CR3F, CR39 guards CR40 and up.
#define CR38_UNLOCK_KEY 0x48
#define CR39_UNLOCK_KEY 0xA5

int ReadCrtcExt(int nIndex);
void WriteCrtcExt(int nIndex, int nValue);

// The two halves of the frame, for the operations that make several accesses of their own
// inside one unlock (the DDC line read and the chip test before the line test). Frames do
// not nest: every Begin is followed by its End before the next Begin.
void BeginCrtcExtFrame(void);
void EndCrtcExtFrame(void);
