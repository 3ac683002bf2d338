// The hook through which a look kit (the 3-D kit) takes part in how controls draw: the
// controls tell it of every dialog they meet, and ask it whether their dialog has its look.
// Without a kit installed every dialog has the plain look.
#pragma once

#include <windows.h>

namespace win16::user::controls {

struct DialogLook {
    // Called with a dialog the first time one of its controls is created or paints, so a
    // kit that subclasses dialogs automatically catches them before they are shown.
    void (*dialog_seen)(HWND dialog) = nullptr;
    bool (*has_3d_look)(HWND dialog) = nullptr;
};

void set_dialog_look(DialogLook look);

}
