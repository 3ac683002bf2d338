// Dialog templates, menu templates and icon images parsed from their Win16 binary form, for
// the dialog manager, LoadMenu and LoadIcon. Parsing checks every length and gives nothing
// for a damaged template.
#pragma once

#include "win16/resource/resource_table.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace win16 {

// A template field that is either absent, an integer id or a name.
struct ResourceRef {
    std::optional<WORD> ordinal;
    std::string name;

    bool present() const { return ordinal.has_value() || !name.empty(); }
};

struct DialogItemTemplate {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    WORD id = 0;
    DWORD style = 0;
    // The predefined classes come back by name in upper case: "BUTTON", "EDIT", "STATIC",
    // "LISTBOX", "SCROLLBAR", "COMBOBOX".
    std::string class_name;
    ResourceRef text;
    std::vector<BYTE> creation_data;
};

struct DialogTemplate {
    DWORD style = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    ResourceRef menu;
    std::string class_name;
    std::string caption;
    // Set only with DS_SETFONT.
    WORD point_size = 0;
    std::string face_name;
    std::vector<DialogItemTemplate> items;
};

struct MenuItemTemplate {
    WORD flags = 0;
    WORD id = 0;
    std::string text;
    // Pop-ups carry MF_POPUP in flags and their items here.
    std::vector<MenuItemTemplate> items;

    bool is_separator() const { return (flags & MenuPopup) == 0 && id == 0 && text.empty(); }

    static constexpr WORD MenuGrayed = 0x0001;
    static constexpr WORD MenuDisabled = 0x0002;
    static constexpr WORD MenuChecked = 0x0008;
    static constexpr WORD MenuPopup = 0x0010;
    static constexpr WORD MenuBarBreak = 0x0020;
    static constexpr WORD MenuBreak = 0x0040;
    static constexpr WORD MenuEnd = 0x0080;
    static constexpr WORD MenuHelp = 0x4000;
};

struct MenuTemplate {
    std::vector<MenuItemTemplate> items;
};

// A 32 x 32 picture; mask bits set mark the pixels where the screen shows through.
struct IconImage {
    static constexpr int Width = 32;
    static constexpr int Height = 32;
    std::array<COLORREF, Width * Height> colours {};
    std::array<bool, Width * Height> transparent {};

    COLORREF colour_at(int x, int y) const { return colours[y * Width + x]; }
    bool transparent_at(int x, int y) const { return transparent[y * Width + x]; }
};

std::optional<DialogTemplate> parse_dialog_template(std::span<BYTE const> data);
std::optional<MenuTemplate> parse_menu_template(std::span<BYTE const> data);
std::optional<IconImage> parse_icon_image(std::span<BYTE const> data);

// Lookups by module name or by instance (through the instance resolver).
std::optional<DialogTemplate> load_dialog_template(std::string_view module, LPCSTR name);
std::optional<DialogTemplate> load_dialog_template(HINSTANCE instance, LPCSTR name);
std::optional<MenuTemplate> load_menu_template(std::string_view module, LPCSTR name);
std::optional<MenuTemplate> load_menu_template(HINSTANCE instance, LPCSTR name);
std::optional<IconImage> load_icon_image(std::string_view module, LPCSTR name);
std::optional<IconImage> load_icon_image(HINSTANCE instance, LPCSTR name);

}
