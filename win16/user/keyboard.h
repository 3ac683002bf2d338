// The PC's 101-key keyboard as Windows' US keyboard driver sees it: each key's name, virtual
// key and scan code, key combinations by name ("CTRL+X", "SHIFT+TAB"), and the character a
// key gives under the Shift, Ctrl and lock states. Other national layouts are left out.
#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace win16::user {

struct KeyInfo {
    // The name scripts and the host use: "BACKSPACE", "NUMPAD0", "F1", "A", "SEMICOLON".
    std::string_view name;
    UINT vk;
    // The key's make code in scan code set 1, and whether it comes with the E0 prefix
    // (the grey keys beside the keypad, the right Ctrl and Alt, keypad Enter and slash).
    UINT scan;
    bool extended;
};

// Every key of the keyboard, once each, in the order of its rows. Keypad keys appear under
// their NumLock names; with NumLock off the keyboard reports them as the grey keys' virtual
// keys (see keypad_key).
std::span<KeyInfo const> keyboard_keys();
// By name, ignoring case; a few other spellings are taken too (ESCAPE, RETURN, DEL, INS,
// PAGEUP, PAGEDOWN, BACK, CONTROL, MENU). Null for a name no key has.
KeyInfo const* key_by_name(std::string_view name);
// The first key giving `vk` (for VK_RETURN the main Enter key). Null when no key does.
KeyInfo const* key_by_vk(UINT vk);

// What a keypad key reports with NumLock off: the grey key of the same place (VK_NUMPAD7 is
// VK_HOME, VK_DECIMAL VK_DELETE, VK_NUMPAD5 VK_CLEAR). Other keys are returned unchanged.
UINT keypad_key(UINT vk, bool numlock);

struct KeyCombo {
    UINT vk = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};
// "TAB", "SHIFT+TAB", "CTRL+X", "ALT+F4", "CTRL+ALT+DELETE": modifiers in any order, then one
// key name. Nullopt when a part is not a key or a modifier repeats.
std::optional<KeyCombo> parse_key_combo(std::string_view text);
// The canonical name, modifiers in the order CTRL, ALT, SHIFT: what parse_key_combo reads.
std::string key_combo_name(KeyCombo const& combo);

// The character a key types on the US layout (what TranslateMessage posts), 0 for none.
// Ctrl turns letters into control codes 1 to 26 and a few keys into others; Ctrl with Alt
// types nothing; CapsLock shifts letters only.
unsigned char key_character(UINT vk, bool shift, bool ctrl, bool alt, bool capslock);

// The key and Shift state that type an ASCII character on the US layout with CapsLock as
// given; nullopt for a character no key gives (control codes other than Tab, Enter, Escape
// and Backspace, bytes from 0x7F up).
std::optional<KeyCombo> key_for_character(unsigned char ch, bool capslock);

}
