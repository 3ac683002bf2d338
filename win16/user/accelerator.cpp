// Accelerator tables loaded from a module's resources, and TranslateAccelerator: a key-down
// or character message matching an entry becomes the entry's command, sent straight to the
// window, after the menu holding that command was brought up to date as if it dropped down.
#include "win16/resource/resource_table.h"
#include "win16/user/menu.h"
#include "win16/user/window.h"

#include <map>
#include <optional>
#include <vector>

namespace win16::user {

namespace {

    constexpr BYTE AccelVirtKey = 0x01;
    constexpr BYTE AccelShift = 0x04;
    constexpr BYTE AccelControl = 0x08;
    constexpr BYTE AccelAlt = 0x10;
    constexpr BYTE AccelEnd = 0x80;
    constexpr WORD AcceleratorType = 9;
    constexpr size_t EntrySize = 5;

    struct Accelerator {
        BYTE flags = 0;
        WORD key = 0;
        WORD id = 0;
    };

    // Tables come from resources that never change, so each is read once and its handle
    // given out again for the same resource.
    std::map<HACCEL, std::vector<Accelerator>> g_tables;
    std::map<BYTE const*, HACCEL> g_loaded;

    HACCEL new_handle()
    {
        static unsigned next = 0x7E00;
        for (;;) {
            auto h = static_cast<HACCEL>(next);
            next = next >= 0x7EFE ? 0x7E00 : next + 2;
            if (!g_tables.count(h))
                return h;
        }
    }

    // The entries up to and including the one marked last; nothing for a table whose end
    // mark is missing.
    std::optional<std::vector<Accelerator>> parse(BYTE const* data, DWORD size)
    {
        std::vector<Accelerator> out;
        for (DWORD at = 0; at + EntrySize <= size; at += EntrySize) {
            Accelerator a;
            a.flags = data[at];
            a.key = static_cast<WORD>(data[at + 1] | (data[at + 2] << 8));
            a.id = static_cast<WORD>(data[at + 3] | (data[at + 4] << 8));
            out.push_back(a);
            if (a.flags & AccelEnd)
                return out;
        }
        return std::nullopt;
    }

    struct MenuPlace {
        // The pop-up holding the command and its position in its parent; popup equals the
        // searched menu when the command sits on its top level.
        HMENU popup = 0;
        int position = 0;
    };

    std::optional<MenuPlace> place_of(HMENU menu, UINT id)
    {
        int count = GetMenuItemCount(menu);
        for (int i = 0; i < count; ++i) {
            if (HMENU sub = GetSubMenu(menu, i)) {
                if (GetMenuState(sub, id, MF_BYCOMMAND) == static_cast<UINT>(-1))
                    continue;
                if (auto deeper = place_of(sub, id); deeper && deeper->popup != sub)
                    return deeper;
                return MenuPlace { sub, i };
            }
            if (GetMenuItemID(menu, i) == id)
                return MenuPlace { menu, 0 };
        }
        return std::nullopt;
    }

    bool is_off(UINT state) { return state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)); }

    // Sends the command as a menu choice would, unless the window cannot take it now.
    void send_command(HWND hwnd, WORD id)
    {
        auto* w = find_window(hwnd);
        if (!w || GetCapture() || !IsWindowEnabled(hwnd))
            return;
        if (HMENU sys = system_menu_of(hwnd); sys && GetMenuState(sys, id, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
            update_system_menu(hwnd);
            SendMessage(hwnd, WM_INITMENU, sys, 0);
            SendMessage(hwnd, WM_INITMENUPOPUP, sys, MAKELPARAM(0, 1));
            if (IsWindow(hwnd) && !is_off(GetMenuState(sys, id, MF_BYCOMMAND)))
                SendMessage(hwnd, WM_SYSCOMMAND, id, MAKELPARAM(0, 1));
            return;
        }
        HMENU bar = (w->style & WS_CHILD) ? 0 : GetMenu(hwnd);
        if (auto place = bar ? place_of(bar, id) : std::nullopt) {
            // A command of the menu bar is not for a window shown as an icon.
            if (IsIconic(hwnd))
                return;
            SendMessage(hwnd, WM_INITMENU, bar, 0);
            if (place->popup != bar)
                SendMessage(hwnd, WM_INITMENUPOPUP, place->popup, MAKELPARAM(place->position, 0));
            if (!IsWindow(hwnd) || is_off(GetMenuState(bar, id, MF_BYCOMMAND)))
                return;
        }
        SendMessage(hwnd, WM_COMMAND, id, MAKELPARAM(0, 1));
    }

}

}

using namespace win16::user;

HACCEL LoadAccelerators(HINSTANCE hInstance, LPCSTR lpTableName)
{
    auto const* table = win16::resources_of_instance(hInstance);
    if (!table)
        return 0;
    auto const* entry = win16::find_resource_entry(*table, lpTableName, AcceleratorType);
    if (!entry)
        return 0;
    if (auto it = g_loaded.find(entry->data); it != g_loaded.end())
        return it->second;
    auto entries = parse(entry->data, entry->size);
    if (!entries)
        return 0;
    HACCEL h = new_handle();
    g_tables[h] = std::move(*entries);
    g_loaded[entry->data] = h;
    return h;
}

int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, MSG const* lpMsg)
{
    auto table = g_tables.find(hAccTable);
    if (!lpMsg || !hWnd || table == g_tables.end())
        return 0;
    UINT m = lpMsg->message;
    bool key = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
    bool character = m == WM_CHAR || m == WM_SYSCHAR;
    if (!key && !character)
        return 0;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool control = GetKeyState(VK_CONTROL) < 0;
    bool alt = (lpMsg->lParam & (1L << 29)) != 0;
    for (auto const& a : table->second) {
        if (a.flags & AccelVirtKey) {
            // A virtual key matches with exactly the shift keys its entry names.
            if (!key || a.key != (lpMsg->wParam & 0xFF) || shift != ((a.flags & AccelShift) != 0)
                || control != ((a.flags & AccelControl) != 0) || alt != ((a.flags & AccelAlt) != 0))
                continue;
        } else {
            // A character is already shifted; only Alt tells two entries apart.
            if (!character || a.key != (lpMsg->wParam & 0xFF) || alt != ((a.flags & AccelAlt) != 0))
                continue;
        }
        send_command(hWnd, a.id);
        return 1;
    }
    return 0;
}
