// The dialog manager's keyboard interface: IsDialogMessage with TAB and Shift+TAB over tab
// stops, arrows inside groups, ENTER, ESC and mnemonics, and the tab and group walks.
#include "win16/kernel/code_page.h"
#include "win16/user/dialog.h"
#include "win16/user/window.h"

#include <cctype>

namespace win16::user {

namespace {

    // Shift as GetKeyState reports it, or as the key messages a caller passes by hand say.
    bool g_shift_down = false;

    UINT dlg_code(HWND hwnd, MSG* msg = nullptr)
    {
        // Given the message, a control can claim this one key with DLGC_WANTMESSAGE; without it
        // the reply describes the control in general.
        return hwnd ? static_cast<UINT>(
                   SendMessage(hwnd, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)))
                    : 0;
    }

    bool usable(HWND hwnd)
    {
        // Tests the control's own style bits only, so create_dialog can pick the first focus while
        // the dialog is still hidden.
        auto* w = find_window(hwnd);
        return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
    }

    DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

    // The direct child of the dialog that holds hwnd (controls may have children of their own).
    HWND control_of(HWND dialog, HWND hwnd)
    {
        auto* w = find_window(hwnd);
        // Climbs until the parent is the dialog, so an edit inside a combo box yields the combo
        // box. The dialog itself, or a window outside it, runs out of parents and yields 0.
        while (w && w->parent && w->parent->handle != dialog)
            w = w->parent;
        return w && w->parent ? w->handle : 0;
    }

    int index_of(std::vector<HWND> const& list, HWND h)
    {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] == h)
                return static_cast<int>(i);
        }
        return -1;
    }

    // True when the text holds "&c" for the character, ignoring case; "&&" is a literal '&'.
    bool has_mnemonic(char const* text, unsigned char c)
    {
        int cp = session_code_page();
        for (size_t i = 0; text[i]; ++i) {
            auto b = static_cast<unsigned char>(text[i]);
            // Both bytes of a double-byte character are passed over together. A lead byte right
            // before the terminator is not paired, which keeps the index from running past the
            // end.
            if (is_lead_byte(cp, b) && text[i + 1]) {
                ++i;
                continue;
            }
            if (b != '&')
                continue;
            auto next = static_cast<unsigned char>(text[i + 1]);
            if (next == '&') {
                ++i;
                continue;
            }
            // The first single '&' settles the answer: "Save && &Exit" matches only E, and a
            // trailing '&' matches nothing.
            return next && std::toupper(next) == std::toupper(c);
        }
        return false;
    }

    bool handle_mnemonic(HWND dialog, HWND focus, unsigned char c)
    {
        auto controls = children_in_order(dialog);
        if (controls.empty())
            return false;
        int start = index_of(controls, control_of(dialog, focus));
        int n = static_cast<int>(controls.size());
        for (int step = 1; step <= n; ++step) {
            // The search starts after the focused control and reaches that control last, so
            // controls sharing a letter take turns. With 4 controls and the focus at 2 the order
            // is 3, 0, 1, 2; with no focused control it starts at 0.
            HWND ctl = controls[static_cast<size_t>(((start < 0 ? -1 : start) + step) % n)];
            if (!usable(ctl))
                continue;
            UINT code = dlg_code(ctl);
            // Only buttons and statics carry mnemonics; an '&' in an edit's text is plain content.
            if (!(code & (DLGC_BUTTON | DLGC_STATIC)))
                continue;
            char text[256];
            GetWindowText(ctl, text, sizeof text);
            if (!has_mnemonic(text, c))
                continue;
            // The low four style bits hold the button type. A group box reports itself as a button
            // but is treated as a label.
            bool group_box = (code & DLGC_BUTTON) && (style_of(ctl) & 0x0F) == BS_GROUPBOX;
            if ((code & DLGC_STATIC) || group_box) {
                // A label hands the focus to the control after it.
                HWND next = GetNextDlgTabItem(dialog, ctl, FALSE);
                if (next)
                    dialog_set_focus(dialog, next);
            } else if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
                // A push button's command is sent directly and the focus stays put; other buttons
                // get the focus and a real click, so that their check state can change.
                SendMessage(dialog, WM_COMMAND, GetDlgCtrlID(ctl), MAKELPARAM(ctl, BN_CLICKED));
            } else {
                dialog_set_focus(dialog, ctl);
                click_button(ctl);
            }
            return true;
        }
        return false;
    }

    void handle_enter(HWND dialog, HWND focus)
    {
        // A focused default push button takes precedence over the id the dialog has recorded.
        if (focus && (dlg_code(focus) & DLGC_DEFPUSHBUTTON) && usable(focus)) {
            SendMessage(dialog, WM_COMMAND, GetDlgCtrlID(focus), MAKELPARAM(focus, BN_CLICKED));
            return;
        }
        LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
        if (HIWORD(static_cast<DWORD>(def)) == DC_HASDEFID) {
            WORD id = LOWORD(static_cast<DWORD>(def));
            HWND button = GetDlgItem(dialog, id);
            // A disabled default button swallows ENTER, while an id with no control behind it
            // still sends its command, with a 0 handle.
            if (button && !IsWindowEnabled(button))
                return;
            SendMessage(dialog, WM_COMMAND, id, MAKELPARAM(button, BN_CLICKED));
            return;
        }
        SendMessage(dialog, WM_COMMAND, IDOK, MAKELPARAM(GetDlgItem(dialog, IDOK), BN_CLICKED));
    }

    void handle_arrow(HWND dialog, HWND focus, bool previous)
    {
        HWND next = GetNextDlgGroupItem(dialog, control_of(dialog, focus), previous);
        if (!next)
            return;
        // Read before the focus moves, since focus handlers may destroy the control; the IsWindow
        // test below covers the same case.
        UINT code = dlg_code(next);
        dialog_set_focus(dialog, next);
        // An automatic radio button reached by the arrows is clicked unless its own focus
        // handling checked it already.
        if ((code & DLGC_RADIOBUTTON) && (style_of(next) & 0x0F) == BS_AUTORADIOBUTTON && IsWindow(next)
            && !SendMessage(next, BM_GETCHECK, 0, 0))
            click_button(next);
    }

    void dispatch(MSG* msg)
    {
        TranslateMessage(msg);
        DispatchMessage(msg);
    }

}

}

using namespace win16::user;

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL fPrevious)
{
    auto controls = children_in_order(hDlg);
    if (controls.empty())
        return 0;
    int n = static_cast<int>(controls.size());
    int start = hCtl ? index_of(controls, control_of(hDlg, hCtl)) : -1;
    if (hCtl && start < 0)
        return 0;
    // Picks the start so that the first step lands on an end of the list: with 5 controls, forward
    // goes (4 + 1) % 5 = 0 and backward (0 - 1 + 10) % 5 = 4.
    if (start < 0)
        start = fPrevious ? 0 : n - 1;
    // The last step, n, comes back to the starting control, so a lone tab stop finds itself.
    for (int step = 1; step <= n; ++step) {
        int i = fPrevious ? (start - step + n * 2) % n : (start + step) % n;
        HWND c = controls[static_cast<size_t>(i)];
        if ((style_of(c) & WS_TABSTOP) && usable(c))
            return c;
    }
    // With no usable tab stop the caller gets its own argument back; for 0 that is what makes
    // create_dialog fall back to the group walk.
    return hCtl;
}

HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL fPrevious)
{
    auto controls = children_in_order(hDlg);
    if (controls.empty())
        return 0;
    int n = static_cast<int>(controls.size());
    int at = hCtl ? index_of(controls, control_of(hDlg, hCtl)) : 0;
    if (at < 0)
        return 0;
    // The group runs from the WS_GROUP control at or before this one up to the next
    // WS_GROUP control.
    int first = at;
    // Index 0 opens a group even without WS_GROUP.
    while (first > 0 && !(style_of(controls[static_cast<size_t>(first)]) & WS_GROUP))
        --first;
    // Starts past the current control, whose own WS_GROUP must not end its group. With WS_GROUP on
    // 1 and 4, control 2 gets first = 1 and end = 4.
    int end = at + 1;
    while (end < n && !(style_of(controls[static_cast<size_t>(end)]) & WS_GROUP))
        ++end;
    int size = end - first;
    if (!hCtl) {
        for (int i = first; i < end; ++i) {
            if (usable(controls[static_cast<size_t>(i)]))
                return controls[static_cast<size_t>(i)];
        }
        return 0;
    }
    for (int step = 1; step < size; ++step) {
        // Wraps inside the group: for first = 1, size = 3 and at = 2, forward visits 3 and then 1.
        // Adding size * 2 keeps the backward remainder from going negative.
        int offset = fPrevious ? (at - first - step + size * 2) % size : (at - first + step) % size;
        HWND c = controls[static_cast<size_t>(first + offset)];
        if (usable(c))
            return c;
    }
    return hCtl;
}

BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg)
{
    if (!lpMsg || !IsWindow(hDlg))
        return FALSE;
    // Recorded before the window test below, so Shift keys meant for another window count too. The
    // message is not consumed here.
    if (lpMsg->wParam == VK_SHIFT && (lpMsg->message == WM_KEYDOWN || lpMsg->message == WM_KEYUP))
        g_shift_down = lpMsg->message == WM_KEYDOWN;
    // FALSE leaves the message to the caller. Past this point the result is TRUE and the message
    // has been handled or dispatched here, so the caller must not dispatch it again.
    if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd))
        return FALSE;

    HWND focus = lpMsg->hwnd;
    switch (lpMsg->message) {
    case WM_KEYDOWN: {
        UINT code = dlg_code(focus, lpMsg);
        if (code & DLGC_WANTMESSAGE)
            break;
        switch (lpMsg->wParam) {
        case VK_TAB:
            // This leaves only the inner switch; the key then reaches dispatch and goes to the
            // control.
            if (code & DLGC_WANTTAB)
                break;
            // With lParam 0, wParam is a direction: 1 for the previous tab stop, 0 for the next.
            SendMessage(hDlg, WM_NEXTDLGCTL, (g_shift_down || GetKeyState(VK_SHIFT) < 0) ? 1 : 0, 0);
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (code & DLGC_WANTARROWS)
                break;
            handle_arrow(hDlg, focus, lpMsg->wParam == VK_LEFT || lpMsg->wParam == VK_UP);
            return TRUE;
        case VK_ESCAPE:
        case VK_CANCEL:
            SendMessage(hDlg, WM_COMMAND, IDCANCEL, MAKELPARAM(GetDlgItem(hDlg, IDCANCEL), BN_CLICKED));
            return TRUE;
        case VK_RETURN:
            // ENTER goes by the real focus, which may differ from the window the message was
            // addressed to.
            handle_enter(hDlg, GetFocus());
            return TRUE;
        }
        break;
    }
    case WM_CHAR: {
        UINT code = dlg_code(focus, lpMsg);
        // An edit that wants characters keeps its typed letters; on a control that does not, a
        // plain letter works as a mnemonic.
        if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE))
            break;
        // TAB, ENTER and ESC were handled as keys.
        if (lpMsg->wParam == '\t' || lpMsg->wParam == '\r' || lpMsg->wParam == 0x1B)
            return TRUE;
        if (handle_mnemonic(hDlg, focus, static_cast<unsigned char>(lpMsg->wParam)))
            return TRUE;
        break;
    }
    // The control is not asked first, so Alt with a letter works from an edit too. An unmatched
    // letter is dispatched, which leaves it to the menu.
    case WM_SYSCHAR:
        if (handle_mnemonic(hDlg, focus, static_cast<unsigned char>(lpMsg->wParam)))
            return TRUE;
        break;
    }
    dispatch(lpMsg);
    return TRUE;
}
