// Drawing a scroll bar: two arrow boxes, the shaft in COLOR_SCROLLBAR and a square thumb,
// all with the 3.1 button bevel; a pressed arrow loses its bevel.
#include "win16/user/controls/scrollbar.h"

#include <algorithm>

namespace win16::user::controls {

namespace {

// Rectangles are given along/across the bar and turned into x/y here.
RECT place(ScrollGeometry const& g, int from, int to)
{
    return g.vertical ? RECT { 0, from, g.breadth, to } : RECT { from, 0, to, g.breadth };
}

void button_box(HDC hdc, RECT r, bool pressed)
{
    frame_colour(hdc, r, GetSysColor(COLOR_WINDOWFRAME));
    RECT in { r.left + 1, r.top + 1, r.right - 1, r.bottom - 1 };
    fill_colour(hdc, in, GetSysColor(COLOR_BTNFACE));
    if (pressed)
        bevel(hdc, in, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE));
    else
        bevel(hdc, in, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

// A solid triangle pointing towards the start (up/left) or the end of the bar.
void arrow_glyph(HDC hdc, RECT r, bool vertical, bool towards_start, COLORREF colour, bool pressed)
{
    int cx = (r.left + r.right) / 2 + (pressed ? 1 : 0);
    int cy = (r.top + r.bottom) / 2 + (pressed ? 1 : 0);
    int half = std::max(1, std::min(r.right - r.left, r.bottom - r.top) / 4);
    for (int i = 0; i < half; ++i) {
        int step = towards_start ? i - half / 2 : half / 2 - i;
        if (vertical)
            hline(hdc, cx - i, cx + i + 1, cy + step, colour);
        else
            vline(hdc, cx + step, cy - i, cy + i + 1, colour);
    }
}

}

void paint_scrollbar(HWND hwnd, HDC hdc, ScrollGeometry const& g, ScrollPart pressed, bool disabled)
{
    (void)hwnd;
    COLORREF glyph = disabled ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_BTNTEXT);
    RECT shaft = place(g, g.arrow - 1, g.length - g.arrow + 1);
    fill_colour(hdc, shaft, GetSysColor(COLOR_SCROLLBAR));
    frame_colour(hdc, shaft, GetSysColor(COLOR_WINDOWFRAME));
    RECT up = place(g, 0, g.arrow);
    RECT down = place(g, g.length - g.arrow, g.length);
    button_box(hdc, up, pressed == ScrollPart::LineUp);
    button_box(hdc, down, pressed == ScrollPart::LineDown);
    arrow_glyph(hdc, up, g.vertical, true, glyph, pressed == ScrollPart::LineUp);
    arrow_glyph(hdc, down, g.vertical, false, glyph, pressed == ScrollPart::LineDown);
    if (g.thumb > 0 && !disabled)
        button_box(hdc, place(g, g.thumb_at, g.thumb_at + g.thumb), false);
}

}
