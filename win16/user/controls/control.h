// What the standard controls share: per-window state owned by the window, notifying the
// parent in the Win16 packing, asking the parent for colours, and the drawing primitives.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <vector>

namespace win16::user {

ATOM register_system_class(WNDCLASS const& wc);

// Registers BUTTON, STATIC, EDIT, COMBOBOX, SCROLLBAR and the combo box's list window as
// system classes; a session calls it once at start. Calling it again changes nothing.
void register_system_controls();

}

namespace win16::user::controls {

// A control's state lives from WM_NCCREATE to WM_NCDESTROY. A new window that reuses a
// handle always starts with fresh state.
template<typename T>
class StateTable {
public:
    T& create(HWND hwnd)
    {
        auto& slot = m_states[hwnd];
        slot = std::make_unique<T>();
        return *slot;
    }
    T* find(HWND hwnd)
    {
        auto it = m_states.find(hwnd);
        return it == m_states.end() ? nullptr : it->second.get();
    }
    void drop(HWND hwnd) { m_states.erase(hwnd); }

private:
    std::map<HWND, std::unique_ptr<T>> m_states;
};

DWORD style_of(HWND hwnd);
bool is_disabled(HWND hwnd);

// WM_COMMAND to the parent: wParam = id, lParam = MAKELONG(hwnd, code).
void notify_parent(HWND hwnd, WORD code);

// Sends WM_CTLCOLOR to the parent (or to the window itself when it has none) and returns
// the brush to fill the background with; the DC gets the colours the parent set.
HBRUSH ctl_color(HWND hwnd, HDC hdc, int type);


// Drawing. Rectangles are in the DC's coordinates; right and bottom are excluded.
void fill_colour(HDC hdc, RECT const& r, COLORREF colour);
void frame_colour(HDC hdc, RECT const& r, COLORREF colour);
void hline(HDC hdc, int x0, int x1, int y, COLORREF colour);
void vline(HDC hdc, int x, int y0, int y1, COLORREF colour);
// Top and left lines in `tl`, bottom and right lines in `br`, one pixel inside r.
void bevel(HDC hdc, RECT const& r, COLORREF tl, COLORREF br);
// The sunken two-pixel border of 3-D edits, lists and combo boxes.
void sunken_edge(HDC hdc, RECT const& r);
HFONT select_font(HDC hdc, HFONT font);
// Text in the DC's text colour, or in COLOR_GRAYTEXT when disabled; transparent background.
int draw_text(HDC hdc, LPCSTR text, RECT rc, UINT format, bool disabled);

// The class procedures.
LRESULT static_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT button_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT edit_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT combo_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT combo_list_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT scrollbar_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Every control calls this as it is created, so that the 3-D kit sees a new dialog before
// the dialog is first shown.
void control_created(HWND hwnd);

// True when the control sits in a dialog that has the 3-D look.
bool three_d(HWND hwnd);

}
