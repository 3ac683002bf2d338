// The 101-key keyboard's table and the US layout's characters.
#include "win16/user/keyboard.h"

#include <array>
#include <cctype>
#include <cstring>

namespace win16::user {

namespace {

// Translates between key names, virtual-key codes and characters by searching a few constant
// tables. Combination text goes through parse_key_combo to key_by_name; codes go through
// key_by_vk; key_character and key_for_character work in opposite directions over the same digit
// and punctuation tables. No keyboard state is kept here: Shift, Ctrl, Alt and CapsLock come in as
// arguments. The order of this table matters, because key_by_vk takes the first entry for a shared
// code: ENTER must stay before NUMPADENTER, and SHIFT, CTRL and ALT before RSHIFT, RCTRL and RALT.
constexpr KeyInfo Keys[] = {
    // The function row.
    { "ESC", VK_ESCAPE, 0x01, false },
    { "F1", VK_F1, 0x3B, false },
    { "F2", VK_F2, 0x3C, false },
    { "F3", VK_F3, 0x3D, false },
    { "F4", VK_F4, 0x3E, false },
    { "F5", VK_F5, 0x3F, false },
    { "F6", VK_F6, 0x40, false },
    { "F7", VK_F7, 0x41, false },
    { "F8", VK_F8, 0x42, false },
    { "F9", VK_F9, 0x43, false },
    { "F10", VK_F10, 0x44, false },
    { "F11", VK_F11, 0x57, false },
    { "F12", VK_F12, 0x58, false },
    { "PRINTSCREEN", VK_SNAPSHOT, 0x37, true },
    { "SCROLLLOCK", VK_SCROLL, 0x46, false },
    // Pause sends E1 1D 45; Windows reports it with NumLock's code and without the extended
    // flag, and NumLock with it.
    { "PAUSE", VK_PAUSE, 0x45, false },
    // The digit row.
    { "BACKQUOTE", VK_OEM_3, 0x29, false },
    { "1", '1', 0x02, false },
    { "2", '2', 0x03, false },
    { "3", '3', 0x04, false },
    { "4", '4', 0x05, false },
    { "5", '5', 0x06, false },
    { "6", '6', 0x07, false },
    { "7", '7', 0x08, false },
    { "8", '8', 0x09, false },
    { "9", '9', 0x0A, false },
    { "0", '0', 0x0B, false },
    { "MINUS", VK_OEM_MINUS, 0x0C, false },
    { "EQUALS", VK_OEM_PLUS, 0x0D, false },
    { "BACKSPACE", VK_BACK, 0x0E, false },
    // The letter rows.
    { "TAB", VK_TAB, 0x0F, false },
    { "Q", 'Q', 0x10, false },
    { "W", 'W', 0x11, false },
    { "E", 'E', 0x12, false },
    { "R", 'R', 0x13, false },
    { "T", 'T', 0x14, false },
    { "Y", 'Y', 0x15, false },
    { "U", 'U', 0x16, false },
    { "I", 'I', 0x17, false },
    { "O", 'O', 0x18, false },
    { "P", 'P', 0x19, false },
    { "LBRACKET", VK_OEM_4, 0x1A, false },
    { "RBRACKET", VK_OEM_6, 0x1B, false },
    { "BACKSLASH", VK_OEM_5, 0x2B, false },
    { "CAPSLOCK", VK_CAPITAL, 0x3A, false },
    { "A", 'A', 0x1E, false },
    { "S", 'S', 0x1F, false },
    { "D", 'D', 0x20, false },
    { "F", 'F', 0x21, false },
    { "G", 'G', 0x22, false },
    { "H", 'H', 0x23, false },
    { "J", 'J', 0x24, false },
    { "K", 'K', 0x25, false },
    { "L", 'L', 0x26, false },
    { "SEMICOLON", VK_OEM_1, 0x27, false },
    { "QUOTE", VK_OEM_7, 0x28, false },
    { "ENTER", VK_RETURN, 0x1C, false },
    { "SHIFT", VK_SHIFT, 0x2A, false },
    { "Z", 'Z', 0x2C, false },
    { "X", 'X', 0x2D, false },
    { "C", 'C', 0x2E, false },
    { "V", 'V', 0x2F, false },
    { "B", 'B', 0x30, false },
    { "N", 'N', 0x31, false },
    { "M", 'M', 0x32, false },
    { "COMMA", VK_OEM_COMMA, 0x33, false },
    { "PERIOD", VK_OEM_PERIOD, 0x34, false },
    { "SLASH", VK_OEM_2, 0x35, false },
    { "RSHIFT", VK_SHIFT, 0x36, false },
    // The space row.
    { "CTRL", VK_CONTROL, 0x1D, false },
    { "ALT", VK_MENU, 0x38, false },
    { "SPACE", VK_SPACE, 0x39, false },
    { "RALT", VK_MENU, 0x38, true },
    { "RCTRL", VK_CONTROL, 0x1D, true },
    // The grey keys.
    { "INSERT", VK_INSERT, 0x52, true },
    { "HOME", VK_HOME, 0x47, true },
    { "PGUP", VK_PRIOR, 0x49, true },
    { "DELETE", VK_DELETE, 0x53, true },
    { "END", VK_END, 0x4F, true },
    { "PGDN", VK_NEXT, 0x51, true },
    { "UP", VK_UP, 0x48, true },
    { "LEFT", VK_LEFT, 0x4B, true },
    { "DOWN", VK_DOWN, 0x50, true },
    { "RIGHT", VK_RIGHT, 0x4D, true },
    // The keypad.
    { "NUMLOCK", VK_NUMLOCK, 0x45, true },
    { "DIVIDE", VK_DIVIDE, 0x35, true },
    { "MULTIPLY", VK_MULTIPLY, 0x37, false },
    { "SUBTRACT", VK_SUBTRACT, 0x4A, false },
    { "NUMPAD7", VK_NUMPAD7, 0x47, false },
    { "NUMPAD8", VK_NUMPAD8, 0x48, false },
    { "NUMPAD9", VK_NUMPAD9, 0x49, false },
    { "ADD", VK_ADD, 0x4E, false },
    { "NUMPAD4", VK_NUMPAD4, 0x4B, false },
    { "NUMPAD5", VK_NUMPAD5, 0x4C, false },
    { "NUMPAD6", VK_NUMPAD6, 0x4D, false },
    { "NUMPAD1", VK_NUMPAD1, 0x4F, false },
    { "NUMPAD2", VK_NUMPAD2, 0x50, false },
    { "NUMPAD3", VK_NUMPAD3, 0x51, false },
    { "NUMPADENTER", VK_RETURN, 0x1C, true },
    { "NUMPAD0", VK_NUMPAD0, 0x52, false },
    { "DECIMAL", VK_DECIMAL, 0x53, false },
};

// `key` must be a name found in Keys itself: key_by_name replaces a name once and does not look
// the result up here again.
struct Alias {
    char const* name;
    char const* key;
};
constexpr Alias Aliases[] = {
    { "ESCAPE", "ESC" },
    { "RETURN", "ENTER" },
    { "DEL", "DELETE" },
    { "INS", "INSERT" },
    { "PAGEUP", "PGUP" },
    { "PAGEDOWN", "PGDN" },
    { "BACK", "BACKSPACE" },
    { "CONTROL", "CTRL" },
    { "MENU", "ALT" },
};

// Compares byte by byte. The casts to unsigned char are needed because toupper is undefined for
// negative values other than EOF, which a plain char from 0x80 up can be.
bool iequals(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The punctuation keys: what each gives unshifted and shifted.
struct Punctuation {
    UINT vk;
    char plain;
    char shifted;
};
// Read in both directions, so a character should appear only once here; key_for_character would
// stop at the first key that has it.
constexpr Punctuation PunctuationKeys[] = {
    { VK_OEM_1, ';', ':' },
    { VK_OEM_PLUS, '=', '+' },
    { VK_OEM_COMMA, ',', '<' },
    { VK_OEM_MINUS, '-', '_' },
    { VK_OEM_PERIOD, '.', '>' },
    { VK_OEM_2, '/', '?' },
    { VK_OEM_3, '`', '~' },
    { VK_OEM_4, '[', '{' },
    { VK_OEM_5, '\\', '|' },
    { VK_OEM_6, ']', '}' },
    { VK_OEM_7, '\'', '"' },
};
// Indexed by the digit on the key, so it starts with the character of the 0 key: '2' with Shift is
// index 2, '@'.
constexpr char ShiftedDigits[] = ")!@#$%^&*(";

struct KeypadPlace {
    UINT numlock_vk;
    UINT grey_vk;
};
// Only keys with two meanings are listed; the keypad's operators and Enter are missing, so
// keypad_key passes them through. VK_CLEAR has no entry in Keys, so key_by_vk gives null for it.
constexpr KeypadPlace KeypadPlaces[] = {
    { VK_NUMPAD0, VK_INSERT },
    { VK_NUMPAD1, VK_END },
    { VK_NUMPAD2, VK_DOWN },
    { VK_NUMPAD3, VK_NEXT },
    { VK_NUMPAD4, VK_LEFT },
    { VK_NUMPAD5, VK_CLEAR },
    { VK_NUMPAD6, VK_RIGHT },
    { VK_NUMPAD7, VK_HOME },
    { VK_NUMPAD8, VK_UP },
    { VK_NUMPAD9, VK_PRIOR },
    { VK_DECIMAL, VK_DELETE },
};

}

std::span<KeyInfo const> keyboard_keys() { return Keys; }

// An alias is first turned into its table name, then looked up as usual: "del" becomes "DELETE".
// The result points into the constant table, so it stays valid and must not be freed.
KeyInfo const* key_by_name(std::string_view name)
{
    for (auto const& a : Aliases) {
        if (iequals(name, a.name)) {
            name = a.key;
            break;
        }
    }
    for (auto const& k : Keys) {
        if (iequals(name, k.name))
            return &k;
    }
    return nullptr;
}

KeyInfo const* key_by_vk(UINT vk)
{
    // Every key event looks its key up: by a table of the first entry for each code.
    static auto const by_vk = [] {
        std::array<KeyInfo const*, 256> table {};
        for (auto const& k : Keys) {
            // The test for an empty slot keeps the first entry: VK_RETURN stays with ENTER when
            // NUMPADENTER comes by later.
            if (k.vk < table.size() && !table[k.vk])
                table[k.vk] = &k;
        }
        return table;
    }();
    if (vk < by_vk.size())
        return by_vk[vk];
    // Codes too large for the table were skipped when it was built, so they are searched for
    // directly.
    for (auto const& k : Keys) {
        if (k.vk == vk)
            return &k;
    }
    return nullptr;
}

UINT keypad_key(UINT vk, bool numlock)
{
    if (numlock)
        return vk;
    for (auto const& p : KeypadPlaces) {
        if (p.numlock_vk == vk)
            return p.grey_vk;
    }
    return vk;
}

// Takes modifiers off the front one at a time; what remains must be a key name. "CTRL+X" sets ctrl
// at the first plus and leaves "X". A modifier alone, such as "CTRL", is read as the key itself.
// Only the virtual key is kept, so "NUMPADENTER" and "ENTER" give the same combination.
std::optional<KeyCombo> parse_key_combo(std::string_view text)
{
    KeyCombo combo;
    for (;;) {
        size_t plus = text.find('+');
        // A plus at the very end does not split, so "CTRL+" reaches key_by_name whole and fails
        // there. The plus key has to be written by name, as EQUALS or ADD.
        if (plus == std::string_view::npos || plus + 1 >= text.size())
            break;
        std::string_view part = text.substr(0, plus);
        bool* flag = iequals(part, "SHIFT") ? &combo.shift
            : (iequals(part, "CTRL") || iequals(part, "CONTROL")) ? &combo.ctrl
            : iequals(part, "ALT")                              ? &combo.alt
                                                                : nullptr;
        // `*flag` is already true when a modifier repeats, also under its other spelling, as in
        // "CTRL+CONTROL+X".
        if (!flag || *flag)
            return std::nullopt;
        *flag = true;
        text = text.substr(plus + 1);
    }
    auto const* key = key_by_name(text);
    if (!key)
        return std::nullopt;
    combo.vk = key->vk;
    return combo;
}

std::string key_combo_name(KeyCombo const& combo)
{
    std::string name;
    if (combo.ctrl)
        name += "CTRL+";
    if (combo.alt)
        name += "ALT+";
    if (combo.shift)
        name += "SHIFT+";
    auto const* key = key_by_vk(combo.vk);
    // A code without a key gives "?", which parse_key_combo does not accept. Keys that share a
    // code get the first one's name, so the right Shift is written as SHIFT.
    name += key ? std::string(key->name) : "?";
    return name;
}

unsigned char key_character(UINT vk, bool shift, bool ctrl, bool alt, bool capslock)
{
    // Tested before everything else, so that no branch below has to consider Ctrl and Alt
    // together. Alt alone changes nothing here.
    if (ctrl && alt)
        return 0;
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl is tested before Shift and CapsLock, so Ctrl+C is 'C' - 'A' + 1 = 3 in either case.
        if (ctrl)
            return static_cast<unsigned char>(vk - 'A' + 1);
        // Shift and CapsLock cancel each other: with both on, 'A' gives 'a'.
        bool upper = shift != capslock;
        return static_cast<unsigned char>(upper ? vk : vk - 'A' + 'a');
    }
    if (vk >= '0' && vk <= '9') {
        if (ctrl)
            return 0;
        return static_cast<unsigned char>(shift ? ShiftedDigits[vk - '0'] : vk);
    }
    // Shift is ignored for keypad digits. With NumLock off the keypad reports other codes, which
    // do not come this way.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return ctrl ? 0 : static_cast<unsigned char>('0' + vk - VK_NUMPAD0);
    for (auto const& p : PunctuationKeys) {
        if (p.vk != vk)
            continue;
        // Under Ctrl the key alone decides, with or without Shift; punctuation keys other than
        // these three give nothing.
        if (ctrl) {
            // The control codes ESC, FS and GS sit on the bracket and backslash keys.
            if (vk == VK_OEM_4)
                return 0x1B;
            if (vk == VK_OEM_5)
                return 0x1C;
            if (vk == VK_OEM_6)
                return 0x1D;
            return 0;
        }
        return static_cast<unsigned char>(shift ? p.shifted : p.plain);
    }
    switch (vk) {
    case VK_SPACE:
        return ' ';
    case VK_BACK:
        return ctrl ? 0x7F : 0x08;
    case VK_TAB:
        return ctrl ? 0 : '\t';
    case VK_RETURN:
        return ctrl ? '\n' : '\r';
    case VK_ESCAPE:
        return 0x1B;
    case VK_CANCEL:
        return 0x03;
    case VK_MULTIPLY:
        return ctrl ? 0 : '*';
    case VK_ADD:
        return ctrl ? 0 : '+';
    case VK_SUBTRACT:
        return ctrl ? 0 : '-';
    case VK_DECIMAL:
        return ctrl ? 0 : '.';
    case VK_DIVIDE:
        return ctrl ? 0 : '/';
    }
    return 0;
}

// The reverse of key_character. Where two keys give the same character, the main keyboard is
// chosen over the keypad: '*' becomes Shift+8 and '-' the MINUS key.
std::optional<KeyCombo> key_for_character(unsigned char ch, bool capslock)
{
    KeyCombo k;
    if (std::isalpha(ch)) {
        k.vk = static_cast<UINT>(std::toupper(ch));
        // Shift is asked for when the wanted case differs from what CapsLock gives alone: 'a' with
        // CapsLock on needs Shift, 'A' does not.
        k.shift = (std::isupper(ch) != 0) != capslock;
        return k;
    }
    if (ch >= '0' && ch <= '9') {
        k.vk = ch;
        return k;
    }
    // strchr also finds the terminating zero, so without the test of `ch` a zero byte would match
    // at index 10 and give '0' + 10 as a key.
    if (char const* at = std::strchr(ShiftedDigits, ch); at && ch) {
        k.vk = static_cast<UINT>('0' + (at - ShiftedDigits));
        k.shift = true;
        return k;
    }
    for (auto const& p : PunctuationKeys) {
        if (ch == static_cast<unsigned char>(p.plain) || ch == static_cast<unsigned char>(p.shifted)) {
            k.vk = p.vk;
            k.shift = ch == static_cast<unsigned char>(p.shifted);
            return k;
        }
    }
    switch (ch) {
    case ' ':
        k.vk = VK_SPACE;
        return k;
    case '\t':
        k.vk = VK_TAB;
        return k;
    // Both line endings become a plain Enter, for which key_character gives '\r'; the Ctrl that
    // would make it '\n' is not set.
    case '\r':
    case '\n':
        k.vk = VK_RETURN;
        return k;
    case 0x08:
        k.vk = VK_BACK;
        return k;
    case 0x1B:
        k.vk = VK_ESCAPE;
        return k;
    }
    return std::nullopt;
}

}
