// The question at the end of a setup run: a refresh rate alone takes effect at once through
// the DOS part; anything else needs Windows restarted.
#include "vqmode/vqmode.h"

#include "messages_texts.h"
#include "s3/refresh_reapply.h"

namespace vqmode {

int AskRestart(HWND hOwner)
{
    if (ModeState.ResolutionID == StartSnapshot.ResolutionID && ModeState.ColorsID == StartSnapshot.ColorsID
        && ModeState.FontID == StartSnapshot.FontID && ModeState.TurboFlag == StartSnapshot.TurboFlag
        && ModeState.DesktopID == StartSnapshot.DesktopID
        && ModeState.RefreshIndex != StartSnapshot.RefreshIndex) {
        if (MessageBox(hOwner, LangText(VqResetFrequency, VqResetFrequencyC), SetupCaption(),
                MB_YESNO | MB_ICONQUESTION)
            == IDYES)
            ResetVideoFrequency();
        return 0;
    }
    return MessageBox(hOwner, LangText(VqRestartWindows, VqRestartWindowsC), SetupCaption(),
               MB_YESNO | MB_ICONQUESTION)
            == IDYES
        ? 1
        : 0;
}

}
