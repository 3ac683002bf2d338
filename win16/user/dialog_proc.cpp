// DefDlgProc, the dialog class's window procedure: it calls the dialog procedure first and
// gives the dialog's default behaviour to what that leaves: background, focus kept across
// activation, the default push button and WM_NEXTDLGCTL.
#include "win16/kernel/task.h"
#include "win16/user/dialog.h"
#include "win16/user/window.h"

namespace win16::user {

namespace {

    // DefDlgProc offers a message to the dialog procedure, if there is one, and what that declines
    // goes on to default_dialog. The Dialog record holds the state between messages: saved_focus
    // for the control that gets the focus back, default_id for the button DM_GETDEFID reports.
    // Which button looks like the default is not recorded; the helpers ask the controls with
    // WM_GETDLGCODE. A dialog procedure may destroy its own dialog, so DefDlgProc calls it with a
    // copy of the record and looks the record up again afterwards.
    BOOL call_dialog_proc(Dialog const& d, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (!d.proc)
            return FALSE;
        auto binding = kernel::resolve_proc(kernel::as_farproc(d.proc), d.instance);
        HWND hwnd = d.hwnd;
        return kernel::call_in_instance(binding.instance,
            [&] { return kernel::from_farproc<DLGPROC>(binding.proc)(hwnd, msg, wParam, lParam); });
    }

    // Messages whose answer is the dialog procedure's own return value rather than
    // DWL_MSGRESULT.
    bool returns_directly(UINT msg)
    {
        return msg == WM_CTLCOLOR || msg == WM_INITDIALOG || msg == WM_QUERYDRAGICON
            || msg == 0x002E // WM_VKEYTOITEM
            || msg == 0x002F // WM_CHARTOITEM
            || msg == 0x0039; // WM_COMPAREITEM
    }

    // A null window answers 0, so a focus that is nowhere counts as not being on a push button.
    UINT dlg_code(HWND hwnd) { return hwnd ? static_cast<UINT>(SendMessage(hwnd, WM_GETDLGCODE, 0, 0)) : 0; }

    bool is_push_button(UINT code) { return code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON); }

    HWND default_looking_button(HWND dialog)
    {
        for (HWND c : children_in_order(dialog)) {
            if (dlg_code(c) & DLGC_DEFPUSHBUTTON)
                return c;
        }
        return 0;
    }

    // The default look follows the focus onto push buttons and goes back to the DM_GETDEFID
    // button when the focus lands anywhere else.
    void fix_default_button(HWND dialog, HWND focus)
    {
        auto* d = find_dialog(dialog);
        if (!d)
            return;
        HWND looking = default_looking_button(dialog);
        if (is_push_button(dlg_code(focus))) {
            if (looking && looking != focus)
                SendMessage(looking, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
            // The style is sent only when the look has to change, which spares a button that
            // already has it a repaint.
            if (!(dlg_code(focus) & DLGC_DEFPUSHBUTTON))
                SendMessage(focus, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
            return;
        }
        HWND def = d->default_id ? GetDlgItem(dialog, d->default_id) : 0;
        if (looking && looking != def)
            SendMessage(looking, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        // The default id may name a control that is no push button, or one that already looks like
        // the default; neither is sent a style.
        if (def && is_push_button(dlg_code(def)) && !(dlg_code(def) & DLGC_DEFPUSHBUTTON))
            SendMessage(def, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }

    // A saved control that is gone, disabled or no longer inside the dialog is replaced by the
    // first tab stop, or failing that by the first group item. With none of these the focus stays
    // where it is.
    void restore_focus(Dialog& d)
    {
        HWND f = d.saved_focus;
        if (!f || !IsWindow(f) || !IsChild(d.hwnd, f) || !IsWindowEnabled(f)) {
            f = GetNextDlgTabItem(d.hwnd, 0, FALSE);
            if (!f)
                f = GetNextDlgGroupItem(d.hwnd, 0, FALSE);
        }
        if (f)
            SetFocus(f);
    }

    // A focus outside the dialog leaves the earlier saved_focus in place, so it can still be
    // restored later.
    void save_focus(Dialog& d)
    {
        HWND f = GetFocus();
        if (f && IsChild(d.hwnd, f))
            d.saved_focus = f;
    }

    // Moves the default look along with the id. Going from id 1 to id 2, button 1 is set to
    // BS_PUSHBUTTON if it has the look, and button 2 to BS_DEFPUSHBUTTON if it lacks it. Id 0
    // takes the look from the old button and gives it to none.
    void set_default_id(Dialog& d, WORD id)
    {
        HWND old = d.default_id ? GetDlgItem(d.hwnd, d.default_id) : 0;
        HWND now = id ? GetDlgItem(d.hwnd, id) : 0;
        d.default_id = id;
        if (old && old != now && (dlg_code(old) & DLGC_DEFPUSHBUTTON))
            SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (now && (dlg_code(now) & DLGC_UNDEFPUSHBUTTON))
            SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }

    // d is null when the window has no dialog record; the cases that need one then do nothing,
    // answer zero or leave the message to DefWindowProc.
    LRESULT default_dialog(Dialog* d, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        switch (msg) {
        case WM_ERASEBKGND: {
            // The brush comes from WM_CTLCOLOR, so a handler (or the 3-D kit) can change the
            // dialog's background.
            auto hdc = static_cast<HDC>(wParam);
            auto brush
                = static_cast<HBRUSH>(SendMessage(hwnd, WM_CTLCOLOR, hdc, MAKELPARAM(hwnd, CTLCOLOR_DLG)));
            RECT r;
            GetClientRect(hwnd, &r);
            // A brush received from WM_CTLCOLOR is not deleted, since it belongs to whoever
            // answered; the one created below is.
            if (brush) {
                FillRect(hdc, &r, brush);
            } else {
                HBRUSH b = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
                FillRect(hdc, &r, b);
                DeleteObject(b);
            }
            return 1;
        }
        case WM_ACTIVATE:
            if (!d)
                break;
            if (LOWORD(wParam) == WA_INACTIVE)
                save_focus(*d);
            else if (!IsIconic(hwnd))
                restore_focus(*d);
            return 0;
        case WM_SETFOCUS:
            if (d)
                restore_focus(*d);
            return 0;
        case WM_SHOWWINDOW:
            // A zero wParam means the dialog is being hidden, so the focus is noted while a child
            // still has it.
            if (d && !wParam)
                save_focus(*d);
            break;
        case WM_KILLFOCUS:
            return 0;
        case DM_GETDEFID:
            // The id goes in the low word and DC_HASDEFID in the high word, so a caller can tell
            // an answer from the plain 0 that means no default button.
            if (d && d->default_id)
                return static_cast<LRESULT>(MAKELONG(d->default_id, DC_HASDEFID));
            return 0;
        case DM_SETDEFID:
            if (d)
                set_default_id(*d, wParam);
            return TRUE;
        case WM_NEXTDLGCTL: {
            HWND target = 0;
            // A nonzero low word of lParam makes wParam the control's handle; otherwise wParam is
            // a direction, nonzero for the previous tab stop and zero for the next.
            if (LOWORD(lParam)) {
                target = wParam;
            } else {
                HWND from = GetFocus();
                if (from && !IsChild(hwnd, from))
                    from = 0;
                target = GetNextDlgTabItem(hwnd, from, wParam != 0);
            }
            if (target && IsChild(hwnd, target))
                dialog_set_focus(hwnd, target);
            return 0;
        }
        case WM_CLOSE: {
            // Closing a dialog is its Cancel button, unless that button is disabled.
            HWND cancel = GetDlgItem(hwnd, IDCANCEL);
            if (cancel && !IsWindowEnabled(cancel)) {
                MessageBeep(0);
                return 0;
            }
            // Posted, not sent, so WM_CLOSE is finished before the command can end the dialog. It
            // is posted even without a Cancel button, with 0 as the control.
            PostMessage(hwnd, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
            return 0;
        }
        case WM_GETFONT:
            return d ? d->font : 0;
        // Reached when there is no dialog procedure; otherwise DefDlgProc deals with WM_NCDESTROY
        // itself.
        case WM_NCDESTROY:
            DefWindowProc(hwnd, msg, wParam, lParam);
            forget_dialog(hwnd);
            return 0;
        case WM_INITDIALOG:
        case WM_COMMAND:
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }

}

void dialog_set_focus(HWND dialog, HWND control)
{
    if (!control || !IsWindow(control))
        return;
    // Edit controls get their whole text selected, from 0 to the largest signed 16-bit position,
    // so typing replaces it.
    if (dlg_code(control) & DLGC_HASSETSEL)
        SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    fix_default_button(dialog, control);
    SetFocus(control);
    // Focus handlers may send the focus elsewhere or destroy the dialog, so the control is saved
    // only if it really has the focus and the record still exists.
    if (auto* d = find_dialog(dialog); d && GetFocus() == control)
        d->saved_focus = control;
}

// Presses and releases the left button at the middle of the client area: a button 60 by 20 is
// clicked at (30, 10). The press may destroy the button, hence the check before the release.
void click_button(HWND button)
{
    RECT r;
    GetClientRect(button, &r);
    LPARAM centre = MAKELPARAM(static_cast<WORD>(r.right / 2), static_cast<WORD>(r.bottom / 2));
    SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    if (IsWindow(button))
        SendMessage(button, WM_LBUTTONUP, 0, centre);
}

}

using namespace win16::user;

LRESULT DefDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Dialog* d = find_dialog(hDlg);
    if (d && d->proc) {
        Dialog copy = *d;
        BOOL handled = call_dialog_proc(copy, msg, wParam, lParam);
        // The record is dropped whatever the procedure returned, since the window is about to
        // cease to exist.
        if (msg == WM_NCDESTROY) {
            forget_dialog(hDlg);
            return DefWindowProc(hDlg, msg, wParam, lParam);
        }
        // FALSE is a real answer to WM_INITDIALOG, meaning that the procedure set the focus
        // itself, so it is returned as it is. For the other messages listed, zero falls through to
        // the default handling.
        if (returns_directly(msg) && (handled || msg == WM_INITDIALOG))
            return handled;
        // DWL_MSGRESULT is stored with the window, so it can be read only if the procedure has not
        // destroyed the dialog.
        if (handled)
            return IsWindow(hDlg) ? GetWindowLong(hDlg, DWL_MSGRESULT) : 0;
        d = find_dialog(hDlg);
    }
    if (!IsWindow(hDlg))
        return 0;
    return default_dialog(d, hDlg, msg, wParam, lParam);
}
