// The list a drop-down combo box drops: a pop-up window that holds the mouse capture while
// open, marks the entry under the pointer and picks the entry a button is released on. A
// press anywhere outside it closes it without a choice.
#include "win16/user/controls/combobox.h"

#include <algorithm>

namespace win16::user::controls {

namespace {

HWND combo_of(HWND list) { return static_cast<HWND>(GetWindowWord(list, 0)); }

// The entry under a client point, or -1 when the point is outside the list.
int entry_at(HWND list, ComboState const& st, LPARAM lParam)
{
    RECT rc;
    GetClientRect(list, &rc);
    int x = static_cast<short>(LOWORD(lParam));
    int y = static_cast<short>(HIWORD(lParam));
    if (x < rc.left || x >= rc.right || y < rc.top || y >= rc.bottom)
        return -1;
    int i = st.top + y / std::max(1, st.item_height);
    return i < static_cast<int>(st.items.size()) ? i : -1;
}

bool inside(HWND list, LPARAM lParam)
{
    RECT rc;
    GetClientRect(list, &rc);
    int x = static_cast<short>(LOWORD(lParam));
    int y = static_cast<short>(HIWORD(lParam));
    return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
}

void mark(HWND list, ComboState& st, int i)
{
    if (i < 0 || i == st.hot)
        return;
    st.hot = i;
    InvalidateRect(list, nullptr, TRUE);
}

}

void paint_combo_list(HWND list, HDC hdc, HWND combo, ComboState const& st)
{
    RECT rc;
    GetClientRect(list, &rc);
    HBRUSH brush = ctl_color(combo, hdc, CTLCOLOR_LISTBOX);
    COLORREF text_colour = GetTextColor(hdc);
    FillRect(hdc, &rc, brush);
    HFONT old = select_font(hdc, st.font);
    int rows = std::max(1, (rc.bottom - rc.top) / std::max(1, st.item_height));
    for (int r = 0; r < rows; ++r) {
        int i = st.top + r;
        if (i >= static_cast<int>(st.items.size()))
            break;
        RECT item { rc.left, rc.top + r * st.item_height, rc.right, rc.top + (r + 1) * st.item_height };
        COLORREF colour = text_colour;
        if (i == st.hot) {
            fill_colour(hdc, item, GetSysColor(COLOR_HIGHLIGHT));
            colour = GetSysColor(COLOR_HIGHLIGHTTEXT);
        }
        COLORREF prev = SetTextColor(hdc, colour);
        draw_text(hdc, st.items[static_cast<size_t>(i)].text.c_str(), { item.left + 2, item.top, item.right, item.bottom },
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, false);
        SetTextColor(hdc, prev);
    }
    SelectObject(hdc, old);
}

LRESULT combo_list_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND combo = combo_of(hwnd);
    auto* st = combo_state(combo);
    if (!st || st->list != hwnd)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc)
            paint_combo_list(hwnd, hdc, combo, *st);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
        mark(hwnd, *st, entry_at(hwnd, *st, lParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!inside(hwnd, lParam)) {
            combo_close(combo, false);
            return 0;
        }
        mark(hwnd, *st, entry_at(hwnd, *st, lParam));
        return 0;
    case WM_LBUTTONUP: {
        // The release of the press that opened the list lands on the field: the list stays.
        int i = entry_at(hwnd, *st, lParam);
        if (i >= 0) {
            st->hot = i;
            combo_close(combo, true);
        }
        return 0;
    }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}
