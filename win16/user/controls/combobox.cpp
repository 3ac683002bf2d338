// The COMBOBOX class as a drop-down list (CBS_DROPDOWNLIST): a field that shows the
// selected entry and an arrow; the list drops on a press or Alt+Down/F4 and the arrows
// change the selection. The CB_ messages keep the entries; user changes notify the parent.
#include "win16/user/controls/combobox.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace win16::user::controls {

namespace {

// Runs a drop-down list control: combo_proc turns messages into changes of a per-window
// ComboState, which the field and the dropped list both paint from. While the list is open, keys
// and typing move only `hot`; combo_close() turns it into `selected` when the choice is accepted.
// WM_CREATE must measure the font before a list can open, because the row height divides the list
// height. Notifications to the parent run synchronously and may destroy the control, so state is
// looked up again after several of them.
StateTable<ComboState> g_combos;

int count(ComboState const& st) { return static_cast<int>(st.items.size()); }

// Stores the row height in the state as a side effect, and open_list() later divides by it, hence
// the minimum of 1. A font 16 pixels high gives rows of 16 and a field of 22.
int field_height(HWND hwnd, ComboState& st)
{
    HDC hdc = GetDC(hwnd);
    HFONT old = select_font(hdc, st.font);
    TEXTMETRIC tm {};
    GetTextMetrics(hdc, &tm);
    SelectObject(hdc, old);
    ReleaseDC(hwnd, hdc);
    st.item_height = std::max(1, tm.tmHeight);
    return st.item_height + 6;
}

void repaint(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

void paint_field(HWND hwnd, HDC hdc, ComboState const& st)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH brush = ctl_color(hwnd, hdc, CTLCOLOR_EDIT);
    COLORREF text_colour = GetTextColor(hdc);
    FillRect(hdc, &rc, brush);
    int inset = 1;
    if (three_d(hwnd)) {
        sunken_edge(hdc, rc);
        inset = 2;
    } else {
        frame_colour(hdc, rc, GetSysColor(COLOR_WINDOWFRAME));
    }
    // On a very narrow control the arrow button shrinks to the width left inside the border.
    int arrow = std::min<int>(GetSystemMetrics(SM_CXVSCROLL), rc.right - rc.left - 2 * inset);
    RECT button { rc.right - inset - arrow, rc.top + inset, rc.right - inset, rc.bottom - inset };
    frame_colour(hdc, { button.left - 1, button.top - 1, button.right, button.bottom }, GetSysColor(COLOR_WINDOWFRAME));
    fill_colour(hdc, button, GetSysColor(COLOR_BTNFACE));
    bool dropped = st.list != 0;
    if (dropped)
        bevel(hdc, button, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE));
    else
        bevel(hdc, button, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    COLORREF glyph = is_disabled(hwnd) ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_BTNTEXT);
    // The glyph shifts one pixel right and down while the list is open, so the button looks
    // pressed.
    int cx = (button.left + button.right) / 2 + (dropped ? 1 : 0);
    int cy = (button.top + button.bottom) / 2 + (dropped ? 1 : 0);
    // Four centred rows of 7, 5, 3 and 1 pixels form the downward triangle.
    for (int i = 0; i < 4; ++i)
        hline(hdc, cx - 3 + i, cx + 4 - i, cy - 2 + i, glyph);
    RECT text { rc.left + inset, rc.top + inset, button.left - 1, rc.bottom - inset };
    if (st.selected >= 0 && st.selected < count(st)) {
        HFONT old = select_font(hdc, st.font);
        RECT back { text.left + 1, text.top + 1, text.right - 1, text.bottom - 1 };
        COLORREF colour = text_colour;
        // With the list down, the highlight belongs to its marked entry, so the field drops its
        // own.
        if (st.focused && !dropped && !is_disabled(hwnd)) {
            fill_colour(hdc, back, GetSysColor(COLOR_HIGHLIGHT));
            colour = GetSysColor(COLOR_HIGHLIGHTTEXT);
        }
        COLORREF prev = SetTextColor(hdc, colour);
        draw_text(hdc, st.items[static_cast<size_t>(st.selected)].text.c_str(), { back.left + 1, back.top, back.right, back.bottom },
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, is_disabled(hwnd));
        SetTextColor(hdc, prev);
        SelectObject(hdc, old);
    }
}

// Scrolls by the least amount that brings `hot` into view. With 5 rows shown from top 0, marking
// entry 7 gives top 3, so entries 3 to 7 show. A `hot` of -1 leaves top at 0. The list must be
// open, since the row count is measured from its window.
void keep_visible(ComboState& st)
{
    int shown = combo_visible_items(st);
    if (st.hot < st.top)
        st.top = std::max(0, st.hot);
    else if (st.hot >= st.top + shown)
        st.top = st.hot - shown + 1;
}

void open_list(HWND hwnd, ComboState& st)
{
    if (st.list)
        return;
    // The parent may fill the list in answer to this, so entries are counted only afterwards. It
    // may also destroy the combo or open the list itself, which the fresh lookup catches.
    notify_parent(hwnd, CBN_DROPDOWN);
    auto* again = g_combos.find(hwnd);
    if (!again || again->list)
        return;
    RECT wr;
    GetWindowRect(hwnd, &wr);
    // With a list height of 82 and rows of 16, (82 - 2) / 16 allows 5 rows. Three entries then
    // give 3 rows and a height of 50, twelve give 5 rows and 82. An empty list still gets one row;
    // the extra 2 pixels are the border.
    int rows = std::clamp(count(*again), 1, std::max(1, (again->list_height - 2) / again->item_height));
    int height = rows * again->item_height + 2;
    HWND top = hwnd;
    // A pop-up is owned by a top-level window, so the walk climbs out of any nested child windows
    // first.
    while (GetParent(top) && (style_of(top) & WS_CHILD))
        top = GetParent(top);
    again->hot = again->selected;
    again->top = 0;
    HWND list = CreateWindow("ComboLBox", "", WS_POPUP | WS_BORDER, wr.left, wr.bottom, wr.right - wr.left, height,
        top, 0, static_cast<HINSTANCE>(GetWindowWord(hwnd, GWW_HINSTANCE)), nullptr);
    // Creating a window sends messages, so the state is looked up once more before it is written.
    again = g_combos.find(hwnd);
    if (!again || !list)
        return;
    // Must be set before keep_visible(), which would otherwise count 0 visible rows and scroll
    // past the marked entry. The list's window procedure also ignores its painting and mouse work
    // until this handle and the window word below are both in place, so showing the window comes
    // last.
    again->list = list;
    keep_visible(*again);
    SetWindowWord(list, 0, hwnd);
    // Shown without activation so that the focus stays on the combo: losing it would close the
    // list at once through WM_KILLFOCUS.
    SetWindowPos(list, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // With the capture, presses outside the list reach it too, which is how it learns to close.
    SetCapture(list);
    repaint(hwnd);
}

// The path for user choices. Out-of-range indexes are ignored, so callers may pass selected - 1 or
// selected + 1 unchecked, and choosing the current entry again sends no notification.
void select(HWND hwnd, ComboState& st, int index)
{
    if (index < 0 || index >= count(st) || index == st.selected)
        return;
    // Changed before the parent is told, so a CB_GETCURSEL sent from its handler returns the new
    // index.
    st.selected = index;
    repaint(hwnd);
    notify_parent(hwnd, CBN_SELCHANGE);
}

void key_down(HWND hwnd, ComboState& st, WPARAM vk, bool alt)
{
    bool toggle = vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP));
    if (toggle) {
        // Closing with the toggle key accepts the marked entry, unlike Escape or a press on the
        // field.
        if (st.list)
            combo_close(hwnd, true);
        else
            open_list(hwnd, st);
        return;
    }
    if (st.list) {
        switch (vk) {
        case VK_RETURN:
            combo_close(hwnd, true);
            return;
        case VK_ESCAPE:
            combo_close(hwnd, false);
            return;
        case VK_UP:
        case VK_LEFT:
            st.hot = std::max(0, st.hot - 1);
            break;
        case VK_DOWN:
        case VK_RIGHT:
            st.hot = std::min(count(st) - 1, st.hot + 1);
            break;
        default:
            return;
        }
        keep_visible(st);
        InvalidateRect(st.list, nullptr, TRUE);
        return;
    }
    switch (vk) {
    case VK_UP:
    case VK_LEFT:
        // With nothing selected, Up picks the first entry, as Down does by way of -1 + 1.
        select(hwnd, st, st.selected < 0 ? 0 : st.selected - 1);
        break;
    case VK_DOWN:
    case VK_RIGHT:
        select(hwnd, st, st.selected + 1);
        break;
    case VK_HOME:
        select(hwnd, st, 0);
        break;
    case VK_END:
        select(hwnd, st, count(st) - 1);
        break;
    }
}

// Searches without regard to case, starting just past `after` and wrapping round to end on `after`
// itself. With 3 entries and `after` 1 the order is 2, 0, 1; with -1 it is 0, 1, 2. With no
// entries the loop never runs, so the modulo cannot divide by zero.
int find_prefix(ComboState const& st, int after, LPCSTR prefix)
{
    if (!prefix)
        return CB_ERR;
    size_t n = std::strlen(prefix);
    int total = count(st);
    for (int k = 1; k <= total; ++k) {
        int i = ((after < 0 ? -1 : after) + k) % total;
        if (strncasecmp(st.items[static_cast<size_t>(i)].text.c_str(), prefix, n) == 0)
            return i;
    }
    return CB_ERR;
}

int insert_at(HWND hwnd, ComboState& st, int index, LPCSTR text, bool sorted_add)
{
    std::string s = text ? text : "";
    if (sorted_add && (style_of(hwnd) & CBS_SORT)) {
        index = 0;
        // Passing over equal strings places a new entry behind its equals: adding "Bob" to "Ann",
        // "bob", "Cid" gives index 2.
        while (index < count(st) && strcasecmp(st.items[static_cast<size_t>(index)].text.c_str(), s.c_str()) <= 0)
            ++index;
    }
    // An index of -1 means the end of the list.
    if (index < 0 || index > count(st))
        index = count(st);
    st.items.insert(st.items.begin() + index, ComboItem { s, 0 });
    // Entries at or after the insertion point move down one, and the selection follows its entry.
    // No selection, -1, stays as it is.
    if (st.selected >= index)
        ++st.selected;
    if (st.list)
        InvalidateRect(st.list, nullptr, TRUE);
    return index;
}

}

ComboState* combo_state(HWND combo) { return g_combos.find(combo); }

int combo_visible_items(ComboState const& st)
{
    if (!st.list)
        return 0;
    RECT rc;
    GetClientRect(st.list, &rc);
    return std::max(1, (rc.bottom - rc.top) / std::max(1, st.item_height));
}

bool combo_entry_point(HWND combo, int index, POINT& out)
{
    auto* st = g_combos.find(combo);
    if (!st || !st->list || index < 0 || index >= count(*st))
        return false;
    // An entry below the fold is scrolled into view first, as the user would scroll the list.
    int shown = combo_visible_items(*st);
    if (index < st->top || index >= st->top + shown) {
        // Puts the entry on the bottom row where possible. With 20 entries and 5 rows, entry 12
        // gives top 8, while entry 2 gives -2, clamped to 0.
        st->top = std::clamp(index - shown + 1, 0, std::max(0, count(*st) - shown));
        InvalidateRect(st->list, nullptr, TRUE);
    }
    RECT rc;
    GetClientRect(st->list, &rc);
    // Continuing that case with rows of 16, entry 12 lies at (12 - 8) * 16 + 8 = 72 in client
    // coordinates.
    out = { (rc.left + rc.right) / 2, (index - st->top) * st->item_height + st->item_height / 2 };
    ClientToScreen(st->list, &out);
    return true;
}

void combo_close(HWND combo, bool accept)
{
    auto* st = g_combos.find(combo);
    if (!st || !st->list)
        return;
    HWND list = st->list;
    // Cleared before the capture is released and the window destroyed. Messages these calls send
    // then find no open list, so the close cannot run twice.
    st->list = 0;
    if (GetCapture() == list)
        ReleaseCapture();
    DestroyWindow(list);
    repaint(combo);
    // The parent hears of a changed selection first, then of the accepted or cancelled end, then
    // of the close. A `hot` of -1 is refused by select() and changes nothing.
    if (auto* again = g_combos.find(combo); again && accept)
        select(combo, *again, again->hot);
    notify_parent(combo, accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
    notify_parent(combo, CBN_CLOSEUP);
}

LRESULT combo_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        // State has to exist before later messages arrive; those that find none go to
        // DefWindowProc.
        g_combos.create(hwnd);
        control_created(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    auto* st = g_combos.find(hwnd);
    if (!st)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE: {
        // The height given covers the field and the dropped list; the window keeps the field.
        RECT wr;
        GetWindowRect(hwnd, &wr);
        int field = field_height(hwnd, *st);
        // A template height of 100 with a field of 22 leaves 78 for the list.
        st->list_height = std::max(0, static_cast<int>(wr.bottom - wr.top) - field);
        SetWindowPos(hwnd, 0, 0, 0, wr.right - wr.left, field, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_NCDESTROY:
        // The list is owned by the top-level window, not by the combo, so it would outlive the
        // combo if not destroyed here. `st` must not be used after drop().
        if (st->list)
            DestroyWindow(st->list);
        g_combos.drop(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc)
            paint_field(hwnd, hdc, *st);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Painting fills the whole client area, so a separate erase would only add flicker.
        return 1;
    case WM_GETDLGCODE:
        // While the list is down, Enter and Escape belong to it rather than to the dialog.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (st->list ? DLGC_WANTMESSAGE : 0);
    case WM_SETFONT:
        st->font = static_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            repaint(hwnd);
        return 0;
    case WM_GETFONT:
        return st->font;
    case WM_ENABLE:
        repaint(hwnd);
        return 0;
    case WM_SETFOCUS:
        st->focused = true;
        repaint(hwnd);
        notify_parent(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        st->focused = false;
        if (st->list)
            combo_close(hwnd, false);
        repaint(hwnd);
        notify_parent(hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (is_disabled(hwnd))
            return 0;
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        // Moving the focus runs handlers in both windows and the parent, so the earlier state
        // pointer may be stale.
        if (auto* again = g_combos.find(hwnd)) {
            if (again->list)
                combo_close(hwnd, false);
            else
                open_list(hwnd, *again);
        }
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (is_disabled(hwnd))
            return 0;
        // Other Alt combinations, Alt+F4 among them, keep their system meaning.
        if (msg == WM_SYSKEYDOWN && wParam != VK_DOWN && wParam != VK_UP)
            return DefWindowProc(hwnd, msg, wParam, lParam);
        key_down(hwnd, *st, wParam, msg == WM_SYSKEYDOWN);
        return 0;
    case WM_CHAR: {
        if (is_disabled(hwnd) || wParam < 0x20)
            return 0;
        char prefix[2] = { static_cast<char>(wParam), 0 };
        // Searching from just past the current entry makes repeated presses of one letter step
        // through the entries that start with it.
        int i = find_prefix(*st, st->list ? st->hot : st->selected, prefix);
        if (i == CB_ERR)
            return 0;
        if (st->list) {
            st->hot = i;
            keep_visible(*st);
            InvalidateRect(st->list, nullptr, TRUE);
        } else {
            select(hwnd, *st, i);
        }
        return 0;
    }
    case WM_GETTEXT: {
        auto* buf = reinterpret_cast<LPSTR>(lParam);
        if (!buf || wParam == 0)
            return 0;
        buf[0] = 0;
        if (st->selected < 0)
            return 0;
        lstrcpyn(buf, st->items[static_cast<size_t>(st->selected)].text.c_str(), wParam);
        return lstrlen(buf);
    }
    case WM_GETTEXTLENGTH:
        return st->selected < 0 ? 0 : static_cast<LRESULT>(st->items[static_cast<size_t>(st->selected)].text.size());
    case CB_ADDSTRING:
        return insert_at(hwnd, *st, -1, reinterpret_cast<LPCSTR>(lParam), true);
    case CB_INSERTSTRING: {
        // The cast to short turns a word of 0xFFFF into -1, which insert_at() takes as an append.
        int index = static_cast<short>(wParam);
        if (index > count(*st))
            return CB_ERR;
        return insert_at(hwnd, *st, index, reinterpret_cast<LPCSTR>(lParam), false);
    }
    case CB_DELETESTRING: {
        int index = static_cast<short>(wParam);
        if (index < 0 || index >= count(*st))
            return CB_ERR;
        st->items.erase(st->items.begin() + index);
        // Deleting entry 1 while 3 is selected leaves 2, the same text; deleting the selected
        // entry itself clears the selection.
        if (st->selected == index)
            st->selected = -1;
        else if (st->selected > index)
            --st->selected;
        st->hot = std::min(st->hot, count(*st) - 1);
        repaint(hwnd);
        if (st->list)
            InvalidateRect(st->list, nullptr, TRUE);
        return count(*st);
    }
    case CB_RESETCONTENT:
        st->items.clear();
        st->selected = st->hot = -1;
        st->top = 0;
        repaint(hwnd);
        if (st->list)
            InvalidateRect(st->list, nullptr, TRUE);
        return CB_OKAY;
    case CB_GETCOUNT:
        return count(*st);
    case CB_GETCURSEL:
        return st->selected;
    case CB_SETCURSEL: {
        int index = static_cast<short>(wParam);
        bool valid = index >= 0 && index < count(*st);
        // Any invalid index, -1 included, clears the selection and returns CB_ERR. No
        // CBN_SELCHANGE goes out, since the change comes from the program and not the user.
        st->selected = valid ? index : -1;
        st->hot = st->selected;
        repaint(hwnd);
        if (st->list)
            InvalidateRect(st->list, nullptr, TRUE);
        return valid ? index : CB_ERR;
    }
    case CB_GETLBTEXT: {
        int index = static_cast<short>(wParam);
        auto* buf = reinterpret_cast<LPSTR>(lParam);
        if (index < 0 || index >= count(*st) || !buf)
            return CB_ERR;
        auto const& s = st->items[static_cast<size_t>(index)].text;
        // The message carries no buffer size, so the caller must provide room for the text and its
        // terminator; CB_GETLBTEXTLEN counts the text alone.
        s.copy(buf, s.size());
        buf[s.size()] = 0;
        return static_cast<LRESULT>(s.size());
    }
    case CB_GETLBTEXTLEN: {
        int index = static_cast<short>(wParam);
        if (index < 0 || index >= count(*st))
            return CB_ERR;
        return static_cast<LRESULT>(st->items[static_cast<size_t>(index)].text.size());
    }
    case CB_FINDSTRING:
        return find_prefix(*st, static_cast<short>(wParam), reinterpret_cast<LPCSTR>(lParam));
    case CB_SELECTSTRING: {
        int i = find_prefix(*st, static_cast<short>(wParam), reinterpret_cast<LPCSTR>(lParam));
        if (i != CB_ERR) {
            // Set directly rather than through select(), which would notify the parent.
            st->selected = st->hot = i;
            repaint(hwnd);
        }
        return i;
    }
    case CB_GETITEMDATA: {
        int index = static_cast<short>(wParam);
        if (index < 0 || index >= count(*st))
            return CB_ERR;
        return static_cast<LRESULT>(st->items[static_cast<size_t>(index)].data);
    }
    case CB_SETITEMDATA: {
        int index = static_cast<short>(wParam);
        if (index < 0 || index >= count(*st))
            return CB_ERR;
        st->items[static_cast<size_t>(index)].data = static_cast<DWORD>(lParam);
        return CB_OKAY;
    }
    case CB_SHOWDROPDOWN:
        if (wParam)
            open_list(hwnd, *st);
        else
            combo_close(hwnd, false);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return st->list ? TRUE : FALSE;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}
