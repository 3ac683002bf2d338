// Window classes, the window tree, CreateWindow and DestroyWindow, and the window's own
// data (text, styles, words and longs, ids). Geometry and visibility are in window_pos.cpp.
#include "win16/user/window.h"
#include "win16/gdi/ownership.h"
#include "win16/user/hook.h"
#include "win16/user/queue.h"
#include "win16/user/screen.h"
#include "win16/user/timer.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <strings.h>

namespace win16::user {

namespace {

// Owns the classes. Windows point at them directly, so a class may go only when no window uses it;
// unique_ptr keeps the addresses steady while the vector grows.
std::vector<std::unique_ptr<WindowClass>> g_classes;
// Owns every window, the desktop included. Parent, child and owner links and the table below are
// plain pointers into it, so they must be cleared before an entry is erased.
std::map<HWND, std::unique_ptr<Window>> g_windows;
// Lies below 0x0020, the first handle next_handle gives out, so the two never meet.
constexpr HWND DesktopHandle = 0x0010;

// Handles are multiples of four below 0x2000 (next_handle); every message and call looks its
// window up, so the live ones are also kept in a table by handle beside the map.
constexpr unsigned HandleLimit = 0x2000;
// One slot for each multiple of four, 2048 in all: handle 0x0024 is slot 9. Null means that no
// such window lives.
Window* g_by_handle[HandleLimit / 4] = {};

// The map and the table must always agree; free_window takes a window out of both.
void enter_window(HWND h, std::unique_ptr<Window> w)
{
    g_by_handle[h / 4] = w.get();
    g_windows[h] = std::move(w);
}

LRESULT desktop_proc(HWND, UINT msg, WPARAM, LPARAM)
{
    // The desktop is painted by the window manager itself (expose_screen_rect).
    return msg == WM_ERASEBKGND ? 1 : 0;
}

// Builds the desktop on first use and enters it like any other window. The rectangle is set again
// on every call, so it follows the current screen size.
Window& desktop_window()
{
    static Window* d = [] {
        auto w = std::make_unique<Window>();
        w->handle = DesktopHandle;
        w->proc = desktop_proc;
        w->style = WS_VISIBLE | WS_CLIPCHILDREN;
        w->created = true;
        auto* raw = w.get();
        enter_window(DesktopHandle, std::move(w));
        return raw;
    }();
    d->rect = { 0, 0, screen().width(), screen().height() };
    return *d;
}

// Goes through 0x0020 to 0x1FFC in steps of four, then starts again and skips handles still in
// use. Counting on instead of taking the lowest free one keeps an old handle from soon meaning a
// new window.
HWND next_handle()
{
    static unsigned next = 0x0020;
    for (;;) {
        HWND h = static_cast<HWND>(next);
        next = next >= 0x1FFC ? 0x0020 : next + 4;
        if (!g_windows.count(h))
            return h;
    }
}

// A class may be named by an atom in place of a string pointer. Such a value is below 0x10000 and
// must not be read as text.
bool is_atom_name(LPCSTR name) { return reinterpret_cast<std::uintptr_t>(name) < 0x10000; }

// Looks for a class of the caller's own instance or module first, and returns it at once. Failing
// that, a system or CS_GLOBALCLASS class wins over an ordinary class of the same name from another
// module, which is only the last resort. Names compare without regard to case.
WindowClass* find_class(LPCSTR name, HINSTANCE instance)
{
    if (!name)
        return nullptr;
    WindowClass* system = nullptr;
    for (auto& c : g_classes) {
        bool same = is_atom_name(name)
            ? c->atom == static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name))
            : strcasecmp(c->name.c_str(), name) == 0;
        if (!same)
            continue;
        // Instances of one program share their classes, so two different instances match when the
        // tasks behind them have the same module. Instance 0 skips that comparison.
        if (c->instance == instance || (instance && kernel::find_task_by_instance(instance)
                                           && kernel::find_task_by_instance(c->instance)
                                           && kernel::find_task_by_instance(instance)->module
                                               == kernel::find_task_by_instance(c->instance)->module))
            return c.get();
        if (c->system || (c->wc.style & CS_GLOBALCLASS))
            system = c.get();
        else if (!system)
            system = c.get();
    }
    return system;
}

// Sends WM_DESTROY from the top down, the parent before its children. The flag is set first so
// that a DestroyWindow call from the handler is refused instead of starting over.
void send_destroy(Window* w)
{
    w->destroying = true;
    call_window_proc(w, WM_DESTROY, 0, 0);
    // A handler may change the list of children, so a copy is walked.
    auto children = w->children;
    for (auto* c : children) {
        if (find_window(c->handle) == c && !c->destroying)
            send_destroy(c);
    }
}

// Takes the window out of everything that refers to it and then frees it. Children go first, so
// WM_NCDESTROY runs from the bottom up, the reverse of WM_DESTROY. Without `notify` no
// WM_NCDESTROY is sent.
void free_window(Window* w, bool notify)
{
    // Each child erases itself from w->children as it is freed, so the loop needs a copy.
    auto children = w->children;
    for (auto* c : children)
        free_window(c, notify);
    if (notify)
        call_window_proc(w, WM_NCDESTROY, 0, 0);
    kill_timers_of_window(w->handle);
    forget_window_state(w);
    // Any task may have messages queued for this window. Left there, they would reach whichever
    // later window gets the same handle.
    for (auto* t : kernel::tasks()) {
        if (!t->user)
            continue;
        auto& q = queue_of(*t);
        std::erase_if(q.posted, [&](MSG const& m) { return m.hwnd == w->handle; });
        std::erase_if(q.input, [&](MSG const& m) { return m.hwnd == w->handle; });
    }
    if (w->parent)
        std::erase(w->parent->children, w);
    forget_paint_pending(w);
    // Windows it owned that are still alive stay, but without an owner.
    for (auto& [h, other] : g_windows) {
        if (other->owner == w)
            other->owner = nullptr;
    }
    // A child's hMenu is its control id, not a menu.
    if (w->menu && !(w->style & WS_CHILD))
        DestroyMenu(w->menu);
    if (w->system_menu)
        DestroyMenu(w->system_menu);
    // Erasing the map entry frees `w`, so this has to come last.
    g_by_handle[w->handle / 4] = nullptr;
    g_windows.erase(w->handle);
}

// Ends a window in a fixed order: the windows it owns, hiding it, WM_DESTROY through the tree,
// freeing, and at last repainting what it covered. With `notify` false the program is sent no
// destroy messages.
void destroy(Window* w, bool notify)
{
    // Taken now because the window no longer exists when its area is exposed at the end.
    RECT screen_rect = window_rect_on_screen(*w);
    bool was_visible = is_visible(*w);
    // Owned windows go first, as Windows destroys them with their owner.
    std::vector<Window*> owned;
    // Destroying a window erases it from g_windows, so the owned ones are gathered before any of
    // them goes.
    for (auto& [h, other] : g_windows) {
        if (other->owner == w && other->parent == &desktop_window())
            owned.push_back(other.get());
    }
    for (auto* o : owned) {
        if (find_window(o->handle) == o)
            destroy(o, notify);
    }
    if (find_window(w->handle) != w)
        return;
    if (notify && was_visible)
        SetWindowPos(w->handle, 0, 0, 0, 0, 0,
            SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // SetWindowPos is skipped when nothing may be sent, so the flag is cleared here for that path
    // too.
    w->style &= ~WS_VISIBLE;
    if (notify)
        send_destroy(w);
    if (find_window(w->handle) != w)
        return;
    free_window(w, notify);
    if (was_visible)
        expose_screen_rect(screen_rect, nullptr);
}

// Runs when a task ends, through the hook registered by g_hooked. A killed task gets no more
// destroy messages; one that ended by itself does.
void end_of_task(kernel::Task& task, bool killed)
{
    destroy_windows_of(task, killed);
    // Timers of its windows went with the windows; this takes those set without one.
    kill_timers_of_task(task);
    remove_hooks_of(task);
    // What the task drew with and never deleted goes with it, once its windows (which may
    // still have painted with those objects) are gone.
    // FIXME: a brush made by one instance as its module's class background stays in use
    // by the other instances; such a class keeps a deleted handle until they end.
    gdi::release_task_objects(task.handle);
    // Senders waiting on this task get 0, as when a window goes away mid-send.
    if (task.user) {
        // The senders are waiting for a reply from a task that will not run again, so they are
        // marked as answered and woken.
        auto& q = queue_of(task);
        for (auto& sm : q.sent) {
            sm->replied = true;
            wake(sm->sender, true);
        }
        // Some of these may have been answered already, and their senders need no second wake.
        for (auto& sm : q.receiving) {
            if (!sm->replied) {
                sm->replied = true;
                wake(sm->sender, true);
            }
        }
        q.sent.clear();
    }
    // A module's classes go when its last instance ends.
    bool last = true;
    // The ending task may still be in the list, so it is passed over, as are tasks that have
    // already ended.
    for (auto* t : kernel::tasks()) {
        if (t != &task && t->module == task.module && t->state != kernel::TaskState::Ended)
            last = false;
    }
    if (last) {
        // Has to come after the task's windows are destroyed, since each window points at its
        // class. System classes stay.
        std::erase_if(g_classes, [&](auto const& c) {
            auto* owner = kernel::find_task_by_instance(c->instance);
            return !c->system && (c->instance == task.instance || (owner && owner->module == task.module));
        });
    }
}

// Gives 0 when no task is running.
HTASK running_task()
{
    auto* t = kernel::current_task();
    return t ? t->handle : 0;
}

// GDI learns which task makes each object from the scheduler, so the end of a task can
// take its objects with it.
[[maybe_unused]] bool g_hooked
    = (kernel::add_task_end_hook(end_of_task), gdi::set_task_query(running_task), true);

}

// Turns a handle into a window, or null if none lives under it. The desktop is asked for first
// because it is built on demand. A value from 0x2000 up or one that is not a multiple of four,
// such as 0x0022, cannot be a window; handle 0 finds an empty slot.
Window* find_window(HWND hwnd)
{
    if (hwnd == DesktopHandle)
        return &desktop_window();
    if (hwnd >= HandleLimit || hwnd % 4)
        return nullptr;
    return g_by_handle[hwnd / 4];
}

Window* desktop() { return &desktop_window(); }
// Topmost first, like every list of children.
std::vector<Window*> const& top_level() { return desktop_window().children; }

// Calls the window procedure directly, without any queue, in the instance that resolve_proc gives
// for it. A window without a procedure gets the default handling.
LRESULT call_window_proc(Window* w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!w->proc)
        return DefWindowProc(w->handle, msg, wParam, lParam);
    auto binding = kernel::resolve_proc(kernel::as_farproc(w->proc), w->instance);
    // Copied out because the handler may destroy the window during the call.
    HWND h = w->handle;
    return kernel::call_in_instance(
        binding.instance, [&] { return kernel::from_farproc<WNDPROC>(binding.proc)(h, msg, wParam, lParam); });
}

// Gives handles, not pointers, so a caller can go on through the list even if windows in it are
// destroyed. An unknown parent gives an empty list.
std::vector<HWND> children_in_order(HWND parent)
{
    std::vector<HWND> out;
    auto* w = find_window(parent);
    if (!w)
        return out;
    // Sibling lists are kept topmost first and every new child goes to the bottom, so the
    // list is the creation order.
    for (auto* c : w->children)
        out.push_back(c->handle);
    return out;
}

// Destroys the task's windows one tree at a time. A victim is a window whose parent is missing or
// belongs to another task; its children go with it. The search starts anew each time because
// destroying may erase other entries of the map as well.
void destroy_windows_of(kernel::Task& task, bool killed)
{
    for (;;) {
        Window* victim = nullptr;
        for (auto& [h, w] : g_windows) {
            if (w->task == &task && (!w->parent || w->parent->task != &task)) {
                victim = w.get();
                break;
            }
        }
        if (!victim)
            break;
        // destroy() may already have freed the window, so only its handle is looked at after.
        HWND handle = victim->handle;
        destroy(victim, !killed);
        // If the window is somehow still there it is freed without messages, so every pass removes
        // at least one and the loop comes to an end.
        if (Window* still = find_window(handle); still == victim)
            free_window(victim, false);
    }
}

// The desktop is built on demand, so it is subtracted only if it is there.
size_t window_count() { return g_windows.size() - (g_windows.count(DesktopHandle) ? 1 : 0); }

WindowClass* class_of(LPCSTR name, HINSTANCE instance) { return find_class(name, instance); }

// The system's own classes (the dialog manager and the controls add theirs with it).
ATOM register_system_class(WNDCLASS const& wc)
{
    ATOM a = RegisterClass(&wc);
    // RegisterClass puts a new class at the end of the list, so the last entry is the one just
    // made.
    if (a)
        g_classes.back()->system = true;
    return a;
}

}

using namespace win16::user;
namespace kernel = win16::kernel;

// Returns the new class's atom, or 0 for a missing name, an atom in place of a name, or a name the
// module already has. Another module may use the same name.
ATOM RegisterClass(WNDCLASS const* lpWndClass)
{
    if (!lpWndClass || !lpWndClass->lpszClassName || is_atom_name(lpWndClass->lpszClassName))
        return 0;
    kernel::note_activity();
    for (auto& c : g_classes) {
        if (strcasecmp(c->name.c_str(), lpWndClass->lpszClassName) != 0)
            continue;
        // A class belongs to its module: a second instance may not register it again.
        auto* mine = kernel::find_task_by_instance(lpWndClass->hInstance);
        auto* theirs = kernel::find_task_by_instance(c->instance);
        if (c->instance == lpWndClass->hInstance || (mine && theirs && mine->module == theirs->module))
            return 0;
    }
    auto c = std::make_unique<WindowClass>();
    c->name = lpWndClass->lpszClassName;
    c->wc = *lpWndClass;
    // The name lives on in c->name; this pointer belongs to the caller and may not outlast the
    // call.
    c->wc.lpszClassName = nullptr;
    c->wc.lpszMenuName = lpWndClass->lpszMenuName;
    c->instance = lpWndClass->hInstance;
    // A negative size counts as none, and the bytes start as zero.
    c->extra.assign(static_cast<size_t>(std::max(0, lpWndClass->cbClsExtra)), 0);
    static ATOM next_atom = 0xC000;
    c->atom = next_atom;
    // Atoms run from 0xC000 to 0xFFFF and then start again, so 0, which means failure, is never
    // given out.
    next_atom = next_atom == 0xFFFF ? 0xC000 : static_cast<ATOM>(next_atom + 1);
    g_classes.push_back(std::move(c));
    return g_classes.back()->atom;
}

BOOL UnregisterClass(LPCSTR lpszClassName, HINSTANCE hInstance)
{
    auto* c = find_class(lpszClassName, hInstance);
    if (!c || c->system)
        return FALSE;
    // Windows point at their class, so one still in use cannot go.
    for (auto& [h, w] : g_windows) {
        if (w->cls == c)
            return FALSE;
    }
    std::erase_if(g_classes, [&](auto const& p) { return p.get() == c; });
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE hInstance, LPCSTR lpszClassName, LPWNDCLASS lpWndClass)
{
    auto* c = find_class(lpszClassName, hInstance);
    if (!c || !lpWndClass)
        return FALSE;
    *lpWndClass = c->wc;
    // The stored name pointer is null, so the caller gets back the one it passed in.
    lpWndClass->lpszClassName = lpszClassName;
    return TRUE;
}

int GetClassName(HWND hWnd, LPSTR lpClassName, int nMaxCount)
{
    auto* w = find_window(hWnd);
    if (!w || !w->cls || !lpClassName || nMaxCount <= 0)
        return 0;
    // The result is the length after cutting: "Button" with room for 4 gives "But" and returns 3.
    lstrcpyn(lpClassName, w->cls->name.c_str(), nMaxCount);
    return lstrlen(lpClassName);
}

HWND CreateWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y, int nWidth, int nHeight,
    HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam)
{
    return CreateWindowEx(0, lpClassName, lpWindowName, dwStyle, x, y, nWidth, nHeight, hWndParent, hMenu, hInstance,
        lpParam);
}

// Makes the window, links it into the tree and then sends the creation messages in turn. Any
// handler may destroy the window, so its handle is looked up again between steps, and 0 is
// returned once it is gone. WM_NCCREATE and WM_CREATE can also refuse the window.
HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y,
    int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam)
{
    kernel::note_activity();
    auto* cls = find_class(lpClassName, hInstance);
    if (!cls)
        return 0;
    Window* parent = nullptr;
    Window* owner = nullptr;
    // For a child hWndParent is the real parent and must exist. Any other window has the desktop
    // as its parent, and hWndParent, if given, names its owner.
    if (dwStyle & WS_CHILD) {
        parent = find_window(hWndParent);
        if (!parent)
            return 0;
    } else {
        parent = &desktop_window();
        if (hWndParent) {
            owner = find_window(hWndParent);
            if (!owner)
                return 0;
            // The owner of a top-level window is always a top-level window.
            while (owner->parent && owner->parent != &desktop_window())
                owner = owner->parent;
        }
        // An overlapped window always has a caption.
        if (!(dwStyle & WS_POPUP))
            dwStyle |= WS_CAPTION | WS_CLIPSIBLINGS;
    }

    auto& screen_size = desktop_window().rect;
    bool overlapped = !(dwStyle & (WS_CHILD | WS_POPUP));
    // A default x replaces y as well. Windows are placed in a cascade of six: with a step of 24
    // they start at 0, 24, 48, 72, 96 and 120, and the seventh is back at 0.
    if (overlapped && x == CW_USEDEFAULT) {
        static int stagger = 0;
        int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
        x = y = step * (stagger++ % 6);
    } else if (x == CW_USEDEFAULT) {
        x = y = 0;
    }
    // A default width replaces the height too: on a 640 by 480 screen the window becomes 480 by
    // 360.
    if (overlapped && nWidth == CW_USEDEFAULT) {
        nWidth = screen_size.right * 3 / 4;
        nHeight = screen_size.bottom * 3 / 4;
    } else if (nWidth == CW_USEDEFAULT) {
        nWidth = nHeight = 0;
    }

    auto w = std::make_unique<Window>();
    w->handle = next_handle();
    w->cls = cls;
    // The running task owns the window. Outside any task a child takes its parent's.
    w->task = kernel::current_task();
    if (parent && parent != &desktop_window() && !w->task)
        w->task = parent->task;
    w->instance = hInstance;
    w->proc = cls->wc.lpfnWndProc;
    // The window stays hidden until it is complete; the ShowWindow call at the end makes it
    // visible if the caller asked for that.
    w->style = dwStyle & ~WS_VISIBLE;
    w->ex_style = dwExStyle;
    w->parent = parent;
    w->owner = owner;
    w->rect = { x, y, x + nWidth, y + nHeight };
    w->text = lpWindowName ? lpWindowName : "";
    w->extra.assign(static_cast<size_t>(std::max(0, cls->wc.cbWndExtra)), 0);
    // For a child hMenu is the control id. Other windows take it as their menu and fall back on
    // the menu named by the class.
    if (dwStyle & WS_CHILD)
        w->id = hMenu;
    else if (hMenu)
        w->menu = hMenu;
    else if (cls->wc.lpszMenuName)
        w->menu = LoadMenu(hInstance, cls->wc.lpszMenuName);
    Window* raw = w.get();
    // Kept apart from `raw`, so that the window can be looked up after a handler may have freed
    // it.
    HWND hwnd = raw->handle;
    enter_window(hwnd, std::move(w));
    // A new child goes to the bottom of its siblings, so GW_CHILD and the dialog manager's
    // tab order find children in creation order; a new top-level window goes on top.
    if (parent == &desktop_window())
        parent->children.insert(parent->children.begin(), raw);
    else
        parent->children.push_back(raw);

    CREATESTRUCT cs { lpParam, hInstance, hMenu, hWndParent, nHeight, nWidth, y, x, static_cast<LONG>(dwStyle),
        lpWindowName, lpClassName, dwExStyle };
    if (overlapped || (dwStyle & WS_THICKFRAME)) {
        MINMAXINFO mmi {};
        mmi.ptMaxSize = { screen_size.right, screen_size.bottom };
        mmi.ptMaxTrackSize = mmi.ptMaxSize;
        call_window_proc(raw, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    }
    if (!find_window(hwnd))
        return 0;
    // Zero refuses the window. It has not had WM_CREATE, so it is freed without WM_DESTROY and
    // gets only WM_NCDESTROY.
    if (!call_window_proc(raw, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (find_window(hwnd))
            free_window(raw, true);
        return 0;
    }
    RECT calc = raw->rect;
    call_window_proc(raw, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&calc));
    // After WM_CREATE a refusal goes the full way through destroy(), so the program gets
    // WM_DESTROY and can release what it made.
    if (call_window_proc(raw, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (find_window(hwnd))
            destroy(raw, true);
        return 0;
    }
    if (!find_window(hwnd))
        return 0;
    raw->created = true;
    RECT client;
    GetClientRect(hwnd, &client);
    call_window_proc(raw, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    POINT origin = client_origin_on_screen(*raw);
    // WM_MOVE gives a child's position within its parent's client area: a client origin at 50, 60
    // on the screen with the parent's at 40, 40 is sent as 10, 20. A top-level window keeps screen
    // coordinates.
    if (parent != &desktop_window()) {
        POINT p = client_origin_on_screen(*parent);
        origin.x -= p.x;
        origin.y -= p.y;
    }
    call_window_proc(raw, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
    if (find_window(hwnd) && (dwStyle & WS_VISIBLE))
        ShowWindow(hwnd, SW_SHOW);
    return find_window(hwnd) ? hwnd : 0;
}

BOOL DestroyWindow(HWND hWnd)
{
    auto* w = find_window(hWnd);
    // The desktop cannot be destroyed, and a window already sending WM_DESTROY is not destroyed a
    // second time from its own handler.
    if (!w || w == &desktop_window() || w->destroying)
        return FALSE;
    kernel::note_activity();
    destroy(w, true);
    return TRUE;
}

BOOL IsWindow(HWND hWnd) { return hWnd && find_window(hWnd) != nullptr; }

BOOL IsChild(HWND hWndParent, HWND hWnd)
{
    auto* w = find_window(hWnd);
    auto* p = find_window(hWndParent);
    if (!w || !p)
        return FALSE;
    // Climbs only while the lower window has WS_CHILD. The walk therefore stops at a top-level
    // window, which is not a child of the desktop, and no window counts as its own child.
    for (auto* a = w->parent; a && (w->style & WS_CHILD); w = a, a = a->parent) {
        if (a == p)
            return TRUE;
    }
    return FALSE;
}

// A top-level window answers with its owner, or 0, and never with the desktop.
HWND GetParent(HWND hWnd)
{
    auto* w = find_window(hWnd);
    if (!w)
        return 0;
    if (w->style & WS_CHILD)
        return w->parent ? w->parent->handle : 0;
    return w->owner ? w->owner->handle : 0;
}

// Moves the window to the top of its new siblings and returns the old parent. A null parent means
// the desktop. Only the tree links change; style, owner and rectangle stay as they were.
HWND SetParent(HWND hWndChild, HWND hWndNewParent)
{
    auto* w = find_window(hWndChild);
    auto* p = hWndNewParent ? find_window(hWndNewParent) : &desktop_window();
    if (!w || !p || w == &desktop_window())
        return 0;
    HWND old = w->parent ? w->parent->handle : 0;
    if (w->parent)
        std::erase(w->parent->children, w);
    w->parent = p;
    p->children.insert(p->children.begin(), w);
    return old;
}

HWND GetDesktopWindow() { return desktop_window().handle; }

HTASK GetWindowTask(HWND hWnd)
{
    auto* w = find_window(hWnd);
    return w && w->task ? w->task->handle : 0;
}

// Searches top-level windows from the topmost down. A null class or title matches anything, and
// the title is read from the window record without sending a message.
HWND FindWindow(LPCSTR lpClassName, LPCSTR lpWindowName)
{
    for (auto* w : top_level()) {
        if (lpClassName && (!w->cls || strcasecmp(w->cls->name.c_str(), lpClassName) != 0))
            continue;
        if (lpWindowName && strcasecmp(w->text.c_str(), lpWindowName) != 0)
            continue;
        return w->handle;
    }
    return 0;
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem)
{
    auto* w = find_window(hDlg);
    if (!w)
        return 0;
    // The first child in Z order with the id, as Windows walks GW_CHILD and GW_HWNDNEXT.
    for (auto* c : w->children) {
        // Ids are 16 bits wide, so -1 finds a control whose id is 0xFFFF.
        if (c->id == static_cast<WORD>(nIDDlgItem))
            return c->handle;
    }
    return 0;
}

int GetDlgCtrlID(HWND hWnd)
{
    auto* w = find_window(hWnd);
    return w ? static_cast<int>(w->id) : 0;
}

HWND GetWindow(HWND hWnd, UINT uCmd)
{
    auto* w = find_window(hWnd);
    if (!w)
        return 0;
    // Children and owner do not depend on siblings, so they are answered before the parent check,
    // which is where the desktop gets 0.
    if (uCmd == GW_CHILD)
        return w->children.empty() ? 0 : w->children.front()->handle;
    if (uCmd == GW_OWNER)
        return w->owner ? w->owner->handle : 0;
    if (!w->parent)
        return 0;
    auto& sib = w->parent->children;
    // Every window with a parent is in that parent's list, so the search finds it. The next window
    // is the one below, the previous one the one above.
    auto it = std::find(sib.begin(), sib.end(), w);
    switch (uCmd) {
    case GW_HWNDFIRST:
        return sib.front()->handle;
    case GW_HWNDLAST:
        return sib.back()->handle;
    case GW_HWNDNEXT:
        return (it + 1) != sib.end() ? (*(it + 1))->handle : 0;
    case GW_HWNDPREV:
        return it != sib.begin() ? (*(it - 1))->handle : 0;
    }
    return 0;
}

HWND GetTopWindow(HWND hWnd)
{
    // A null handle asks for the topmost top-level window.
    auto* w = hWnd ? find_window(hWnd) : &desktop_window();
    return w && !w->children.empty() ? w->children.front()->handle : 0;
}

namespace {

// Reads from the window's extra bytes only if the whole value fits: with 6 bytes a LONG may start
// at 2 but not at 3. On failure `out` is left alone, so callers set it to 0 beforehand.
template<typename T>
bool extra_value(Window* w, int index, T& out)
{
    if (index < 0 || static_cast<size_t>(index) + sizeof(T) > w->extra.size())
        return false;
    std::memcpy(&out, w->extra.data() + index, sizeof(T));
    return true;
}

template<typename T>
T set_extra_value(Window* w, int index, T value)
{
    T old {};
    // Reading the old value also checks the range for the write below. An index out of range
    // returns 0 and changes nothing.
    if (!extra_value(w, index, old))
        return 0;
    std::memcpy(w->extra.data() + index, &value, sizeof(T));
    return old;
}

}

LONG GetWindowLong(HWND hWnd, int nIndex)
{
    auto* w = find_window(hWnd);
    if (!w)
        return 0;
    switch (nIndex) {
    case GWL_STYLE:
        return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(w->ex_style);
    case GWL_WNDPROC:
        return static_cast<LONG>(reinterpret_cast<std::intptr_t>(w->proc));
    }
    // Any other index is taken as a place in the extra bytes; one that does not fit gives 0.
    LONG v = 0;
    extra_value(w, nIndex, v);
    return v;
}

LONG SetWindowLong(HWND hWnd, int nIndex, LONG lNewLong)
{
    auto* w = find_window(hWnd);
    if (!w)
        return 0;
    kernel::note_activity();
    LONG old = GetWindowLong(hWnd, nIndex);
    switch (nIndex) {
    case GWL_STYLE:
        // Flipping bits changes behaviour at once but sends nothing and repaints nothing.
        w->style = static_cast<DWORD>(lNewLong);
        return old;
    case GWL_EXSTYLE:
        w->ex_style = static_cast<DWORD>(lNewLong);
        return old;
    case GWL_WNDPROC:
        // FIXME: a 32-bit LONG cannot carry a host function pointer; subclassing goes
        // through the window record directly once the controls need it.
        return old;
    }
    return set_extra_value(w, nIndex, lNewLong);
}

WORD GetWindowWord(HWND hWnd, int nIndex)
{
    auto* w = find_window(hWnd);
    if (!w)
        return 0;
    switch (nIndex) {
    case GWW_ID:
        return w->id;
    case GWW_HINSTANCE:
        return w->instance;
    // Follows GetParent, so a top-level window gives its owner here.
    case GWW_HWNDPARENT:
        return GetParent(hWnd);
    }
    WORD v = 0;
    extra_value(w, nIndex, v);
    return v;
}

WORD SetWindowWord(HWND hWnd, int nIndex, WORD wNewWord)
{
    auto* w = find_window(hWnd);
    if (!w)
        return 0;
    // From now on GetDlgItem finds the window under the new id.
    if (nIndex == GWW_ID) {
        WORD old = w->id;
        w->id = wNewWord;
        return old;
    }
    // The procedure is resolved against this instance at the next message.
    if (nIndex == GWW_HINSTANCE) {
        WORD old = w->instance;
        w->instance = wNewWord;
        return old;
    }
    return set_extra_value(w, nIndex, wNewWord);
}

LONG GetClassLong(HWND hWnd, int nIndex)
{
    auto* w = find_window(hWnd);
    // All four bytes must lie within the class's extra bytes, which are shared by every window of
    // the class.
    if (!w || !w->cls || nIndex < 0 || static_cast<size_t>(nIndex) + 4 > w->cls->extra.size())
        return 0;
    LONG v;
    std::memcpy(&v, w->cls->extra.data() + nIndex, 4);
    return v;
}

WORD GetClassWord(HWND hWnd, int nIndex)
{
    auto* w = find_window(hWnd);
    if (!w || !w->cls)
        return 0;
    if (nIndex == -10) // GCW_HBRBACKGROUND
        return w->cls->wc.hbrBackground;
    if (nIndex == -12) // GCW_HCURSOR
        return w->cls->wc.hCursor;
    if (nIndex == -14) // GCW_HICON
        return w->cls->wc.hIcon;
    // The fixed fields have negative indexes and are handled above. What is left must fit whole:
    // with 4 extra bytes index 2 is the last one allowed.
    if (nIndex < 0 || static_cast<size_t>(nIndex) + 2 > w->cls->extra.size())
        return 0;
    WORD v;
    std::memcpy(&v, w->cls->extra.data() + nIndex, 2);
    return v;
}

// Goes through WM_SETTEXT so that the window's own procedure can act on the new text. A null
// string clears it.
void SetWindowText(HWND hWnd, LPCSTR lpString)
{
    if (find_window(hWnd))
        SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString ? lpString : ""));
}

int GetWindowText(HWND hWnd, LPSTR lpString, int nMaxCount)
{
    if (!lpString || nMaxCount <= 0)
        return 0;
    // Emptied first, so the caller has a valid string even if the window is missing or its
    // procedure writes nothing.
    lpString[0] = 0;
    if (!find_window(hWnd))
        return 0;
    return static_cast<int>(SendMessage(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLength(HWND hWnd)
{
    if (!find_window(hWnd))
        return 0;
    // The window's procedure answers, so a control that keeps its own text can report that length.
    return static_cast<int>(SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0));
}
