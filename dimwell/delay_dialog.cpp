// The delay dialog, where the three delays are set with scroll bars on a working copy that
// only OK takes over, and the about box.
#include "dimwell/dialogs.h"

namespace dimwell {

// Tens of seconds are shown as seconds.
static void ShowDelayValue(HWND hDlg, int k)
{
    // Odd indexes hold tens of seconds, so a stored 3 shows as 30; even ones hold minutes and show
    // unchanged.
    DWORD dwShown = (k % 2) ? static_cast<DWORD>(DelayWork[k]) * 10 : DelayWork[k];

    SetDlgItemInt(hDlg, IDC_FIRSTBAR + k + IDC_VALUEOFFSET, static_cast<UINT>(dwShown), FALSE);
}

static void OnInitDelays(HWND hDlg)
{
    HWND hBar;
    int k;

    for (k = 0; k < DELAY_COUNT; k++) {
        hBar = GetDlgItem(hDlg, IDC_FIRSTBAR + k);
        // The range comes first because SetScrollPos limits the position to the range in force.
        SetScrollRange(hBar, SB_CTL, 0, DelayScrollMax[k], FALSE);
        SetScrollPos(hBar, SB_CTL, DelayTimes[k], FALSE);
        // Reloading the copy at each opening drops whatever an earlier Cancel left in it.
        DelayWork[k] = DelayTimes[k];
        ShowDelayValue(hDlg, k);
    }
}

// The new value of DelayWork[k] for a scroll code, or -1 for a code that changes nothing.
static long ScrolledValue(int k, WPARAM wCode, WORD wThumb)
{
    long lValue = DelayWork[k];
    long lMax = DelayScrollMax[k];
    // The table holds one less than the step: 9 pages by 10 minutes, 2 by 3 tens of seconds.
    // Paging down from 95 minutes stops at 99.
    long lPage = DelayScrollPage[k] + 1;

    switch (wCode) {
    case SB_LINEUP:
        lValue = lValue > 0 ? lValue - 1 : 0;
        break;
    case SB_LINEDOWN:
        lValue = lValue + 1 < lMax ? lValue + 1 : lMax;
        break;
    case SB_PAGEUP:
        lValue = lValue > lPage ? lValue - lPage : 0;
        break;
    case SB_PAGEDOWN:
        lValue = lValue + lPage < lMax ? lValue + lPage : lMax;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        lValue = wThumb;
        break;
    case SB_TOP:
        lValue = 0;
        break;
    case SB_BOTTOM:
        lValue = lMax;
        break;
    default:
        // No other path gives a negative result, since wThumb is unsigned, so -1 is unambiguous.
        // SB_ENDSCROLL ends here.
        return -1;
    }
    return lValue;
}

BOOL DELAYDLGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND hBar;
    long lValue;
    int k;

    switch (msg) {
    case WM_INITDIALOG:
        OnInitDelays(hDlg);
        return TRUE;
    case WM_HSCROLL:
        // The 16-bit message packs the bar's handle in the high word of lParam and the thumb
        // position in the low word.
        hBar = HIWORD(lParam);
        k = GetDlgCtrlID(hBar) - IDC_FIRSTBAR;
        // Other ids would index outside the delay arrays.
        if (k < 0 || k >= DELAY_COUNT)
            return FALSE;
        lValue = ScrolledValue(k, wParam, LOWORD(lParam));
        if (lValue < 0)
            return FALSE;
        DelayWork[k] = static_cast<WORD>(lValue);
        // A scroll bar control does not move its own thumb; without this it would spring back.
        SetScrollPos(hBar, SB_CTL, DelayWork[k], TRUE);
        ShowDelayValue(hDlg, k);
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK) {
            // Cancel skips this copy, leaving DelayTimes as it was. The settings file is written
            // later, by WriteDelayTimes.
            for (k = 0; k < DELAY_COUNT; k++)
                DelayTimes[k] = DelayWork[k];
            EndDialog(hDlg, 1);
        } else if (wParam == IDCANCEL) {
            EndDialog(hDlg, 0);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL ABOUT(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        // Esc and the system menu's Close arrive as IDCANCEL.
        if (wParam != IDOK && wParam != IDCANCEL)
            return FALSE;
        EndDialog(hDlg, 1);
        return TRUE;
    default:
        return FALSE;
    }
}

}
