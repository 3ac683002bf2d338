// The dialog manager's record of each dialog window: its procedure, font and base units,
// the default push button, the saved focus and the modal end state.
#pragma once

#include "win16/resource/templates.h"
#include <windows.h>

#include <vector>

namespace win16::user {

struct Window;

struct Dialog {
    HWND hwnd = 0;
    Window const* window = nullptr; // tells a reused handle from the dialog's own
    DLGPROC proc = nullptr;
    HINSTANCE instance = 0;
    HFONT font = 0; // the template's DS_SETFONT font, deleted with the dialog
    int base_x = 0;
    int base_y = 0;
    WORD default_id = 0;
    HWND saved_focus = 0;
    bool modal = false;
    bool ended = false;
    int result = 0;
    HWND disabled_owner = 0;
};

// The dialog record of a window; null for windows that are not dialogs.
Dialog* find_dialog(HWND hwnd);
// Drops the record (and the dialog's font) when its window goes away.
void forget_dialog(HWND hwnd);

// Builds a dialog from a parsed template: the window, its font, the controls, then
// WM_INITDIALOG and the initial focus. A modal dialog disables its owner as soon as it
// exists and is not shown here. Returns 0 when the dialog or one of its controls cannot
// be created.
HWND create_dialog(
    DialogTemplate const& tmpl, HINSTANCE instance, HWND owner, DLGPROC proc, LPARAM param, bool modal);

// Runs the modal loop of a dialog made by create_dialog(..., modal = true) until
// EndDialog, then destroys it and returns the EndDialog value. `idle_kind` is the
// WM_ENTERIDLE code the owner is told while the loop waits.
int run_modal_loop(HWND hwnd, WPARAM idle_kind);

// Moves the focus inside a dialog as the keyboard does: an edit gets all its text selected
// and the default push button follows the focus.
void dialog_set_focus(HWND dialog, HWND control);

// What a mouse click on a button does: a press and a release at its centre.
void click_button(HWND button);

// The dialog base units of a font (the system font for 0).
SIZE font_base_units(HFONT font);

}
