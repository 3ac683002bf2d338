// Menus: a handle table of item lists. A window's menu bar is drawn in its non-client area;
// the tracking loop drops pop-ups down from it, from the system-menu box or anywhere
// (TrackPopupMenu), and posts the chosen item's command.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace win16::user {

struct MenuItem {
    UINT flags = 0;
    UINT id = 0;
    std::string text;
    HMENU popup = 0;

    bool is_separator() const { return (flags & MF_SEPARATOR) != 0; }
    bool can_choose() const { return !(flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)); }
};

struct Menu {
    std::vector<MenuItem> items;
};

Menu* find_menu(HMENU menu);

// An item's text as shown ('&' marks the mnemonic, "&&" is one '&'), cut at the tab that
// starts its accelerator text.
std::string menu_label(std::string const& text);
// The text after the tab, or "".
std::string menu_accelerator(std::string const& text);
// The mnemonic character, lower-cased, or 0.
char menu_mnemonic(std::string const& text);

// Bar geometry in the coordinates of `bar` (window coordinates of a window DC).
RECT menu_bar_item_rect(HMENU menu, HDC measuring_dc, RECT const& bar, int index);
int menu_bar_item_at(HMENU menu, HDC measuring_dc, RECT const& bar, POINT pt);
// Draws a menu bar into `bar`; item `hilite` (or none, -1) in the highlight colours.
void paint_menu_bar(HMENU menu, HDC hdc, RECT const& bar, int hilite = -1);
// The id of a bar item, or -1 when it is a popup or disabled.
int menu_bar_command(HMENU menu, int index);
size_t menu_count();

// The non-client places menus drop from, in window coordinates; false when the window has
// no menu bar or no system-menu box.
bool menu_bar_rect_of(HWND hwnd, RECT& bar);
bool system_box_rect_of(HWND hwnd, RECT& box);
// Redraws the frame's menu bar with one item highlighted (-1: none) and the system-menu
// box highlighted or not.
void paint_menu_bar_of(HWND hwnd, int hilite, bool system_box_hilite);

// The window's system menu, made on first use for a window with WS_SYSMENU; 0 otherwise.
HMENU system_menu_of(HWND hwnd);
// Brings the system menu's items in line with the window's state (Restore only for an icon).
void update_system_menu(HWND hwnd);

// Menu mode from a button press on the bar or the system-menu box (screen point), and from
// the keyboard (SC_KEYMENU: 0 for Alt or F10 alone, ' ' for the system menu, else a
// mnemonic).
void track_menu_from_mouse(HWND hwnd, int hit, POINT screen_pt);
void track_menu_from_key(HWND hwnd, char ch);

}
