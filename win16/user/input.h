// Hardware input as the front end or a script delivers it: mouse at screen coordinates and
// keys by virtual-key code. The window manager turns each into a message for the window
// under the mouse (or the capture) or the focus, queued for the task that owns it.
#pragma once

#include <windows.h>

#include <string_view>

namespace win16::user {

enum class MouseButton {
    None,
    Left,
    Right,
};

// A mouse move to (x, y), then a press or release of `button` there (None: move only).
void mouse_event(int x, int y, MouseButton button, bool down);
// A key going down or up; `ch` is the character it types (0: the one the US layout gives
// the key under the Shift, Ctrl and CapsLock state when TranslateMessage looks). Alt held
// (`alt`, or VK_MENU down), Alt itself and F10 give the system-key messages.
void key_event(UINT vk, bool down, char ch = 0, bool alt = false);

// A key of the keyboard going down or up, as the keyboard reports it. `vk` names the key
// (for the keypad, its NumLock name: VK_NUMPAD7 is reported as VK_HOME while NumLock is
// off); `scan` is its set-1 make code with 0x100 for the E0 prefix, 0 to take the code of
// the key of the 101-key keyboard that gives `vk`. TranslateMessage gives the key its US
// layout character, unless `typed` is false: then the host sends the characters through
// text_input itself (a host keyboard of another layout) and the key gives none.
// Ctrl+Esc opens the Task List (WM_SYSCOMMAND SC_TASKLIST to the active window) and never
// reaches a program as a key.
void key_down(UINT vk, UINT scan = 0, bool typed = true);
void key_up(UINT vk, UINT scan = 0);
// Characters from the host (an input method, another keyboard layout), in UTF-8: each one
// in the session's code page becomes WM_CHAR for the focus window, queued with the keys so
// the order holds; a double-byte character is a lead byte and a trail byte, two WM_CHARs,
// as DBCS Windows delivers them. A character the code page lacks is typed as '?'.
void text_input(std::string_view utf8);
// One character of the session's code page (one byte, or a lead and a trail byte) typed as
// a person types it: on the key that gives it, with Shift pressed around it where needed,
// or, for a character no key of the US layout gives, as text_input delivers characters.
void type_character(std::string_view bytes);
// A key with its modifiers: Ctrl, Alt and Shift go down first and come up last.
struct KeyCombo;
void press_keys(KeyCombo const& combo);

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
