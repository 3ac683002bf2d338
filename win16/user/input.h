// Hardware input as the front end or a script delivers it: mouse at screen coordinates and
// keys by virtual-key code. The window manager turns each into a message for the window
// under the mouse (or the capture) or the focus, queued for the task that owns it.
#pragma once

#include <windows.h>

namespace win16::user {

enum class MouseButton {
    None,
    Left,
    Right,
};

// A mouse move to (x, y), then a press or release of `button` there (None: move only).
void mouse_event(int x, int y, MouseButton button, bool down);
// A key going down or up; `ch` is the character it types (0 for none), which
// TranslateMessage turns into WM_CHAR. Alt held (`alt`, or VK_MENU down), Alt itself and
// F10 give the system-key messages.
void key_event(UINT vk, bool down, char ch = 0, bool alt = false);

// GetKeyState follows the input messages as tasks take them; the message code calls this
// for every key and mouse message it hands out.
void note_input_taken(MSG const& msg);
// True when the key-up just taken for `vk` (VK_MENU or VK_F10) ended a press with no other
// key or button in between: the keyboard's way into the menu bar.
bool menu_key_released_alone(UINT vk);
// The Alt or F10 press under way was used up (it closed a menu); its release is ordinary.
void forget_menu_key();
// Every key and button up (a new session).
void reset_key_state();

}
