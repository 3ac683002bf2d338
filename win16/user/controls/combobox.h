// The drop-down list combo box's state, shared by the COMBOBOX class and the list window it
// drops (class "ComboLBox").
#pragma once

#include "win16/user/controls/control.h"

#include <string>
#include <vector>

namespace win16::user::controls {

struct ComboItem {
    std::string text;
    DWORD data = 0;
};

struct ComboState {
    std::vector<ComboItem> items;
    int selected = -1;
    int hot = -1; // the entry marked in the dropped list
    HWND list = 0; // the dropped list window while it is open
    HFONT font = 0;
    bool focused = false;
    int item_height = 0;
    int list_height = 0; // the height the template gave beyond the field
    int top = 0; // first entry shown in the dropped list
};

ComboState* combo_state(HWND combo);
// Closes the dropped list; with `accept` the marked entry becomes the selection.
void combo_close(HWND combo, bool accept);
// The screen point at the middle of entry `index` in the dropped list, scrolling the list
// first when the entry is out of view; false when the list is closed or there is no such
// entry. Scripts click there to pick an entry with the mouse.
// FIXME: the dropped list has no scroll bar of its own; only the keyboard and this scroll it.
bool combo_entry_point(HWND combo, int index, POINT& out);
int combo_visible_items(ComboState const& st);

void paint_combo_list(HWND list, HDC hdc, HWND combo, ComboState const& st);

}
