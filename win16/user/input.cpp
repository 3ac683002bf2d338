// Routing hardware input: hit testing through WM_NCHITTEST, capture, activation on a click
// (WM_MOUSEACTIVATE), double clicks for CS_DBLCLKS classes, WM_SETCURSOR, and the keys of
// the focus window. TranslateMessage makes WM_CHAR from the characters keys carried.
#include "win16/user/input.h"
#include "win16/kernel/code_page.h"
#include "win16/kernel/code_page_convert.h"
#include "win16/user/keyboard.h"
#include "win16/user/queue.h"
#include "win16/user/window.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>

namespace win16::user {

namespace {

struct LastClick {
    HWND hwnd = 0;
    POINT pt {};
    DWORD time = 0;
    UINT hit = 0;
};
LastClick g_last_click;
WORD g_buttons = 0;
// Key states by virtual key: 0x80 down, 0x01 toggled (every press flips it). The hardware
// table follows the events as they happen; the message table follows the input messages
// as tasks take them, so GetKeyState answers for the message being handled.
BYTE g_hardware_keys[256];
BYTE g_message_keys[256];
// The BIOS turns NumLock on when the PC starts, and Windows takes the lights as it finds them.
[[maybe_unused]] bool const g_numlock_at_start = (g_hardware_keys[VK_NUMLOCK] = g_message_keys[VK_NUMLOCK] = 0x01, true);

void set_key(BYTE* table, UINT vk, bool down)
{
    BYTE& k = table[vk & 0xFF];
    if (down && !(k & 0x80))
        k ^= 0x01;
    k = static_cast<BYTE>(down ? (k | 0x80) : (k & ~0x80));
}

UINT button_key(UINT mouse_msg)
{
    switch (mouse_msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        return VK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return VK_RBUTTON;
    }
    return 0;
}

// MK_ flags for the wParam of mouse messages: the buttons and the Shift and Ctrl keys.
WPARAM mouse_key_flags()
{
    WPARAM keys = g_buttons;
    if (g_hardware_keys[VK_SHIFT] & 0x80)
        keys |= MK_SHIFT;
    if (g_hardware_keys[VK_CONTROL] & 0x80)
        keys |= MK_CONTROL;
    return keys;
}
// Alt or F10 while it is the only key pressed since it went down, and whether the key-up
// last taken ended such a press.
UINT g_menu_key = 0;
bool g_menu_key_alone = false;
UINT g_last_key_up = 0;
// A character given with a key instead of the layout's, or none at all, for TranslateMessage.
struct KeyChar {
    bool given;
    char ch;
};
std::map<UINT, KeyChar> g_key_chars;
constexpr DWORD DoubleClickMs = 500;

MSG make(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return MSG { hwnd, msg, wParam, lParam, message_time(), cursor_position() };
}

Window* enabled_target(Window* w)
{
    // Mouse input over a disabled child goes to its parent.
    while (w && (w->style & WS_CHILD) && (w->style & WS_DISABLED) && w->parent)
        w = w->parent;
    return w;
}

bool contains(RECT const& r, POINT pt) { return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom; }

// The deepest window under a point among `list` (Z order, topmost first) and their
// children. A window that answers WM_NCHITTEST with HTTRANSPARENT passes the point on to
// the windows below it, and to its parent when none of them takes it; a group box lying
// over its radio buttons relies on that. A disabled window's children are not searched.
Window* hit_in(std::vector<Window*> const& list, POINT pt, LRESULT& hit)
{
    for (auto* w : std::vector<Window*>(list)) {
        if (find_window(w->handle) != w || !(w->style & WS_VISIBLE) || !contains(window_rect_on_screen(*w), pt))
            continue;
        if (!(w->style & WS_DISABLED) && !w->children.empty() && contains(client_rect_on_screen(*w), pt)) {
            if (Window* inner = hit_in(w->children, pt, hit))
                return inner;
        }
        HWND h = w->handle;
        hit = SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
        if (find_window(h) != w)
            return nullptr;
        if (hit != HTTRANSPARENT)
            return w;
    }
    return nullptr;
}

Window* target_at(POINT pt, LRESULT& hit)
{
    hit = HTNOWHERE;
    return hit_in(top_level(), pt, hit);
}

// The desktop belongs to no program, yet its mouse messages pass through a task's queue
// like any others, so that the system's mouse hooks see every move and click on the bare
// screen: they go to the task of the active window, or to the first task when none is active.
void deliver_to_desktop(UINT client_msg)
{
    kernel::Task* task = nullptr;
    if (auto* active = find_window(GetActiveWindow()))
        task = active->task;
    if (!task) {
        for (auto* t : kernel::tasks()) {
            if (t->state != kernel::TaskState::Ended) {
                task = t;
                break;
            }
        }
    }
    if (!task)
        return;
    POINT pt = cursor_position();
    queue_of(*task).input.push_back(
        make(desktop()->handle, client_msg, mouse_key_flags(), MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y))));
    wake(task);
}

void deliver_mouse(UINT client_msg, MouseButton button, bool down)
{
    POINT pt = cursor_position();
    Window* w = nullptr;
    LRESULT hit = HTCLIENT;
    if (HWND cap = GetCapture()) {
        w = find_window(cap);
    } else {
        w = target_at(pt, hit);
        if (!w) {
            deliver_to_desktop(client_msg);
            return;
        }
        w = enabled_target(w);
        if (w && (w->style & WS_DISABLED))
            return;
    }
    if (!w)
        return;
    WPARAM keys = mouse_key_flags();
    if (!GetCapture() && client_msg != WM_MOUSEMOVE)
        SendMessage(w->handle, WM_SETCURSOR, w->handle, MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(client_msg)));
    if (client_msg == WM_MOUSEMOVE && !GetCapture())
        SendMessage(w->handle, WM_SETCURSOR, w->handle, MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
    if (!find_window(w->handle))
        return;
    if (down && button != MouseButton::None && !GetCapture()) {
        Window* top = w;
        while (top->parent && top->parent != desktop())
            top = top->parent;
        if (top->handle != GetActiveWindow()) {
            auto ma = SendMessage(w->handle, WM_MOUSEACTIVATE, top->handle,
                MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(client_msg)));
            if (ma != MA_NOACTIVATE)
                SetActiveWindow(top->handle);
            if (ma == MA_ACTIVATEANDEAT || !find_window(w->handle))
                return;
        }
        // A second press close by and soon enough is a double click for CS_DBLCLKS windows.
        bool dbl = g_last_click.hwnd == w->handle && g_last_click.hit == static_cast<UINT>(hit)
            && message_time() - g_last_click.time <= DoubleClickMs
            && std::abs(g_last_click.pt.x - pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK)
            && std::abs(g_last_click.pt.y - pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
        bool wants_dbl = hit != HTCLIENT || (w->cls && (w->cls->wc.style & CS_DBLCLKS));
        if (dbl && wants_dbl) {
            client_msg += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
            g_last_click = {};
        } else {
            g_last_click = { w->handle, pt, message_time(), static_cast<UINT>(hit) };
        }
    }
    if (hit == HTCLIENT || GetCapture() == w->handle) {
        POINT c = pt;
        ScreenToClient(w->handle, &c);
        queue_input(make(w->handle, client_msg, keys, MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y))));
    } else {
        UINT nc = client_msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        queue_input(make(w->handle, nc, static_cast<WPARAM>(hit), MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y))));
    }
}

}

void mouse_event(int x, int y, MouseButton button, bool down)
{
    x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - 1));
    y = std::max(0, std::min(y, GetSystemMetrics(SM_CYSCREEN) - 1));
    POINT old = cursor_position();
    set_cursor_position({ x, y });
    if (old.x != x || old.y != y || button == MouseButton::None)
        deliver_mouse(WM_MOUSEMOVE, MouseButton::None, false);
    if (button == MouseButton::None)
        return;
    WORD bit = button == MouseButton::Left ? MK_LBUTTON : MK_RBUTTON;
    set_key(g_hardware_keys, button == MouseButton::Left ? VK_LBUTTON : VK_RBUTTON, down);
    if (down)
        g_buttons |= bit;
    else
        g_buttons &= static_cast<WORD>(~bit);
    UINT base = button == MouseButton::Left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
    deliver_mouse(down ? base : base + 1, button, down);
}

namespace {

// A press the system took for itself (Ctrl+Esc): its release is not delivered either.
bool g_swallowed[256];

void key_stroke(UINT vk, bool down, UINT scan, bool alt)
{
    vk &= 0xFF;
    // A keypad key keeps its own scan code whatever NumLock makes of its virtual key.
    if (!scan) {
        if (auto const* k = key_by_vk(vk))
            scan = k->scan | (k->extended ? 0x100u : 0u);
    }
    vk = keypad_key(vk, (g_hardware_keys[VK_NUMLOCK] & 0x01) != 0);
    bool was_down = (g_hardware_keys[vk] & 0x80) != 0;
    set_key(g_hardware_keys, vk, down);
    if (g_swallowed[vk]) {
        if (!down)
            g_swallowed[vk] = false;
        return;
    }
    bool ctrl = (g_hardware_keys[VK_CONTROL] & 0x80) != 0;
    bool alt_held = alt || (vk != VK_MENU && (g_hardware_keys[VK_MENU] & 0x80));
    // Ctrl+Esc belongs to Windows: it calls up the Task List whatever program is active.
    if (down && vk == VK_ESCAPE && ctrl && !alt_held) {
        g_swallowed[vk] = true;
        if (HWND active = GetActiveWindow())
            queue_input(make(active, WM_SYSCOMMAND, SC_TASKLIST, 0));
        return;
    }
    HWND target = GetFocus();
    // With Ctrl held Alt makes no system key: Ctrl+Alt combinations are ordinary keys.
    bool sys = (!ctrl && (alt_held || vk == VK_MENU)) || vk == VK_F10 || !target;
    if (!target)
        target = GetActiveWindow();
    if (!target)
        return;
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    DWORD bits = 1 | (static_cast<DWORD>(scan & 0xFF) << 16);
    if (scan & 0x100)
        bits |= 1UL << 24;
    if (alt_held || (vk == VK_MENU && down))
        bits |= 1UL << 29;
    if (!down)
        bits |= (1UL << 30) | (1UL << 31);
    else if (was_down)
        bits |= 1UL << 30;
    queue_input(make(target, msg, static_cast<WPARAM>(vk), static_cast<LPARAM>(bits)));
}

void queue_char(unsigned char b)
{
    HWND target = GetFocus();
    if (!target)
        return;
    queue_input(make(target, WM_CHAR, b, 1));
}

}

void key_event(UINT vk, bool down, char ch, bool alt)
{
    // TranslateMessage needs the character even after the key went up again.
    if (down && ch)
        g_key_chars[keypad_key(vk & 0xFF, (g_hardware_keys[VK_NUMLOCK] & 0x01) != 0)] = KeyChar { true, ch };
    key_stroke(vk, down, 0, alt);
}

void key_down(UINT vk, UINT scan, bool typed)
{
    UINT reported = keypad_key(vk & 0xFF, (g_hardware_keys[VK_NUMLOCK] & 0x01) != 0);
    if (typed)
        g_key_chars.erase(reported);
    else
        g_key_chars[reported] = KeyChar { true, 0 };
    key_stroke(vk, true, scan, false);
}

void key_up(UINT vk, UINT scan) { key_stroke(vk, false, scan, false); }

void text_input(std::string_view utf8)
{
    int cp = session_code_page();
    std::string bytes = utf8_to_code_page(cp, utf8);
    for (char c : bytes)
        queue_char(static_cast<unsigned char>(c));
}

void type_character(std::string_view bytes)
{
    if (bytes.size() == 1) {
        bool caps = (g_hardware_keys[VK_CAPITAL] & 0x01) != 0;
        if (auto k = key_for_character(static_cast<unsigned char>(bytes[0]), caps)) {
            press_keys(*k);
            return;
        }
    }
    for (char c : bytes)
        queue_char(static_cast<unsigned char>(c));
}

void press_keys(KeyCombo const& combo)
{
    if (combo.ctrl)
        key_down(VK_CONTROL);
    if (combo.alt)
        key_down(VK_MENU);
    if (combo.shift)
        key_down(VK_SHIFT);
    key_down(combo.vk);
    key_up(combo.vk);
    if (combo.shift)
        key_up(VK_SHIFT);
    if (combo.alt)
        key_up(VK_MENU);
    if (combo.ctrl)
        key_up(VK_CONTROL);
}

void note_input_taken(MSG const& msg)
{
    g_menu_key_alone = false;
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
        UINT vk = static_cast<UINT>(msg.wParam);
        bool repeat = down && (msg.lParam & (1L << 30));
        if (down && !repeat)
            g_menu_key = (vk == VK_MENU || vk == VK_F10) ? vk : 0;
        else if (!down && vk == g_menu_key) {
            g_menu_key_alone = true;
            g_last_key_up = vk;
            g_menu_key = 0;
        }
        set_key(g_message_keys, static_cast<UINT>(msg.wParam), down);
        // A key typed with Alt held has Alt down while it is handled.
        if (msg.wParam != VK_MENU)
            set_key(g_message_keys, VK_MENU, (msg.lParam & (1L << 29)) != 0 || (g_hardware_keys[VK_MENU] & 0x80));
        return;
    }
    }
    if (UINT vk = button_key(msg.message)) {
        bool down = msg.message != WM_LBUTTONUP && msg.message != WM_RBUTTONUP;
        g_menu_key = 0;
        set_key(g_message_keys, vk, down);
    }
}

bool menu_key_released_alone(UINT vk) { return g_menu_key_alone && g_last_key_up == vk; }

void forget_menu_key() { g_menu_key = 0; }

void reset_key_state()
{
    g_menu_key = 0;
    g_menu_key_alone = false;
    std::fill(std::begin(g_hardware_keys), std::end(g_hardware_keys), BYTE { 0 });
    std::fill(std::begin(g_message_keys), std::end(g_message_keys), BYTE { 0 });
    std::fill(std::begin(g_swallowed), std::end(g_swallowed), false);
    g_hardware_keys[VK_NUMLOCK] = g_message_keys[VK_NUMLOCK] = 0x01;
    g_buttons = 0;
    g_key_chars.clear();
    g_last_click = {};
}

// The character TranslateMessage posts for a key-down message, by the key state of the
// message (GetKeyState's) as Windows' ToAscii reads it.
unsigned char key_char_of(MSG const& msg)
{
    UINT vk = static_cast<UINT>(msg.wParam) & 0xFF;
    auto it = g_key_chars.find(vk);
    if (it != g_key_chars.end()) {
        char c = it->second.ch;
        g_key_chars.erase(it);
        return static_cast<unsigned char>(c);
    }
    bool shift = (g_message_keys[VK_SHIFT] & 0x80) != 0;
    bool ctrl = (g_message_keys[VK_CONTROL] & 0x80) != 0;
    bool alt = (msg.lParam & (1L << 29)) != 0;
    bool caps = (g_message_keys[VK_CAPITAL] & 0x01) != 0;
    return key_character(vk, shift, ctrl, alt, caps);
}

}

using namespace win16::user;
namespace kernel = win16::kernel;

BOOL TranslateMessage(MSG const* lpMsg)
{
    if (!lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN))
        return FALSE;
    unsigned char ch = key_char_of(*lpMsg);
    if (!ch)
        return FALSE;
    UINT msg = lpMsg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    auto* w = find_window(lpMsg->hwnd);
    if (!w || !w->task)
        return FALSE;
    // The character goes to the front of the queue, ahead of later input, as Windows posts it.
    auto& q = queue_of(*w->task);
    q.posted.push_front(MSG { lpMsg->hwnd, msg, static_cast<WPARAM>(ch), lpMsg->lParam,
        lpMsg->time, lpMsg->pt });
    return TRUE;
}

BOOL GetCursorPos(LPPOINT lpPoint)
{
    if (!lpPoint)
        return FALSE;
    *lpPoint = cursor_position();
    return TRUE;
}

void SetCursorPos(int x, int y) { set_cursor_position({ x, y }); }

int GetKeyState(int nVirtKey)
{
    BYTE k = g_message_keys[nVirtKey & 0xFF];
    // Down gives a negative 16-bit value; the low bit is the toggle.
    return static_cast<short>(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
}

int GetAsyncKeyState(int nVirtKey)
{
    return (g_hardware_keys[nVirtKey & 0xFF] & 0x80) ? static_cast<short>(0x8000) : 0;
}
