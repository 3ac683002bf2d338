// The program-wide state of one running copy of the power saver, its constant tables and
// the choice of the running language's resources.
#include "dimwell/dialogs.h"

#include <win16/instance.h>

namespace dimwell {

INSTANCE_DATA HINSTANCE hAppInstance;
INSTANCE_DATA short Language;
INSTANCE_DATA HINSTANCE hPercentLib;
INSTANCE_DATA HWND hMainWnd;
INSTANCE_DATA HWND PercentWindow;
INSTANCE_DATA HWND CountdownField;
INSTANCE_DATA WORD PowerState = POWER_ON;
INSTANCE_DATA WORD IdleSeconds;
INSTANCE_DATA WORD DelayTimes[DELAY_COUNT];
INSTANCE_DATA WORD DelayWork[DELAY_COUNT];
INSTANCE_DATA INPUTHOOK InputHooks[HOOK_COUNT] = {
    { WH_KEYBOARD, KEYBOARDFUNC, 0, FALSE, nullptr },
    { WH_MOUSE, MOUSEFUNC, 0, FALSE, nullptr },
};

// Minutes run from 0 to 99, tens of seconds from 0 to 5; a page is one more than these.
const WORD DelayScrollMax[DELAY_COUNT] = { 99, 5, 99, 5, 99, 5 };
const WORD DelayScrollPage[DELAY_COUNT] = { 9, 2, 9, 2, 9, 2 };

LPCSTR LangText(LPCSTR lpszEnglish, LPCSTR lpszChinese)
{
    return Language == LANGUAGE_CHINESE ? lpszChinese : lpszEnglish;
}

}
