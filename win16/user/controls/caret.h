// The system caret's state, for the controls that draw it.
#pragma once

#include <windows.h>

namespace win16::user::controls {

struct CaretState {
    HWND owner = 0;
    int width = 0;
    int height = 0;
    POINT pos {};
    int hide_count = 1; // a new caret starts hidden
};

CaretState const& caret();
// Inverts the caret's cells on hdc when it belongs to hwnd and is shown.
void draw_caret(HWND hwnd, HDC hdc);

}
