// Menus: a handle table of item lists. A window's menu bar is drawn in its non-client area
// and a click on a plain bar item sends WM_COMMAND with the item's id and lParam 0.
#pragma once

#include <windows.h>

#include <cstddef>

namespace win16::user {

// The bar item under x (window coordinates) of a bar `width` pixels wide; -1 for none.
int menu_bar_item_at(HMENU menu, HDC measuring_dc, int x);
// Draws a menu bar into `bar` (window coordinates) of a window DC.
void paint_menu_bar(HMENU menu, HDC hdc, RECT const& bar);
// The id of a bar item, or -1 when it is a popup or disabled.
int menu_bar_command(HMENU menu, int index);
size_t menu_count();

}
