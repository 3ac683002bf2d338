// The PC's keyboard and mouse as the host works them: moves and button presses at screen
// coordinates, keys by virtual-key code and scan code, key combinations by name, and text,
// typed one key at a time or sent as characters. Each becomes a message for the window under the mouse (or the capture) or the
// focus, queued for the task that owns it.
#pragma once

#include "win16/user/keyboard.h"

#include <windows.h>

#include <string_view>

namespace win16::host {

// The keyboard's key-name table ("BACKSPACE", "NUMPAD0", "F1"; combinations such as
// "CTRL+X", "SHIFT+TAB", "ALT+TAB", "CTRL+ESC"), one for scripts and the window alike.
using user::key_combo_name;
using user::KeyCombo;
using user::keyboard_keys;
using user::KeyInfo;
using user::parse_key_combo;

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

// A key going down or up; `ch` is the character it types (0: the one the US layout gives
// it), which TranslateMessage turns into WM_CHAR. Alt held (`alt`, or VK_MENU down), Alt
// itself and F10 give the system-key messages.
void key_event(UINT vk, bool down, char ch = 0, bool alt = false);

// A key of the 101-key keyboard as it reports itself: `vk` names the key (keypad keys by
// their NumLock names), `scan` is its set-1 code with 0x100 for the E0 prefix (0: the code
// of the key that gives `vk`). With `typed` false the key gives no character, for a host
// that sends the characters of its own layout through text_input instead.
void key_down(UINT vk, UINT scan = 0, bool typed = true);
void key_up(UINT vk, UINT scan = 0);
// UTF-8 text from the host: WM_CHAR for the focus in the session's code page, a double-byte
// character as its lead and trail byte.
void text_input(std::string_view utf8);
// A named key with its modifiers pressed around it.
void press_keys(KeyCombo const& combo);

// The key of a US keyboard that types an ASCII character; 0 for a character no key has.
UINT typing_key(unsigned char ch);
// One character of the session's code page (one byte, or a lead and a trail byte) typed as
// a person types it: its key, with Shift where needed, or as WM_CHARs when no key gives it.
void type_character(std::string_view bytes);
void type_character(char ch);

}
