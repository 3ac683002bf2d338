// The DDC button's Monitor Information box: the monitor's EDID block read over DDC2B and
// reported, or the note that the monitor does not answer.
#include "vqmode/vqmode.h"

#include "s3/ddc_bus.h"
#include "s3/edid_report.h"

namespace vqmode {

void ShowMonitorInformation(HWND hOwner)
{
    LPCSTR lpszCaption;

    lpszCaption = LangText(MONITOR_INFO_CAPTION, MONITOR_INFO_CAPTION_BIG5);
    if (!ReadEdid(0, EdidBlock, EDID_BLOCK_SIZE)) {
        MessageBox(
            hOwner, LangText(MONITOR_NO_DDC_TEXT, MONITOR_NO_DDC_TEXT_BIG5), lpszCaption, MB_ICONINFORMATION);
        return;
    }
    // The report is English in every edition; only the caption follows the language.
    BuildMonitorInfoText(EdidBlock);
    MessageBox(hOwner, MonitorInfoText, lpszCaption, MB_ICONINFORMATION);
}

}
