// The kit's side that the platform itself talks to: the dialog manager and the controls
// tell it about dialogs, and the controls ask it whether to draw in 3-D.
#pragma once

#include <windows.h>

namespace win16::ctl3d {

// Gives the dialog the 3-D look when its task asked for automatic subclassing. The dialog
// manager calls it once the dialog window exists; the controls call it too, so a dialog
// made any other way is caught the first time one of its controls paints.
void dialog_seen(HWND dialog);
bool has_3d_look(HWND dialog);
// The brush the kit paints 3-D backgrounds with (COLOR_BTNFACE when last told).
HBRUSH face_brush();

}
