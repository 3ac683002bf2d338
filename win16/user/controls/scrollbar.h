// Scroll bar state and geometry, shared by the SCROLLBAR class, its paint routine and the
// SetScrollPos family.
#pragma once

#include "win16/user/controls/control.h"

namespace win16::user::controls {

enum class ScrollPart {
    None,
    LineUp,
    PageUp,
    Thumb,
    PageDown,
    LineDown,
};

struct ScrollRange {
    int min = 0;
    int max = 100;
    int pos = 0;
};

struct ScrollGeometry {
    bool vertical = false;
    int length = 0; // along the bar
    int breadth = 0; // across it
    int arrow = 0; // length of each arrow box
    int thumb = 0; // length of the thumb; 0 when there is no room for one
    int thumb_at = 0; // where the thumb starts
};

ScrollGeometry scroll_geometry(RECT const& client, bool vertical, ScrollRange const& range, int pos);
// The position a thumb starting at `thumb_at` stands for.
int scroll_pos_at(ScrollGeometry const& g, ScrollRange const& range, int thumb_at);
ScrollPart scroll_hit(ScrollGeometry const& g, int along);

// The range of a SCROLLBAR control, or null when hwnd is not one.
ScrollRange* scrollbar_range(HWND hwnd);
void scrollbar_redraw(HWND hwnd);
void paint_scrollbar(HWND hwnd, HDC hdc, ScrollGeometry const& g, ScrollPart pressed, bool disabled);

}
