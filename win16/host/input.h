// The PC's keyboard and mouse as the host works them: moves and button presses at screen
// coordinates, keys by virtual-key code, and the characters of a US keyboard typed one key
// at a time. Each becomes a message for the window under the mouse (or the capture) or the
// focus, queued for the task that owns it.
#pragma once

#include <windows.h>

namespace win16::host {

enum class MouseButton {
    None,
    Left,
    Right,
};

// A mouse move to (x, y), then a press or release of `button` there (None: move only).
void mouse_event(int x, int y, MouseButton button, bool down);
// `times` left-button presses and releases at (x, y), without running the session between.
void click_at(int x, int y, int times = 1);
// The same at the middle of a window (screen coordinates).
void click_window(HWND hwnd, int times = 1);

// A key going down or up; `ch` is the character it types (0 for none), which
// TranslateMessage turns into WM_CHAR. Alt held (`alt`, or VK_MENU down), Alt itself and
// F10 give the system-key messages.
void key_event(UINT vk, bool down, char ch = 0, bool alt = false);

// The key of a US keyboard that types an ASCII character; 0 for a character no key has.
UINT typing_key(unsigned char ch);
// One character (a byte of the session's code page) typed as a key down and up, with the
// key typing_key gives it.
void type_character(char ch);

}
