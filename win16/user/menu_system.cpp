// The system menu of a window with WS_SYSMENU: one menu per window, its items as the
// window's styles allow, kept in line with the window's state each time it drops down.
#include "win16/user/menu.h"
#include "win16/user/window.h"

namespace win16::user {

namespace {

HMENU build_system_menu(DWORD style)
{
    HMENU h = CreatePopupMenu();
    bool sizes = (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
    if (sizes)
        AppendMenu(h, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(h, MF_STRING, SC_MOVE, "&Move");
    if (style & WS_THICKFRAME)
        AppendMenu(h, MF_STRING, SC_SIZE, "&Size");
    if (style & WS_MINIMIZEBOX)
        AppendMenu(h, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    if (style & WS_MAXIMIZEBOX)
        AppendMenu(h, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(h, MF_SEPARATOR, 0, nullptr);
    AppendMenu(h, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    return h;
}

}

HMENU system_menu_of(HWND hwnd)
{
    auto* w = find_window(hwnd);
    if (!w || !(w->style & WS_SYSMENU))
        return 0;
    if (!w->system_menu || !find_menu(w->system_menu))
        w->system_menu = build_system_menu(w->style);
    return w->system_menu;
}

void update_system_menu(HWND hwnd)
{
    auto* w = find_window(hwnd);
    HMENU h = system_menu_of(hwnd);
    if (!w || !h)
        return;
    bool icon = w->minimized;
    bool zoomed = w->maximized && !icon;
    EnableMenuItem(h, SC_RESTORE, icon || zoomed ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(h, SC_MINIMIZE, icon ? MF_GRAYED : MF_ENABLED);
    EnableMenuItem(h, SC_MAXIMIZE, zoomed ? MF_GRAYED : MF_ENABLED);
    // A maximised window neither moves nor sizes.
    EnableMenuItem(h, SC_MOVE, zoomed ? MF_GRAYED : MF_ENABLED);
    // FIXME: there is no sizing loop; Size stays grayed.
    EnableMenuItem(h, SC_SIZE, MF_GRAYED);
}

}

using namespace win16::user;

// fRevert TRUE throws away the window's own copy (the next use builds the standard one
// again) and returns 0.
HMENU GetSystemMenu(HWND hWnd, BOOL fRevert)
{
    auto* w = find_window(hWnd);
    if (!w)
        return 0;
    if (fRevert) {
        if (w->system_menu)
            DestroyMenu(w->system_menu);
        w->system_menu = 0;
        return 0;
    }
    return system_menu_of(hWnd);
}
