// Menu mode: the loop that runs while a menu bar item, the system menu or a TrackPopupMenu
// pop-up is open. Pop-ups are real top-level windows of the system class "#32768"; the
// loop holds the capture, follows mouse and keys, and posts the chosen command at the end.
#include "win16/user/input.h"
#include "win16/user/menu.h"
#include "win16/user/sysparams.h"
#include "win16/user/window.h"

#include <algorithm>

namespace win16::user {

namespace {

constexpr char PopupClass[] = "#32768";
// Entries share one int: 0 and up index the bar's items, and both named values are negative, so
// item_of() turns either into null without a special case.
constexpr int NoEntry = -2;
constexpr int SystemEntry = -1;
// The left column holds the check mark, the right one a pop-up's arrow.
constexpr int CheckColumn = 14;
constexpr int ArrowColumn = 14;
constexpr int AcceleratorGap = 16;
// A press on the system-menu box this soon after the one that opened it closes the window.
constexpr LONG DoubleClickMs = 500;

// One open level of the menu. The window is a plain WS_POPUP, so its client origin is the top left
// of screen; painting and hit-testing rely on that to move between the two coordinate systems.
struct Popup {
    HMENU menu = 0;
    HWND wnd = 0;
    int sel = -1;
    bool system = false;
    RECT screen {};
    std::vector<RECT> items; // client coordinates
};

// The state of one run of menu mode. It is a local of the function that starts the mode, and the
// helpers steer the loop only by changing it.
struct Tracker {
    HWND owner = 0;
    HMENU bar = 0;
    HMENU sys = 0;
    // True for TrackPopupMenu: there are then no bar entries to step through or hit.
    bool context = false;
    bool right_button = false;
    int bar_sel = NoEntry;
    // Outermost first; back() is the level that keys act on.
    std::vector<Popup> popups;
    bool mouse = false;
    // Ends the loop. Since any message to the owner may set it through check_owner(), code that
    // goes on after such a message tests it first.
    bool done = false;
    bool has_command = false;
    bool system_command = false;
    UINT command = 0;
    // Message time of the event that began menu mode, the start of the double-click interval.
    LONG started = 0;
};

// popup_proc gets only a window handle and finds its pop-up through this pointer. While it is set,
// a second menu mode is refused.
Tracker* g_tracker = nullptr;

// Clears the active tracker however the loop is left, also when a task is ended from
// outside while its menu is open (its windows go with the task).
struct TrackerScope {
    // Keeps the address of the caller's local, so the scope must be declared after the tracker and
    // so be destroyed before it.
    explicit TrackerScope(Tracker& t) { g_tracker = &t; }
    ~TrackerScope() { g_tracker = nullptr; }
    TrackerScope(TrackerScope const&) = delete;
    TrackerScope& operator=(TrackerScope const&) = delete;
};

// The right and bottom edges are outside, so of two items that touch only one can match a point.
bool inside(RECT const& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void fill(HDC hdc, RECT r, COLORREF c)
{
    HBRUSH b = CreateSolidBrush(c);
    FillRect(hdc, &r, b);
    DeleteObject(b);
}

// The result points into the menu's own vector and lasts only until its items change, which the
// owner may do in any message handler. Look the item up again after a send.
MenuItem const* item_of(HMENU menu, int index)
{
    auto* m = find_menu(menu);
    if (!m || index < 0 || static_cast<size_t>(index) >= m->items.size())
        return nullptr;
    return &m->items[static_cast<size_t>(index)];
}

// Keeps the '&' for DrawText to turn into an underline, whereas layout() measures menu_label(),
// which has none. Without a tab find() gives npos and the whole text is returned.
std::string prefixed_label(std::string const& text) { return text.substr(0, text.find('\t')); }

void paint_check(HDC hdc, int x, int cy, COLORREF c)
{
    // A tick: three pixels down to the right, then five up.
    for (int i = 0; i < 3; ++i)
        fill(hdc, { x + i, cy + i, x + i + 2, cy + i + 2 }, c);
    // The first stroke ends with a block at (x + 2, cy + 2); this one starts at (x + 3, cy + 1)
    // and ends at (x + 7, cy - 3), so the two join.
    for (int i = 0; i < 5; ++i)
        fill(hdc, { x + 3 + i, cy + 1 - i, x + 5 + i, cy + 3 - i }, c);
}

void paint_popup(Popup const& p, HDC hdc)
{
    auto* m = find_menu(p.menu);
    RECT all { 0, 0, p.screen.right - p.screen.left, p.screen.bottom - p.screen.top };
    // Covers the whole client area because WM_ERASEBKGND is answered without erasing anything.
    fill(hdc, all, GetSysColor(COLOR_MENU));
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FrameRect(hdc, &all, frame);
    DeleteObject(frame);
    // The menu may have been destroyed while its window is open; the empty frame is then all there
    // is to draw.
    if (!m)
        return;
    SetBkMode(hdc, TRANSPARENT);
    // The rectangles date from the opening, but the owner may have added or removed items since,
    // so both lengths bound the loop.
    for (size_t i = 0; i < m->items.size() && i < p.items.size(); ++i) {
        auto const& item = m->items[i];
        RECT r = p.items[i];
        if (item.is_separator()) {
            int mid = (r.top + r.bottom) / 2;
            fill(hdc, { r.left, mid, r.right, mid + 1 }, GetSysColor(COLOR_WINDOWFRAME));
            continue;
        }
        bool lit = static_cast<int>(i) == p.sel;
        if (lit)
            fill(hdc, r, GetSysColor(COLOR_HIGHLIGHT));
        // Gray is tested first, so a grayed item keeps its gray text even on the highlight.
        // MF_DISABLED alone does not change the look.
        COLORREF text = GetSysColor((item.flags & MF_GRAYED) ? COLOR_GRAYTEXT
                : lit                                        ? COLOR_HIGHLIGHTTEXT
                                                             : COLOR_MENUTEXT);
        SetTextColor(hdc, text);
        // Label and accelerator share this rectangle, one aligned left and the other right;
        // layout() made it wide enough for both.
        RECT label { r.left + CheckColumn, r.top, r.right - ArrowColumn, r.bottom };
        std::string shown = prefixed_label(item.text);
        DrawText(hdc, shown.c_str(), -1, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        std::string accel = menu_accelerator(item.text);
        // DT_NOPREFIX because an '&' in accelerator text is an ordinary character.
        if (!accel.empty())
            DrawText(hdc, accel.c_str(), -1, &label, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        int cy = (r.top + r.bottom) / 2 - 2;
        if (item.flags & MF_CHECKED)
            paint_check(hdc, r.left + 3, cy, text);
        if (item.flags & MF_POPUP) {
            int x = r.right - ArrowColumn + 5;
            // Four columns one pixel wide, 7, 5, 3 and 1 pixels high, make a triangle that points
            // right.
            for (int k = 0; k < 4; ++k)
                fill(hdc, { x + k, cy - 2 + k, x + k + 1, cy + 5 - k }, text);
        }
    }
}

LRESULT popup_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        // BeginPaint and EndPaint run even with no tracker, since they validate the window;
        // without them WM_PAINT would keep coming back.
        if (g_tracker && hdc) {
            for (auto const& p : g_tracker->popups) {
                if (p.wnd == hwnd)
                    paint_popup(p, hdc);
            }
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Claims the background is erased, which avoids a flash before paint_popup() fills it.
    case WM_ERASEBKGND:
        return 1;
    // A click on a pop-up must not take the activation away from the owner.
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Registers the class on the first pop-up; later calls find it and return.
void ensure_popup_class()
{
    WNDCLASS probe {};
    if (GetClassInfo(0, PopupClass, &probe))
        return;
    WNDCLASS wc {};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = popup_proc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = PopupClass;
    register_system_class(wc);
}

// Lays out the items and returns the pop-up's size.
SIZE layout(Popup& p)
{
    auto* m = find_menu(p.menu);
    // The screen's DC serves for measuring because the pop-up window does not exist yet: its size
    // comes from this result.
    HDC hdc = GetDC(0);
    SIZE line { 0, 0 };
    GetTextExtentPoint(hdc, "Ay", 2, &line);
    int label_w = 0;
    int accel_w = 0;
    if (m) {
        for (auto const& item : m->items) {
            SIZE s { 0, 0 };
            std::string label = menu_label(item.text);
            GetTextExtentPoint(hdc, label.c_str(), static_cast<int>(label.size()), &s);
            label_w = std::max(label_w, static_cast<int>(s.cx));
            std::string accel = menu_accelerator(item.text);
            if (!accel.empty()) {
                GetTextExtentPoint(hdc, accel.c_str(), static_cast<int>(accel.size()), &s);
                accel_w = std::max(accel_w, static_cast<int>(s.cx));
            }
        }
    }
    ReleaseDC(0, hdc);
    // The 2 is the one-pixel frame on both sides. A widest label of 60 and a widest accelerator of
    // 40 give 2 + 14 + 60 + 16 + 40 + 14 = 146; with no accelerators the gap goes too, leaving 90.
    int width = 2 + CheckColumn + label_w + (accel_w ? AcceleratorGap + accel_w : 0) + ArrowColumn;
    int item_h = line.cy + 4;
    // Starts below the top frame line. With a text height of 16 an item takes 20 and a separator
    // 10: item, separator, item lie at 1-21, 21-31 and 31-51, and the pop-up is 52 high.
    int y = 1;
    p.items.clear();
    if (m) {
        for (auto const& item : m->items) {
            int h = item.is_separator() ? item_h / 2 : item_h;
            p.items.push_back({ 1, y, width - 1, y + h });
            y += h;
        }
    }
    return { width, y + 1 };
}

// Paints at once instead of waiting for the queue. popup_proc reads the tracker's list, so p has
// to be the element in that list, already changed.
void repaint(Popup const& p)
{
    InvalidateRect(p.wnd, nullptr, FALSE);
    UpdateWindow(p.wnd);
}

void send_select(Tracker& t, HMENU menu, MenuItem const& item, bool system)
{
    UINT flags
        = (item.flags & ~MF_HILITE) | MF_HILITE | (t.mouse ? MF_MOUSESELECT : 0) | (system ? MF_SYSMENU : 0);
    // An item that opens a pop-up has no command to report, so the owner gets the pop-up's handle
    // in place of an id.
    WPARAM w = (item.flags & MF_POPUP) ? static_cast<WPARAM>(item.popup) : static_cast<WPARAM>(item.id);
    SendMessage(t.owner, WM_MENUSELECT, w, MAKELPARAM(static_cast<WORD>(flags), static_cast<WORD>(menu)));
}

// Closes from the innermost level outwards until level pop-ups remain; 0 closes them all. An entry
// leaves the list before its window is destroyed, so messages sent during the destruction no
// longer find it.
void close_popups_from(Tracker& t, size_t level)
{
    while (t.popups.size() > level) {
        HWND w = t.popups.back().wnd;
        t.popups.pop_back();
        if (w)
            DestroyWindow(w);
    }
}

// Follows messages sent to the owner, whose handler may have destroyed the window.
void check_owner(Tracker& t)
{
    if (!IsWindow(t.owner))
        t.done = true;
}

void open_popup(Tracker& t, HMENU menu, int index, bool system, POINT at, bool select_first)
{
    if (!find_menu(menu))
        return;
    // Done before WM_INITMENUPOPUP, so that the owner's handler sees the current state and has the
    // last word on it.
    if (system)
        update_system_menu(t.owner);
    // Must come before layout(): the owner may add, remove or gray items here, and the pop-up is
    // measured from what it leaves.
    SendMessage(t.owner, WM_INITMENUPOPUP, static_cast<WPARAM>(menu),
        MAKELPARAM(static_cast<WORD>(index), system ? 1 : 0));
    check_owner(t);
    if (t.done)
        return;
    Popup p;
    p.menu = menu;
    p.system = system;
    SIZE size = layout(p);
    int sw = GetSystemMetrics(SM_CXSCREEN);
    int sh = GetSystemMetrics(SM_CYSCREEN);
    // Pushes the pop-up back onto the screen: on a screen 640 wide, a pop-up of 100 asked for at
    // 620 opens at 540. One wider than the screen gives a negative limit, and max() puts it at 0.
    at.x = std::max(0, std::min(static_cast<int>(at.x), sw - static_cast<int>(size.cx)));
    at.y = std::max(0, std::min(static_cast<int>(at.y), sh - static_cast<int>(size.cy)));
    p.screen = { at.x, at.y, at.x + size.cx, at.y + size.cy };
    // Passes over separators only; a grayed item can be selected, just not chosen.
    if (select_first) {
        for (size_t i = 0; i < p.items.size(); ++i) {
            auto const* item = item_of(menu, static_cast<int>(i));
            if (item && !item->is_separator()) {
                p.sel = static_cast<int>(i);
                break;
            }
        }
    }
    ensure_popup_class();
    p.wnd = CreateWindow(PopupClass, "", WS_POPUP, at.x, at.y, size.cx, size.cy, t.owner, 0, 0, nullptr);
    // On failure the list is unchanged, which TrackPopupMenu uses to tell that nothing opened.
    if (!p.wnd)
        return;
    // The window is created hidden and shown only after it is in the list, because popup_proc
    // draws nothing for a window it cannot find there.
    t.popups.push_back(p);
    SetWindowPos(p.wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UpdateWindow(p.wnd);
    if (p.sel >= 0) {
        if (auto const* item = item_of(menu, p.sel))
            send_select(t, menu, *item, system);
    }
}

// Gives 0 for NoEntry and for a bar item that is a plain command, so callers use it to tell "drops
// a pop-up" from "runs a command".
HMENU entry_menu(Tracker const& t, int entry)
{
    if (entry == SystemEntry)
        return t.sys;
    auto const* item = item_of(t.bar, entry);
    return item && (item->flags & MF_POPUP) ? item->popup : 0;
}

// Where an entry's pop-up drops: under its bar item or under the system-menu box.
POINT drop_point(Tracker const& t, int entry)
{
    // The bar and box rectangles are relative to the window; adding its screen corner gives the
    // screen point that open_popup() wants.
    RECT wr;
    GetWindowRect(t.owner, &wr);
    RECT r {};
    if (entry == SystemEntry) {
        if (!system_box_rect_of(t.owner, r))
            return { wr.left, wr.top };
        return { wr.left + r.left, wr.top + r.bottom + 1 };
    }
    RECT bar;
    if (!menu_bar_rect_of(t.owner, bar))
        return { wr.left, wr.top };
    HDC hdc = GetWindowDC(t.owner);
    r = menu_bar_item_rect(t.bar, hdc, bar, entry);
    ReleaseDC(t.owner, hdc);
    return { wr.left + r.left, wr.top + bar.bottom };
}

// Moves menu mode to another entry: old pop-ups close, the bar is repainted, the owner is told,
// and only then may the new pop-up drop. With open false, or for a plain command, the entry is
// just highlighted.
void select_bar(Tracker& t, int entry, bool open, bool select_first)
{
    close_popups_from(t, 0);
    t.bar_sel = entry;
    paint_menu_bar_of(t.owner, entry >= 0 ? entry : -1, entry == SystemEntry);
    if (entry == SystemEntry) {
        // The system menu is no item of the bar, so a temporary pop-up item carries its handle to
        // send_select().
        MenuItem sys_item;
        sys_item.flags = MF_POPUP;
        sys_item.popup = t.sys;
        send_select(t, t.sys, sys_item, true);
    } else if (auto const* item = item_of(t.bar, entry)) {
        send_select(t, t.bar, *item, false);
    }
    check_owner(t);
    if (t.done || !open)
        return;
    if (HMENU menu = entry_menu(t, entry))
        open_popup(t, menu, entry == SystemEntry ? 0 : entry, entry == SystemEntry, drop_point(t, entry),
            select_first);
}

void select_item(Tracker& t, size_t level, int index)
{
    if (level >= t.popups.size())
        return;
    // Comes before the test for an unchanged selection, so going back to an outer level closes the
    // deeper ones even if its selected item stays the same.
    close_popups_from(t, level + 1);
    Popup& p = t.popups[level];
    if (p.sel == index)
        return;
    p.sel = index;
    repaint(p);
    if (auto const* item = item_of(p.menu, index))
        send_select(t, p.menu, *item, p.system);
    check_owner(t);
}

// Only records the choice and ends the loop; finish() posts it once the pop-ups are closed and the
// capture is released.
void choose_command(Tracker& t, UINT id, bool system)
{
    t.has_command = true;
    t.command = id;
    t.system_command = system;
    t.done = true;
}

// Enter, a mnemonic or a button release on the selected item of the innermost pop-up.
void choose_in_popup(Tracker& t, bool select_first)
{
    if (t.popups.empty())
        return;
    size_t level = t.popups.size() - 1;
    Popup& p = t.popups[level];
    // With nothing selected sel is -1 and the item null. That case and a grayed, disabled or
    // separator item leave the menu open.
    auto const* item = item_of(p.menu, p.sel);
    if (!item || !item->can_choose())
        return;
    if (item->flags & MF_POPUP) {
        RECT r = p.items[static_cast<size_t>(p.sel)];
        // Opens beside the item, two pixels over the parent's edge: a parent at left 50, top 100,
        // right 200 with the item at 41 gives (198, 141). open_popup() may grow the vector, so p
        // is not to be used after this call.
        open_popup(
            t, item->popup, p.sel, p.system, { p.screen.right - 2, p.screen.top + r.top }, select_first);
        return;
    }
    choose_command(t, item->id, p.system);
}

void choose_bar_entry(Tracker& t, bool select_first)
{
    if (entry_menu(t, t.bar_sel)) {
        if (t.popups.empty())
            select_bar(t, t.bar_sel, true, select_first);
        return;
    }
    int id = menu_bar_command(t.bar, t.bar_sel);
    if (id >= 0)
        choose_command(t, static_cast<UINT>(id), false);
}

// Lists the system menu first and then the bar from left to right, the ring that step_bar() walks.
std::vector<int> bar_entries(Tracker const& t)
{
    std::vector<int> out;
    if (t.sys)
        out.push_back(SystemEntry);
    if (auto* m = find_menu(t.bar)) {
        for (size_t i = 0; i < m->items.size(); ++i)
            out.push_back(static_cast<int>(i));
    }
    return out;
}

void step_bar(Tracker& t, int delta)
{
    auto entries = bar_entries(t);
    if (entries.empty())
        return;
    auto it = std::find(entries.begin(), entries.end(), t.bar_sel);
    int at = it == entries.end() ? 0 : static_cast<int>(it - entries.begin());
    int n = static_cast<int>(entries.size());
    // Adding n keeps the remainder from going negative: of 4 entries, left from 0 gives (0 - 1 +
    // 4) % 4 = 3, and right from 3 gives 0.
    at = (at + delta + n) % n;
    // Whether a pop-up is open is read before select_bar() closes it, so an open menu stays open
    // along the bar and a closed one stays closed.
    select_bar(t, entries[static_cast<size_t>(at)], !t.popups.empty(), true);
}

// Needs at least one open pop-up.
void step_item(Tracker& t, int delta)
{
    Popup& p = t.popups.back();
    int n = static_cast<int>(p.items.size());
    int at = p.sel;
    // At most n tries, so an empty menu or one of separators alone ends the search with the
    // selection unchanged.
    for (int k = 0; k < n; ++k) {
        // With nothing selected, Down begins at the first item and Up at the last; after that the
        // index wraps at both ends.
        at = at < 0 ? (delta > 0 ? 0 : n - 1) : (at + delta + n) % n;
        auto const* item = item_of(p.menu, at);
        if (item && !item->is_separator()) {
            select_item(t, t.popups.size() - 1, at);
            return;
        }
    }
}

void on_char(Tracker& t, char ch)
{
    if (ch >= 'A' && ch <= 'Z')
        ch = static_cast<char>(ch - 'A' + 'a');
    // With a pop-up open only its innermost level is searched, not the bar, and the first match
    // wins.
    if (!t.popups.empty()) {
        Popup& p = t.popups.back();
        for (size_t i = 0; i < p.items.size(); ++i) {
            auto const* item = item_of(p.menu, static_cast<int>(i));
            if (item && !item->is_separator() && menu_mnemonic(item->text) == ch) {
                select_item(t, t.popups.size() - 1, static_cast<int>(i));
                if (!t.done)
                    choose_in_popup(t, true);
                return;
            }
        }
        MessageBeep(0);
        return;
    }
    if (t.context)
        return;
    for (int entry : bar_entries(t)) {
        bool match = entry == SystemEntry
            ? ch == ' '
            : item_of(t.bar, entry) && menu_mnemonic(item_of(t.bar, entry)->text) == ch;
        if (match) {
            select_bar(t, entry, true, true);
            // select_bar() has already dropped a pop-up if there is one; a plain command on the
            // bar is chosen right away.
            if (!t.done && !entry_menu(t, entry))
                choose_bar_entry(t, true);
            return;
        }
    }
    MessageBeep(0);
}

void on_key(Tracker& t, UINT vk)
{
    t.mouse = false;
    bool in_popup = !t.popups.empty();
    // The pop-up of TrackPopupMenu is the root of its mode and cannot be closed alone. Escape
    // there ends the mode, while on a bar it first closes the pop-up and leaves the entry
    // highlighted.
    size_t base = t.context ? 1 : 0;
    switch (vk) {
    case VK_MENU:
    case VK_F10:
        forget_menu_key();
        t.done = true;
        return;
    case VK_ESCAPE:
        if (t.popups.size() > base)
            close_popups_from(t, t.popups.size() - 1);
        else
            t.done = true;
        return;
    case VK_LEFT:
    case VK_RIGHT: {
        // Left goes back one level only from a nested pop-up; from the first one it falls through
        // to step along the bar.
        if (vk == VK_LEFT && t.popups.size() > base + 1) {
            close_popups_from(t, t.popups.size() - 1);
            return;
        }
        // Right opens the selected item's pop-up if it has one that can be chosen, and otherwise
        // moves on to the next bar entry.
        if (vk == VK_RIGHT && in_popup) {
            auto const* item = item_of(t.popups.back().menu, t.popups.back().sel);
            if (item && (item->flags & MF_POPUP) && item->can_choose()) {
                choose_in_popup(t, true);
                return;
            }
        }
        if (!t.context)
            step_bar(t, vk == VK_LEFT ? -1 : 1);
        return;
    }
    case VK_UP:
    case VK_DOWN:
        if (in_popup)
            step_item(t, vk == VK_UP ? -1 : 1);
        else if (!t.context && entry_menu(t, t.bar_sel))
            select_bar(t, t.bar_sel, true, true);
        return;
    case VK_RETURN:
        if (in_popup)
            choose_in_popup(t, true);
        else if (!t.context)
            choose_bar_entry(t, true);
        return;
    }
}

struct Hit {
    int level = -1; // pop-up index, or -1 when the point is on no pop-up
    int item = -1;
    int entry = NoEntry;
};

Hit hit_at(Tracker const& t, POINT pt)
{
    Hit h;
    // Goes from the innermost level outwards because a nested pop-up overlaps its parent and lies
    // on top of it.
    for (int level = static_cast<int>(t.popups.size()) - 1; level >= 0; --level) {
        auto const& p = t.popups[static_cast<size_t>(level)];
        if (!inside(p.screen, pt))
            continue;
        h.level = level;
        POINT local { pt.x - p.screen.left, pt.y - p.screen.top };
        // On the frame no item matches: level is set but item stays -1, so a press there neither
        // selects nor closes anything.
        for (size_t i = 0; i < p.items.size(); ++i) {
            if (inside(p.items[i], local))
                h.item = static_cast<int>(i);
        }
        return h;
    }
    if (t.context)
        return h;
    RECT wr;
    GetWindowRect(t.owner, &wr);
    POINT local { pt.x - wr.left, pt.y - wr.top };
    RECT r;
    if (t.sys && system_box_rect_of(t.owner, r) && inside(r, local)) {
        h.entry = SystemEntry;
        return h;
    }
    if (t.bar && menu_bar_rect_of(t.owner, r)) {
        HDC hdc = GetWindowDC(t.owner);
        int i = menu_bar_item_at(t.bar, hdc, r, local);
        ReleaseDC(t.owner, hdc);
        if (i >= 0)
            h.entry = i;
    }
    return h;
}

void on_mouse(Tracker& t, MSG const& msg)
{
    // msg.pt is in screen coordinates, as the pop-up rectangles are, so the client coordinates in
    // lParam are not needed.
    Hit h = hit_at(t, msg.pt);
    bool press = msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK
        || msg.message == WM_RBUTTONDOWN || msg.message == WM_RBUTTONDBLCLK;
    // The right button's release chooses only if the caller of TrackPopupMenu asked for it with
    // TPM_RIGHTBUTTON.
    bool release = msg.message == WM_LBUTTONUP || (t.right_button && msg.message == WM_RBUTTONUP);
    bool held = (msg.wParam & (MK_LBUTTON | MK_RBUTTON)) != 0;
    t.mouse = true;
    if (msg.message == WM_MOUSEMOVE) {
        // With the bar only highlighted from the keyboard, moving the mouse without a button must
        // not drop menus.
        if (!held && t.popups.empty())
            return;
        if (h.level >= 0 && h.item >= 0 && item_of(t.popups[static_cast<size_t>(h.level)].menu, h.item)
            && !item_of(t.popups[static_cast<size_t>(h.level)].menu, h.item)->is_separator())
            select_item(t, static_cast<size_t>(h.level), h.item);
        else if (h.entry != NoEntry && h.entry != t.bar_sel)
            select_bar(t, h.entry, true, false);
        return;
    }
    if (press) {
        if (h.level >= 0) {
            if (h.item >= 0)
                select_item(t, static_cast<size_t>(h.level), h.item);
        } else if (h.entry != NoEntry) {
            // If menu mode began at 1000, a press on the box at 1400 closes the window; one at
            // 1600 is too late and just ends menu mode if the pop-up is open.
            if (h.entry == SystemEntry && t.bar_sel == SystemEntry && msg.time - t.started <= DoubleClickMs)
                choose_command(t, SC_CLOSE, true);
            else if (h.entry == t.bar_sel && !t.popups.empty())
                t.done = true;
            else
                select_bar(t, h.entry, true, false);
        } else {
            t.done = true;
        }
        return;
    }
    if (release) {
        if (h.level >= 0) {
            // Only the selected item of the innermost level is chosen, so a release over an outer
            // pop-up does nothing.
            if (h.item >= 0 && static_cast<size_t>(h.level) == t.popups.size() - 1
                && t.popups.back().sel == h.item)
                choose_in_popup(t, false);
        } else if (h.entry != NoEntry) {
            if (h.entry == t.bar_sel && !entry_menu(t, h.entry))
                choose_bar_entry(t, false);
        } else if (t.popups.empty()) {
            // A release outside ends the mode only when nothing is open; otherwise the pop-up
            // stays, so a menu can also be used by separate clicks.
            t.done = true;
        }
    }
}

void finish(Tracker& t)
{
    close_popups_from(t, 0);
    // Another window may have taken the capture in the meantime, and it must keep it.
    if (GetCapture() == t.owner)
        ReleaseCapture();
    if (!IsWindow(t.owner))
        return;
    if (!t.context)
        paint_menu_bar_of(t.owner, -1, false);
    // A flags word of 0xFFFF with no menu tells the owner that the menu has closed.
    SendMessage(t.owner, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
    // Asks again because the WM_MENUSELECT handler may have destroyed the window. The command is
    // posted, not sent, so it is handled after menu mode is over and its handler can open a menu
    // itself.
    if (t.has_command && IsWindow(t.owner))
        PostMessage(
            t.owner, t.system_command ? WM_SYSCOMMAND : WM_COMMAND, static_cast<WPARAM>(t.command), 0);
}

// finish() runs even when done was set before the loop, so pop-ups and highlight from the opening
// steps are cleared in that case too.
void run(Tracker& t)
{
    if (!t.done) {
        SetCapture(t.owner);
        MSG msg;
        while (!t.done) {
            if (!GetMessage(&msg, 0, 0, 0)) {
                // The quit message belongs to the program's own loop, so it is put back for that
                // loop to find.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            check_owner(t);
            if (t.done)
                break;
            switch (msg.message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                // VK_LEFT, VK_UP, VK_RIGHT and VK_DOWN are consecutive codes, so the range covers
                // the four arrows. Other keys are translated and come back as WM_CHAR or
                // WM_SYSCHAR for on_char().
                if (msg.wParam == VK_MENU || msg.wParam == VK_F10 || msg.wParam == VK_ESCAPE
                    || (msg.wParam >= VK_LEFT && msg.wParam <= VK_DOWN) || msg.wParam == VK_RETURN)
                    on_key(t, static_cast<UINT>(msg.wParam));
                else
                    TranslateMessage(&msg);
                break;
            case WM_CHAR:
            case WM_SYSCHAR:
                on_char(t, static_cast<char>(msg.wParam & 0xFF));
                break;
            case WM_KEYUP:
            case WM_SYSKEYUP:
                break;
            default:
                // Mouse messages are used up here and non-client ones dropped, so the owner does
                // not act on clicks meant for the menu. The rest is dispatched, which keeps
                // painting and timers going.
                if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
                    on_mouse(t, msg);
                else if (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMOUSEMOVE + 9)
                    break;
                else
                    DispatchMessage(&msg);
            }
            check_owner(t);
        }
    }
    finish(t);
}

// Fills in the tracker without sending WM_INITMENU. Fails for an unknown or disabled window, while
// another menu mode runs, or when there is neither a bar nor a system menu.
bool start(Tracker& t, HWND hwnd)
{
    auto* w = find_window(hwnd);
    if (!w || g_tracker || (w->style & WS_DISABLED))
        return false;
    t.owner = hwnd;
    RECT bar;
    t.bar = menu_bar_rect_of(hwnd, bar) ? w->menu : 0;
    t.sys = system_menu_of(hwnd);
    t.started = GetMessageTime();
    return t.bar || t.sys;
}

}

void track_menu_from_mouse(HWND hwnd, int hit, POINT screen_pt)
{
    Tracker t;
    if (!start(t, hwnd))
        return;
    TrackerScope scope(t);
    t.mouse = true;
    Hit h = hit_at(t, screen_pt);
    // The caller's hit code and the tracker's own hit test must agree on box or bar. Leaving here
    // needs no finish(), as nothing has been opened or announced.
    if (h.entry == NoEntry || (hit == HTSYSMENU) != (h.entry == SystemEntry))
        return;
    // Sent before anything drops, so the owner can still bring its menus up to date.
    SendMessage(hwnd, WM_INITMENU, static_cast<WPARAM>(h.entry == SystemEntry ? t.sys : t.bar), 0);
    check_owner(t);
    if (!t.done)
        select_bar(t, h.entry, true, false);
    run(t);
}

void track_menu_from_key(HWND hwnd, char ch)
{
    Tracker t;
    if (!start(t, hwnd))
        return;
    TrackerScope scope(t);
    if (ch >= 'A' && ch <= 'Z')
        ch = static_cast<char>(ch - 'A' + 'a');
    int entry = NoEntry;
    if (ch == 0) {
        // Alt alone goes to the first bar item, or to the system menu if the bar is missing or
        // empty.
        entry = t.bar && GetMenuItemCount(t.bar) > 0 ? 0 : (t.sys ? SystemEntry : NoEntry);
    } else if (ch == ' ') {
        entry = t.sys ? SystemEntry : NoEntry;
    } else if (auto* m = find_menu(t.bar)) {
        for (size_t i = 0; i < m->items.size(); ++i) {
            if (menu_mnemonic(m->items[i].text) == ch) {
                entry = static_cast<int>(i);
                break;
            }
        }
    }
    if (entry == NoEntry) {
        if (ch)
            MessageBeep(0);
        return;
    }
    SendMessage(hwnd, WM_INITMENU, static_cast<WPARAM>(entry == SystemEntry ? t.sys : t.bar), 0);
    check_owner(t);
    if (!t.done) {
        // Alt or F10 alone only highlights the entry; a character also drops its pop-up.
        select_bar(t, entry, ch != 0, true);
        if (ch && !t.done && !entry_menu(t, entry))
            choose_bar_entry(t, true);
    }
    run(t);
}

}

using namespace win16::user;

// The pop-up opens at (x, y) as the alignment flags place it; a chosen item's WM_COMMAND
// is posted to hwnd. lprc (the area a click may land in without closing) is not used.
BOOL TrackPopupMenu(HMENU hMenu, UINT fuFlags, int x, int y, int, HWND hwnd, LPCRECT)
{
    // The menu mode already running owns the capture and g_tracker, so a nested call is turned
    // down before it sends anything.
    if (!find_menu(hMenu) || !IsWindow(hwnd) || g_tracker)
        return FALSE;
    Tracker t;
    t.owner = hwnd;
    t.context = true;
    t.right_button = (fuFlags & TPM_RIGHTBUTTON) != 0;
    t.started = GetMessageTime();
    TrackerScope scope(t);
    SendMessage(hwnd, WM_INITMENU, static_cast<WPARAM>(hMenu), 0);
    check_owner(t);
    if (!t.done) {
        // Laid out only to learn the width for the alignment; open_popup() measures again after
        // WM_INITMENUPOPUP. With a width of 120 and x at 300, right alignment starts at 180 and
        // centring at 240.
        Popup probe;
        probe.menu = hMenu;
        int width = layout(probe).cx;
        if (fuFlags & TPM_RIGHTALIGN)
            x -= width;
        else if (fuFlags & TPM_CENTERALIGN)
            x -= width / 2;
        open_popup(t, hMenu, 0, false, { x, y }, false);
        // Without a pop-up there would be nothing to click or leave, so the loop is skipped and
        // run() only cleans up.
        if (t.popups.empty())
            t.done = true;
    }
    run(t);
    return TRUE;
}
