// The BUTTON class's state, shared by its behaviour (button.cpp) and its paint table
// (button_paint.cpp).
#pragma once

#include "win16/user/controls/control.h"

namespace win16::user::controls {

struct ButtonState {
    HFONT font = 0;
    WORD check = 0; // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE
    bool pushed = false;
    bool focused = false;
    bool tracking = false; // the mouse button went down on it and it holds the capture
    bool space_down = false;
};

inline UINT button_type(DWORD style) { return style & 0x0F; }

// Draws the whole button as its type looks; owner-drawn buttons ask their parent instead,
// with `action` as the DRAWITEMSTRUCT's itemAction.
void paint_button(HWND hwnd, HDC hdc, ButtonState const& st, UINT action);

}
