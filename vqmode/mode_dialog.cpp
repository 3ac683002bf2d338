// The mode dialog: its procedure, which runs the selection rules after every click in a
// fixed order, and the frequency list that follows the chip's refresh fields.
#include "vqmode/vqmode.h"

#include "common/center_window.h"
#include "common/paint_title.h"
#include "messages_texts.h"
#include "s3/frequency_list.h"
#include "s3/refresh_fields.h"

#include <win16/instance.h>

namespace vqmode {

// The last resolution button of the range CheckRadioButton goes over: 106, or 105 on a
// 1 MB adapter, which cannot show 1600x1200.
INSTANCE_DATA short nLastResolution = RESOLUTION_1600X1200;

void FillRefreshList(HWND hDlg)
{
    int nCount;
    int i;

    ModeState.RefreshIndex = static_cast<short>(ReadRefreshIndex());
    SendDlgItemMessage(hDlg, IDC_FREQUENCY, CB_RESETCONTENT, 0, 0);
    nCount = GetRefreshListCount(ModeState.ResolutionID, ModeState.ColorsID);
    for (i = 0; i < nCount; i++) {
        SendDlgItemMessage(hDlg, IDC_FREQUENCY, CB_ADDSTRING, 0,
            reinterpret_cast<LPARAM>(GetRefreshListText(ModeState.ResolutionID, ModeState.ColorsID, i)));
    }
    if (nCount > 0 && (ModeState.RefreshIndex < 0 || ModeState.RefreshIndex >= nCount))
        ModeState.RefreshIndex = 0;
    SendDlgItemMessage(hDlg, IDC_FREQUENCY, CB_SETCURSEL, static_cast<WPARAM>(ModeState.RefreshIndex), 0);
}

void ReadRefreshChoice(HWND hDlg)
{
    LRESULT lSel;

    lSel = SendDlgItemMessage(hDlg, IDC_FREQUENCY, CB_GETCURSEL, 0, 0);
    if (lSel != CB_ERR)
        ModeState.RefreshIndex = static_cast<short>(lSel);
}

static void InitModeDialog(HWND hDlg)
{
    HWND hFocus;

    nLastResolution = RESOLUTION_1600X1200;
    if (ModeState.MemorySize == 1) {
        if (ModeState.ResolutionID == RESOLUTION_1600X1200) {
            ModeState.ResolutionID = RESOLUTION_1024X768;
            CheckRadioButton(hDlg, RESOLUTION_640X480, RESOLUTION_1600X1200, RESOLUTION_1024X768);
            ModeState.ColorsID = COLORS_256;
            CheckRadioButton(hDlg, COLORS_16, COLORS_16M, COLORS_256);
        }
        nLastResolution = RESOLUTION_1280X1024;
        DisableControl(hDlg, RESOLUTION_1600X1200);
    }
    CenterWindow(hDlg);
    ApplyColorRules(hDlg);
    CheckRadioButton(hDlg, RESOLUTION_640X480, nLastResolution, ModeState.ResolutionID);
    CheckRadioButton(hDlg, COLORS_16, COLORS_16M, ModeState.ColorsID);
    CheckRadioButton(hDlg, FONT_SMALL, FONT_LARGE, ModeState.FontID);
    FillRefreshList(hDlg);
    ApplyTurboRule(hDlg);
    ApplyDesktopRules(hDlg);
    LoadDesktopID();
    CheckRadioButton(hDlg, DESKTOP_NONE, DESKTOP_1600X1200, ModeState.DesktopID);
    // Activation focuses the first tab stop unless the dialog chose one, and an unchecked
    // radio button that takes the focus reports a click: 640x480 would replace the stored
    // resolution before the user did anything. The checked button takes it without a click.
    hFocus = GetDlgItem(hDlg, ModeState.ResolutionID);
    if (!hFocus || !IsWindowEnabled(hFocus))
        hFocus = GetDlgItem(hDlg, IDC_DLG_OK);
    SetFocus(hFocus);
}

// Returns TRUE only for OK, as the dialog manager expects of a handled command.
static BOOL ModeDialogCommand(HWND hDlg, int nID)
{
    if (nID >= RESOLUTION_640X480 && nID <= RESOLUTION_1600X1200) {
        ModeState.ResolutionID = static_cast<short>(nID);
        CheckRadioButton(hDlg, RESOLUTION_640X480, nLastResolution, nID);
        ApplyColorRules(hDlg);
        FillRefreshList(hDlg);
        ApplyTurboRule(hDlg);
        ApplyDesktopRules(hDlg);
    } else if (nID >= COLORS_16 && nID <= COLORS_16M) {
        ModeState.ColorsID = static_cast<short>(nID);
        CheckRadioButton(hDlg, COLORS_16, COLORS_16M, nID);
        ApplyRefreshComboRule(hDlg);
        FillRefreshList(hDlg);
        ApplyTurboRule(hDlg);
        ApplyDesktopRules(hDlg);
    } else if (nID == FONT_SMALL || nID == FONT_LARGE) {
        ModeState.FontID = static_cast<short>(nID);
        CheckRadioButton(hDlg, FONT_SMALL, FONT_LARGE, nID);
    } else if (nID == IDC_TURBO) {
        ModeState.TurboFlag = ModeState.TurboFlag ? 0 : 1;
        CheckDlgButton(hDlg, IDC_TURBO, static_cast<UINT>(ModeState.TurboFlag));
        ApplyDesktopRules(hDlg);
    } else if (nID == IDC_DDC) {
        ShowMonitorInformation(hDlg);
    } else if (nID >= DESKTOP_NONE && nID <= DESKTOP_1600X1200) {
        ModeState.DesktopID = static_cast<short>(nID);
        CheckRadioButton(hDlg, DESKTOP_NONE, DESKTOP_1600X1200, nID);
    } else if (nID == IDC_DLG_OK) {
        ReadRefreshChoice(hDlg);
        PostMessage(hMainWnd, WM_COMMAND, CMD_STARTCOPY, 0);
        DestroyWindow(hDlg);
        hModeDlg = 0;
        return TRUE;
    } else if (nID == IDC_DLG_CANCEL) {
        PostMessage(hMainWnd, WM_COMMAND, CMD_EXIT, 0);
        DestroyWindow(hDlg);
        hModeDlg = 0;
    }
    // Anything else, the combo box's notifications and the Esc key's IDCANCEL among them,
    // is left alone: the dialog ends only through its own two buttons.
    return FALSE;
}

BOOL DLGWNDPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT:
        PaintTitle(hDlg, hTitleFont, VqCaption);
        return FALSE;
    case WM_INITDIALOG:
        InitModeDialog(hDlg);
        return FALSE;
    case WM_COMMAND:
        return ModeDialogCommand(hDlg, static_cast<int>(wParam));
    case WM_LBUTTONDOWN:
        // The dialog has no caption: a press on any free spot of it starts a move.
        return static_cast<BOOL>(DefWindowProc(hDlg, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam));
    }
    return FALSE;
}

}
