// Menu handles and their items, built by CreateMenu/AppendMenu or from a menu template,
// and the menu bar's layout and drawing.
#include "win16/user/menu.h"
#include "win16/resource/templates.h"
#include "win16/user/window.h"

#include <map>
#include <string>
#include <vector>

namespace win16::user {

namespace {

// Keeps menus, bars and pop-ups alike, in one map from handle to item list, and implements the
// menu calls on top of it. A pop-up is a menu of its own that an item of its parent names by
// handle, so building, searching by command and destroying follow those handles recursively.
// Measuring, hit testing and painting the bar all step through the items with item_width, and
// agree on positions only when given the same font. A Menu pointer from find_menu survives changes
// to other menus, but a pointer to an item does not survive adding to or deleting from its list.
std::map<HMENU, Menu> g_menus;

// Hands out even handles from 0x7000 to 0x7DFE and then starts again, passing over those in use. A
// freed handle is therefore not given out again until the counter comes round to it. Zero is never
// produced, so it can mean "no menu".
HMENU new_menu()
{
    static unsigned next = 0x7000;
    for (;;) {
        HMENU h = static_cast<HMENU>(next);
        next = next >= 0x7DFE ? 0x7000 : next + 2;
        if (!g_menus.count(h)) {
            // Indexing the map creates the empty menu and so reserves the handle.
            g_menus[h];
            return h;
        }
    }
}

// Creates the menu, then appends the template's items in order, building each pop-up completely
// before its parent gets the handle.
HMENU build(std::vector<MenuItemTemplate> const& items, bool popup)
{
    HMENU h = popup ? CreatePopupMenu() : CreateMenu();
    for (auto const& it : items) {
        // Only these flags are carried over; MF_POPUP is added below where a submenu has really
        // been built.
        UINT flags = it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP);
        if (it.flags & MenuItemTemplate::MenuPopup) {
            HMENU sub = build(it.items, true);
            // For a pop-up the id argument of AppendMenu carries the submenu's handle.
            AppendMenu(h, flags | MF_POPUP, sub, it.text.c_str());
        } else if (it.id == 0 && it.text.empty()) {
            AppendMenu(h, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenu(h, flags, it.id, it.text.c_str());
        }
    }
    return h;
}

constexpr int ItemPadding = 8;

// Measures the label as shown, without '&' marks or accelerator text, and adds the padding on both
// sides: a label 30 wide takes 30 + 2 * 8 = 46. Without a device context only the padding, 16, is
// left.
int item_width(HDC hdc, MenuItem const& item)
{
    std::string s = menu_label(item.text);
    SIZE size { 0, 0 };
    if (hdc)
        GetTextExtentPoint(hdc, s.c_str(), static_cast<int>(s.size()), &size);
    return size.cx + 2 * ItemPadding;
}

}

// The pointer is valid until this menu is destroyed, because map entries do not move when others
// come and go.
Menu* find_menu(HMENU h)
{
    auto it = g_menus.find(h);
    return it == g_menus.end() ? nullptr : &it->second;
}

// The text up to the first tab, with single '&' marks dropped and "&&" reduced to one: "Save &&
// E&xit\tF3" gives "Save & Exit".
std::string menu_label(std::string const& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\t')
            break;
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&')
                ++i;
            else
                continue;
        }
        out += text[i];
    }
    return out;
}

std::string menu_accelerator(std::string const& text)
{
    auto tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// The character after the first single '&' ahead of the tab, with A to Z lowered, or 0 when there
// is none. "A && &B" gives 'b'.
char menu_mnemonic(std::string const& text)
{
    for (size_t i = 0; i + 1 < text.size() && text[i] != '\t'; ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] != '&') {
            char c = text[i + 1];
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        // Steps over the second '&' of a pair, which would otherwise be taken for a mark.
        ++i;
    }
    return 0;
}

RECT menu_bar_item_rect(HMENU menu, HDC hdc, RECT const& bar, int index)
{
    auto* m = find_menu(menu);
    int left = bar.left;
    if (m) {
        for (size_t i = 0; i < m->items.size(); ++i) {
            int w = item_width(hdc, m->items[i]);
            // The last row of the bar belongs to the line paint_menu_bar draws there, so the item
            // ends one above it.
            if (static_cast<int>(i) == index)
                return { left, bar.top, left + w, bar.bottom - 1 };
            left += w;
        }
    }
    // An unknown index gives an empty rectangle just after the last item, or at the bar's left
    // edge when there is no such menu.
    return { left, bar.top, left, bar.top };
}

int menu_bar_item_at(HMENU menu, HDC hdc, RECT const& bar, POINT pt)
{
    auto* m = find_menu(menu);
    if (!m || pt.y < bar.top || pt.y >= bar.bottom)
        return -1;
    int left = bar.left;
    for (size_t i = 0; i < m->items.size(); ++i) {
        int w = item_width(hdc, m->items[i]);
        // The right edge belongs to the next item: with widths 46 and 50 from 0, x = 46 is item 1.
        if (pt.x >= left && pt.x < left + w)
            return static_cast<int>(i);
        left += w;
    }
    return -1;
}

void paint_menu_bar(HMENU menu, HDC hdc, RECT const& bar, int hilite)
{
    auto* m = find_menu(menu);
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_MENU));
    FillRect(hdc, &bar, face);
    DeleteObject(face);
    // The background and this line are drawn even when the menu does not exist, leaving an empty
    // bar.
    RECT line { bar.left, bar.bottom - 1, bar.right, bar.bottom };
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FillRect(hdc, &line, frame);
    DeleteObject(frame);
    if (!m)
        return;
    // Text must not fill its own background, or it would cover the highlight drawn under it.
    SetBkMode(hdc, TRANSPARENT);
    int left = bar.left;
    for (size_t i = 0; i < m->items.size(); ++i) {
        auto const& item = m->items[i];
        int w = item_width(hdc, item);
        RECT r { left, bar.top, left + w, bar.bottom - 1 };
        bool lit = static_cast<int>(i) == hilite;
        if (lit) {
            HBRUSH b = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
            FillRect(hdc, &r, b);
            DeleteObject(b);
        }
        // Grey wins over the highlight colour, so a disabled item under the highlight still looks
        // disabled.
        UINT colour = (item.flags & MF_GRAYED) ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
        SetTextColor(hdc, GetSysColor(colour));
        DrawText(hdc, item.text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        left += w;
    }
}

// The command an item of the bar sends when chosen directly, or -1 for one that opens a pop-up,
// cannot be chosen or does not exist.
int menu_bar_command(HMENU menu, int index)
{
    auto* m = find_menu(menu);
    if (!m || index < 0 || static_cast<size_t>(index) >= m->items.size())
        return -1;
    auto const& item = m->items[static_cast<size_t>(index)];
    if (item.flags & (MF_POPUP | MF_GRAYED | MF_DISABLED | MF_SEPARATOR))
        return -1;
    return static_cast<int>(item.id);
}

// Pop-ups count separately: a bar with two of them makes three.
size_t menu_count() { return g_menus.size(); }

}

using namespace win16::user;
namespace kernel = win16::kernel;

HMENU CreateMenu() { return new_menu(); }
HMENU CreatePopupMenu() { return new_menu(); }

BOOL DestroyMenu(HMENU hMenu)
{
    auto* m = find_menu(hMenu);
    if (!m)
        return FALSE;
    // The list is copied because erasing the menu frees it. Erasing before going into the pop-ups
    // also ends the recursion if a menu contains itself, since its handle is no longer found.
    auto items = m->items;
    g_menus.erase(hMenu);
    for (auto const& it : items) {
        if (it.popup)
            DestroyMenu(it.popup);
    }
    return TRUE;
}

BOOL AppendMenu(HMENU hMenu, UINT fuFlags, UINT idNewItem, LPCSTR lpszNewItem)
{
    auto* m = find_menu(hMenu);
    if (!m)
        return FALSE;
    MenuItem item;
    item.flags = fuFlags;
    item.id = idNewItem;
    if (fuFlags & MF_POPUP)
        item.popup = static_cast<HMENU>(idNewItem);
    // For these three kinds the pointer argument is not menu text, so it must not be read as a
    // string.
    if (!(fuFlags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && lpszNewItem)
        item.text = lpszNewItem;
    m->items.push_back(item);
    return TRUE;
}

HMENU LoadMenu(HINSTANCE hInstance, LPCSTR lpszMenuName)
{
    auto t = win16::load_menu_template(hInstance, lpszMenuName);
    if (!t)
        return 0;
    return build(t->items, false);
}

BOOL SetMenu(HWND hWnd, HMENU hMenu)
{
    auto* w = find_window(hWnd);
    // Child windows have no menu bar. Zero is accepted and removes the bar; the menu set before is
    // not destroyed here.
    if (!w || (w->style & WS_CHILD) || (hMenu && !find_menu(hMenu)))
        return FALSE;
    w->menu = hMenu;
    // The client area shrinks or grows by the bar.
    SetWindowPos(hWnd, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_DRAWFRAME);
    w->nc_paint_pending = true;
    note_paint_pending(w);
    invalidate(w, nullptr, true);
    return TRUE;
}

HMENU GetMenu(HWND hWnd)
{
    auto* w = find_window(hWnd);
    return w && !(w->style & WS_CHILD) ? w->menu : 0;
}

// Draws nothing itself; it marks the frame as needing paint.
void DrawMenuBar(HWND hWnd)
{
    if (auto* w = find_window(hWnd)) {
        w->nc_paint_pending = true;
        note_paint_pending(w);
        invalidate(w, nullptr, false);
    }
}

// The item a by-position or by-command call means; a command is looked for in the popups too.
static MenuItem* locate_menu_item(HMENU hMenu, UINT idItem, UINT flags)
{
    auto* m = find_menu(hMenu);
    if (!m)
        return nullptr;
    // A position counts within this menu only; the pop-ups are not entered.
    if (flags & MF_BYPOSITION)
        return idItem < m->items.size() ? &m->items[idItem] : nullptr;
    for (auto& it : m->items) {
        if (it.flags & MF_POPUP) {
            // A pop-up's own id is never compared, since it holds a handle. The first match in
            // item order wins, going down into each pop-up on the way.
            if (auto* found = locate_menu_item(it.popup, idItem, flags))
                return found;
        } else if (it.id == idItem) {
            return &it;
        }
    }
    return nullptr;
}

BOOL EnableMenuItem(HMENU hMenu, UINT idItem, UINT uEnable)
{
    MenuItem* item = locate_menu_item(hMenu, idItem, uEnable);
    if (!item)
        return -1;
    UINT old = item->flags & (MF_GRAYED | MF_DISABLED);
    // `uEnable` carries both the way of searching and the new state. MF_ENABLED is zero, so
    // passing it just clears both bits.
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(old);
}

// Returns the item's previous MF_CHECKED state, or -1 when there is no such item.
BOOL CheckMenuItem(HMENU hMenu, UINT idItem, UINT uCheck)
{
    MenuItem* item = locate_menu_item(hMenu, idItem, uCheck);
    if (!item)
        return -1;
    BOOL old = static_cast<BOOL>(item->flags & MF_CHECKED);
    item->flags = (item->flags & ~MF_CHECKED) | (uCheck & MF_CHECKED);
    return old;
}

// The item's MF_ flags (a pop-up's item count in the high byte), or -1 when there is none.
UINT GetMenuState(HMENU hMenu, UINT idItem, UINT fuFlags)
{
    MenuItem* item = locate_menu_item(hMenu, idItem, fuFlags);
    if (!item)
        return static_cast<UINT>(-1);
    UINT state = item->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
    if (item->flags & MF_POPUP) {
        auto* popup = find_menu(item->popup);
        // An enabled pop-up with 3 items gives 0x300 | MF_POPUP = 0x310.
        state |= static_cast<UINT>((popup ? popup->items.size() : 0) & 0xFF) << 8;
    }
    return state;
}

// Removes the item; a pop-up it held is destroyed with it.
BOOL DeleteMenu(HMENU hMenu, UINT idItem, UINT fuFlags)
{
    auto* m = find_menu(hMenu);
    if (!m)
        return FALSE;
    for (size_t i = 0; i < m->items.size(); ++i) {
        auto& it = m->items[i];
        bool hit = (fuFlags & MF_BYPOSITION) ? i == idItem : !(it.flags & MF_POPUP) && it.id == idItem;
        if (!hit) {
            // By command, the search goes down through pop-ups and stops after the first item
            // deleted.
            if (!(fuFlags & MF_BYPOSITION) && (it.flags & MF_POPUP) && DeleteMenu(it.popup, idItem, fuFlags))
                return TRUE;
            continue;
        }
        // The handle is read first because `it` refers into the list and is no longer valid after
        // the erase.
        HMENU popup = (it.flags & MF_POPUP) ? it.popup : 0;
        m->items.erase(m->items.begin() + static_cast<long>(i));
        if (popup)
            DestroyMenu(popup);
        return TRUE;
    }
    return FALSE;
}

int GetMenuItemCount(HMENU hMenu)
{
    auto* m = find_menu(hMenu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

// -1 for a pop-up as well as for a bad position, so the two cannot be told apart here.
UINT GetMenuItemID(HMENU hMenu, int nPos)
{
    auto* m = find_menu(hMenu);
    if (!m || nPos < 0 || static_cast<size_t>(nPos) >= m->items.size())
        return static_cast<UINT>(-1);
    auto const& it = m->items[static_cast<size_t>(nPos)];
    return (it.flags & MF_POPUP) ? static_cast<UINT>(-1) : it.id;
}

// By position, or by command searched through the popups; returns the bytes copied.
int GetMenuString(HMENU hMenu, UINT idItem, LPSTR lpString, int nMaxCount, UINT fuFlags)
{
    auto* m = find_menu(hMenu);
    if (!m)
        return 0;
    MenuItem const* found = nullptr;
    if (fuFlags & MF_BYPOSITION) {
        if (idItem < m->items.size())
            found = &m->items[idItem];
    } else {
        for (auto const& it : m->items) {
            if (it.flags & MF_POPUP) {
                // Zero means "not found" but also "found with empty text", so after an empty match
                // the search goes on.
                if (int n = GetMenuString(it.popup, idItem, lpString, nMaxCount, fuFlags))
                    return n;
            } else if (it.id == idItem) {
                found = &it;
                break;
            }
        }
    }
    if (!found || !lpString || nMaxCount <= 0)
        return 0;
    // `nMaxCount` includes the terminating zero: with 5, "Close" is copied as "Clos" and 4 is
    // returned. The text is given raw, with '&' and tab.
    lstrcpyn(lpString, found->text.c_str(), nMaxCount);
    return lstrlen(lpString);
}

HMENU GetSubMenu(HMENU hMenu, int nPos)
{
    auto* m = find_menu(hMenu);
    if (!m || nPos < 0 || static_cast<size_t>(nPos) >= m->items.size())
        return 0;
    return m->items[static_cast<size_t>(nPos)].popup;
}
