// The BUTTON class's behaviour: pressing with the mouse (capture, pressed look while the
// pointer stays inside, BN_CLICKED on release inside) and the space bar, check states,
// automatic check boxes and radio buttons, and the focus rule of radio buttons.
#include "win16/user/controls/button.h"
#include "win16/user/window.h"

#include <algorithm>

namespace win16::user::controls {

namespace {

// Turns mouse, keyboard, focus and BM_ messages into changes of one ButtonState per window, shows
// them on screen, and reports clicks to the parent. button_proc creates the state at WM_NCCREATE
// and drops it at WM_NCDESTROY; a message that finds no state goes to DefWindowProc. A press runs
// from mouse or space down to release: set_pushed keeps the look, end_tracking clears the press,
// and click then changes the check and notifies. Calls that can run other windows' code are
// followed by a fresh lookup in g_buttons before the press goes on.
StateTable<ButtonState> g_buttons;

bool is_radio(UINT type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

bool has_check(UINT type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE
        || is_radio(type);
}

// Draws at once through its own DC instead of waiting for WM_PAINT, so a press shows without a
// trip through the message queue. A hidden button is skipped.
void repaint(HWND hwnd, ButtonState const& st, UINT action)
{
    if (!IsWindowVisible(hwnd))
        return;
    HDC hdc = GetDC(hwnd);
    if (!hdc)
        return;
    paint_button(hwnd, hdc, st, action);
    ReleaseDC(hwnd, hdc);
}

// An unchanged value returns early, so setting the same check again costs no repaint.
void set_check(HWND hwnd, ButtonState& st, WORD value)
{
    if (st.check == value)
        return;
    st.check = value;
    repaint(hwnd, st, ODA_DRAWENTIRE);
}

// The automatic radio buttons of the group around hwnd: from the WS_GROUP control at or
// before it up to the control before the next WS_GROUP one, in creation order.
void uncheck_group_others(HWND hwnd)
{
    auto order = children_in_order(GetParent(hwnd));
    size_t at = 0;
    while (at < order.size() && order[at] != hwnd)
        ++at;
    if (at == order.size())
        return;
    // Walks back to the group's start, or to the first child if none is marked. With children
    // A(group) B C D(group) and hwnd = C, first goes from 2 to 0 and the loop below stops at D.
    size_t first = at;
    while (first > 0 && !(style_of(order[first]) & WS_GROUP))
        --first;
    for (size_t i = first; i < order.size(); ++i) {
        if (i > first && (style_of(order[i]) & WS_GROUP))
            break;
        if (order[i] == hwnd || button_type(style_of(order[i])) != BS_AUTORADIOBUTTON)
            continue;
        // Low style bits mean something else in other classes, so a sibling counts as a button
        // only if it has state here.
        if (auto* other = g_buttons.find(order[i]))
            set_check(order[i], *other, BST_UNCHECKED);
    }
}

// The check changes before the parent is told, so a BN_CLICKED handler that asks for BM_GETCHECK
// reads the new value. Types without a case only notify.
void click(HWND hwnd, ButtonState& st)
{
    switch (button_type(style_of(hwnd))) {
    case BS_AUTOCHECKBOX:
        set_check(hwnd, st, st.check ? BST_UNCHECKED : BST_CHECKED);
        break;
    case BS_AUTO3STATE:
        // Cycles 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
        set_check(hwnd, st, static_cast<WORD>((st.check + 1) % 3));
        break;
    case BS_AUTORADIOBUTTON:
        set_check(hwnd, st, BST_CHECKED);
        uncheck_group_others(hwnd);
        break;
    }
    notify_parent(hwnd, BN_CLICKED);
}

void set_pushed(HWND hwnd, ButtonState& st, bool pushed)
{
    if (st.pushed == pushed)
        return;
    st.pushed = pushed;
    repaint(hwnd, st, ODA_SELECT);
}

bool inside(HWND hwnd, LPARAM lParam)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Coordinates are signed: with the capture held the pointer can be left of or above the
    // button, where 0xFFFF means -1.
    int x = static_cast<short>(LOWORD(lParam));
    int y = static_cast<short>(HIWORD(lParam));
    return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
}

void end_tracking(HWND hwnd, ButtonState& st)
{
    // A space bar press takes no capture, and another window may have taken it since, so it is
    // released only while this button still holds it.
    if (st.tracking && GetCapture() == hwnd)
        ReleaseCapture();
    st.tracking = false;
    st.space_down = false;
    set_pushed(hwnd, st, false);
}

}

LRESULT button_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        g_buttons.create(hwnd);
        control_created(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    auto* st = g_buttons.find(hwnd);
    if (!st)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    UINT type = button_type(style_of(hwnd));
    switch (msg) {
    case WM_NCDESTROY:
        g_buttons.drop(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc)
            paint_button(hwnd, hdc, *st, ODA_DRAWENTIRE);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Every paint covers the whole button; owner-drawn ones must not be erased at all.
        return 1;
    case WM_GETDLGCODE:
        if (type == BS_PUSHBUTTON)
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (type == BS_DEFPUSHBUTTON)
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (is_radio(type))
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        return DLGC_BUTTON;
    case WM_NCHITTEST:
        // Lets the mouse reach the controls that lie beneath the group box.
        if (type == BS_GROUPBOX)
            return HTTRANSPARENT;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDBLCLK:
        if (is_disabled(hwnd))
            return 0;
        // These types report the second press as a double click; the others treat it as a new
        // press, so quick clicks on a check box each toggle it.
        if (type == BS_RADIOBUTTON || type == BS_USERBUTTON || type == BS_OWNERDRAW) {
            notify_parent(hwnd, BN_DOUBLECLICKED);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (type == BS_GROUPBOX || is_disabled(hwnd))
            return 0;
        // The capture comes first, so the focus rule of radio buttons sees a mouse press.
        SetCapture(hwnd);
        st->tracking = true;
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        // SetFocus sends messages before it returns, and their handlers may destroy the button or
        // end the press, so st is not relied on here.
        if (auto* again = g_buttons.find(hwnd); again && again->tracking)
            set_pushed(hwnd, *again, true);
        return 0;
    case WM_MOUSEMOVE:
        // Dragging out lifts the button and dragging back presses it again; tracking itself lasts
        // until release or loss of focus.
        if (st->tracking)
            set_pushed(hwnd, *st, inside(hwnd, lParam));
        return 0;
    case WM_LBUTTONUP: {
        if (!st->tracking)
            return 0;
        bool hit = inside(hwnd, lParam);
        end_tracking(hwnd, *st);
        if (hit) {
            if (auto* again = g_buttons.find(hwnd))
                click(hwnd, *again);
        }
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && type != BS_GROUPBOX && !is_disabled(hwnd)) {
            st->space_down = true;
            set_pushed(hwnd, *st, true);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && st->space_down) {
            // Read before end_tracking clears it: a button no longer pushed when the space bar
            // comes up gives no click.
            bool was_pushed = st->pushed;
            end_tracking(hwnd, *st);
            if (was_pushed) {
                if (auto* again = g_buttons.find(hwnd))
                    click(hwnd, *again);
            }
        }
        return 0;
    case WM_SETFOCUS:
        st->focused = true;
        repaint(hwnd, *st, ODA_FOCUS);
        // A radio button reached by the keyboard while unchecked acts as if clicked.
        if (is_radio(type) && !st->check && GetCapture() != hwnd) {
            // Only the automatic type checks itself; a plain radio button just notifies and leaves
            // the check to its parent.
            if (type == BS_AUTORADIOBUTTON) {
                set_check(hwnd, *st, BST_CHECKED);
                uncheck_group_others(hwnd);
            }
            notify_parent(hwnd, BN_CLICKED);
        }
        return 0;
    case WM_KILLFOCUS:
        st->focused = false;
        // Losing the focus cancels a press without a click, since the later release finds neither
        // tracking nor space_down set.
        end_tracking(hwnd, *st);
        repaint(hwnd, *st, ODA_FOCUS);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_SETFONT:
        st->font = static_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return st->font;
    case BM_GETCHECK:
        return has_check(type) ? st->check : 0;
    case BM_SETCHECK: {
        if (!has_check(type))
            return 0;
        // Larger values are cut to the type's highest state: 2 becomes 1 on a two-state box but
        // stays 2 on a three-state one.
        WORD max = (type == BS_3STATE || type == BS_AUTO3STATE) ? BST_INDETERMINATE : BST_CHECKED;
        set_check(hwnd, *st, std::min<WORD>(wParam, max));
        return 0;
    }
    case BM_GETSTATE:
        return st->check | (st->pushed ? BST_PUSHED : 0) | (st->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        set_pushed(hwnd, *st, wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        // Replaces the type in the low four bits and keeps the rest, such as WS_GROUP and
        // BS_LEFTTEXT.
        DWORD style = (style_of(hwnd) & ~0x0FUL) | (wParam & 0x0F);
        SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style));
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}
