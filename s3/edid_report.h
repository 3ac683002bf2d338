// Decoding of the EDID block for the Monitor Information report: DPMS states, the VESA
// established timings and those standard timings that are resolutions the adapter offers.
#pragma once

#include <windows.h>

#define MONITOR_INFO_TEXT_SIZE 1024
#define MONITOR_INFO_LINE_SIZE 80

// EDID offsets the report reads.
#define EDID_FEATURES 24
#define EDID_ESTABLISHED_1 35
#define EDID_ESTABLISHED_2 36
#define EDID_MANUFACTURER_TIMINGS 37

#define EDID_DPMS_STANDBY 0x80
#define EDID_DPMS_SUSPEND 0x40
#define EDID_DPMS_OFF 0x20

// Texts of the report's boxes. The Chinese ones are Big5 bytes; the report itself is
// English in every edition.
#define MONITOR_INFO_CAPTION "Monitor Information"
#define MONITOR_NO_DDC_TEXT "This monitor does not support DDC."
// "顯示器資訊"
#define MONITOR_INFO_CAPTION_BIG5 "\xC5\xE3\xA5\xDC\xBE\xB9\xB8\xEA\xB0\x54"
// "這是一部舊型顯示器,並不支援 VESA DDC."
#define MONITOR_NO_DDC_TEXT_BIG5                                                                             \
    "\xB3\x6F\xAC\x4F\xA4\x40\xB3\xA1\xC2\xC2\xAB\xAC\xC5\xE3\xA5\xDC\xBE\xB9\x2C\xA8\xC3\xA4\xA3\xA4\xE4"   \
    "\xB4"                                                                                                   \
    "\xA9 VESA DDC."

extern char MonitorInfoText[MONITOR_INFO_TEXT_SIZE];

int GetStandardTiming(const BYTE* lpBlock, int nTiming, short* lpWidth, short* lpHeight, short* lpRefresh);
int IsListedResolution(int nWidth, int nHeight);
// Fills MonitorInfoText with the report of a valid EDID block.
void BuildMonitorInfoText(const BYTE* lpBlock);
