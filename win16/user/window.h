// USER's window and class records and the window tree. Top-level windows are the desktop's
// children; every list of children is kept in Z order, topmost first.
#pragma once

#include "win16/kernel/task.h"
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace win16::user {

struct WindowClass {
    std::string name;
    // Class atoms live in USER's own table, as in Windows 3.1, not in the global one.
    ATOM atom = 0;
    WNDCLASS wc {};
    HINSTANCE instance = 0;
    // A module's classes go with its last instance; the system's own never go.
    bool system = false;
    std::vector<unsigned char> extra;
};

struct Window {
    HWND handle = 0;
    WindowClass* cls = nullptr;
    kernel::Task* task = nullptr;
    HINSTANCE instance = 0;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD ex_style = 0;
    Window* parent = nullptr; // null for the desktop; the desktop for top-level windows
    Window* owner = nullptr;
    std::vector<Window*> children; // Z order, topmost first
    RECT rect {}; // window rectangle in the parent's client coordinates
    std::string text;
    WORD id = 0; // a child's control id (the hMenu of CreateWindow)
    HMENU menu = 0;
    HMENU system_menu = 0; // made on first use
    std::vector<unsigned char> extra;
    // The update region as a list of client rectangles; empty means valid.
    std::vector<RECT> update;
    bool erase_pending = false;
    bool nc_paint_pending = false;
    // On the list of windows that may need painting (see note_paint_pending).
    bool paint_listed = false;
    bool in_paint = false;
    bool destroying = false;
    bool created = false; // WM_NCCREATE and WM_CREATE went through
    bool minimized = false;
    RECT restore_rect {};
    // A maximised window fills its parent's client area with its frame outside it, and
    // remembers where it stood before; an icon made of it restores to the maximised state.
    bool maximized = false;
    RECT normal_rect {};
};

Window* find_window(HWND hwnd);
Window* desktop();
// Top-level windows in Z order (the desktop's children).
std::vector<Window*> const& top_level();
// A window's update region or frame just became due for painting; it is looked at when a
// task's pending paint is asked for. A window being freed is taken off.
void note_paint_pending(Window* w);
void forget_paint_pending(Window* w);
// The children of a window in creation order, which is a dialog's tab order; empty for a
// window that does not exist.
std::vector<HWND> children_in_order(HWND parent);

// The frame thickness a style gives, and the rectangles derived from the window rect.
int frame_width(DWORD style, DWORD ex_style);
RECT client_rect_in_window(Window const& w); // client area relative to the window's top-left
POINT client_origin_on_screen(Window const& w);
RECT window_rect_on_screen(Window const& w);
RECT client_rect_on_screen(Window const& w);
bool is_visible(Window const& w); // it and all its ancestors have WS_VISIBLE

// Calls the window procedure with the window's instance data in place.
LRESULT call_window_proc(Window* w, UINT msg, WPARAM wParam, LPARAM lParam);

// Windows, classes and state of a task that has ended.
void destroy_windows_of(kernel::Task& task, bool killed);
size_t window_count();

// Rectangle helpers shared by the window code.
RECT intersect_rect(RECT const& a, RECT const& b);
bool empty_rect(RECT const& r);
RECT offset_rect(RECT r, int dx, int dy);
// a minus b, as up to four rectangles appended to out.
void subtract_rect(RECT const& a, RECT const& b, std::vector<RECT>& out);

// Marks part of a window (client coordinates; null for all of it) as needing paint.
void invalidate(Window* w, RECT const* client, bool erase);
// Repaints whatever lies under a screen rectangle that a window left or uncovered.
void expose_screen_rect(RECT const& screen, Window const* except);

// The screen's visible part of a window (screen coordinates), for painting. `origin`, if
// given, gets the top-left on screen of the area asked for, seen or not.
std::vector<RECT> visible_rects(Window const& w, bool client_only, POINT* origin = nullptr);

// DCs handed out by GetDC, GetWindowDC and BeginPaint and not yet released.
size_t open_dc_count();

// Activation and focus bookkeeping when windows go away or hide.
void forget_window_state(Window* w);

}
