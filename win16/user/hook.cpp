// SetWindowsHookEx chains. A hook runs with the data of the instance that installed it (a
// proc instance's, or the hInstance given), whichever task is taking the input.
#include "win16/user/hook.h"
#include "win16/user/window.h"

#include <algorithm>
#include <vector>

namespace win16::user {

namespace {

// Installed hooks of every type share one list, g_hooks, and an event calls the first one that
// fits its type and the current task. Later hooks run when the one called passes the event on
// through CallNextHookEx or DefHookProc, which find their place by handle or by the procedure as
// given. Procedures are resolved once, on installation, and call_hook runs them with the instance
// recorded then.
struct Hook {
    HHOOK handle = 0;
    int type = 0;
    HOOKPROC proc = nullptr; // the function itself, proc instance resolved
    HINSTANCE instance = 0;
    HTASK scope = 0; // 0: every task
    kernel::Task* installer = nullptr;
    HOOKPROC given = nullptr; // as the caller passed it (the old API identifies hooks by it)
};

std::vector<Hook> g_hooks; // newest first
// Handles are counted up instead of taken from positions in the list, which shift as hooks come
// and go.
DWORD g_next_hook = 0x00010001;

// The result points into g_hooks, so it holds only until a hook is added or removed.
Hook const* next_in_chain(int type, HTASK task, size_t from)
{
    for (size_t i = from; i < g_hooks.size(); ++i) {
        auto const& h = g_hooks[i];
        if (h.type == type && (h.scope == 0 || h.scope == task))
            return &h;
    }
    return nullptr;
}

// An unknown handle gives g_hooks.size(), which callers must test for before indexing.
size_t index_of(HHOOK handle)
{
    for (size_t i = 0; i < g_hooks.size(); ++i) {
        if (g_hooks[i].handle == handle)
            return i;
    }
    return g_hooks.size();
}

LRESULT call_hook(Hook const& h, int code, WPARAM wParam, LPARAM lParam)
{
    // Copied out because the hook may remove itself or install another while it runs, which
    // changes the list h refers to.
    HOOKPROC proc = h.proc;
    return kernel::call_in_instance(h.instance, [&] { return proc(code, wParam, lParam); });
}

LRESULT run_chain(int type, int code, WPARAM wParam, LPARAM lParam)
{
    auto const* h = next_in_chain(type, GetCurrentTask(), 0);
    return h ? call_hook(*h, code, wParam, lParam) : 0;
}

}

bool input_hooks_discard(MSG const& msg, bool removing, int hit_test)
{
    int code = removing ? HC_ACTION : HC_NOREMOVE;
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
        // These lie within the WM_KEYFIRST to WM_KEYLAST range but are characters, not keystrokes,
        // so the keyboard hook is not called for them.
        if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR)
            return false;
        return run_chain(WH_KEYBOARD, code, msg.wParam, msg.lParam) != 0;
    }
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
        // The structure lives on this stack frame, so a hook may use the pointer only during the
        // call.
        MOUSEHOOKSTRUCT mh { msg.pt, msg.hwnd, static_cast<UINT>(hit_test), 0 };
        return run_chain(WH_MOUSE, code, msg.message, reinterpret_cast<LPARAM>(&mh)) != 0;
    }
    return false;
}

void remove_hooks_of(kernel::Task& task)
{
    std::erase_if(g_hooks, [&](Hook const& h) { return h.installer == &task; });
}

size_t hook_count() { return g_hooks.size(); }

}

using namespace win16::user;
namespace kernel = win16::kernel;

HHOOK SetWindowsHookEx(int idHook, HOOKPROC lpfn, HINSTANCE hInstance, HTASK hTask)
{
    if (!lpfn || idHook < WH_MSGFILTER || idHook > WH_SHELL)
        return 0;
    kernel::note_activity();
    // Without an hInstance the calling task's instance is used; outside any task it stays 0.
    HINSTANCE fallback = hInstance;
    if (!fallback) {
        if (auto* t = kernel::current_task())
            fallback = t->instance;
    }
    auto binding = kernel::resolve_proc(kernel::as_farproc(lpfn), fallback);
    Hook h;
    h.handle = g_next_hook++;
    h.type = idHook;
    h.proc = kernel::from_farproc<HOOKPROC>(binding.proc);
    h.instance = binding.instance;
    h.scope = hTask;
    h.installer = kernel::current_task();
    h.given = lpfn;
    g_hooks.insert(g_hooks.begin(), h);
    return h.handle;
}

BOOL UnhookWindowsHookEx(HHOOK hhook)
{
    size_t i = index_of(hhook);
    if (i == g_hooks.size())
        return FALSE;
    g_hooks.erase(g_hooks.begin() + static_cast<long>(i));
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hhook, int code, WPARAM wParam, LPARAM lParam)
{
    size_t i = index_of(hhook);
    if (i == g_hooks.size())
        return 0;
    // The search goes on just behind the calling hook: from index 1 it starts at 2. A hook that
    // has already removed itself is not found above, which ends the chain with 0.
    auto const* next = next_in_chain(g_hooks[i].type, GetCurrentTask(), i + 1);
    return next ? call_hook(*next, code, wParam, lParam) : 0;
}

// The 3.0 form hands the hook the previous head of the chain; DefHookProc passes on to
// whatever follows the hook that calls it.
HOOKPROC SetWindowsHook(int idHook, HOOKPROC lpfn)
{
    // Read before installing, because the new hook becomes the head. A null result can mean either
    // that there was no previous hook or that installing failed.
    auto const* previous = next_in_chain(idHook, GetCurrentTask(), 0);
    HOOKPROC result = previous ? previous->given : nullptr;
    return SetWindowsHookEx(idHook, lpfn, 0, 0) ? result : nullptr;
}

BOOL UnhookWindowsHook(int idHook, HOOKPROC lpfn)
{
    for (auto& h : g_hooks) {
        // Returns straight after the removal, since erasing invalidates the loop's iterators. With
        // duplicates the newest goes first.
        if (h.type == idHook && h.given == lpfn)
            return UnhookWindowsHookEx(h.handle);
    }
    return FALSE;
}

LRESULT DefHookProc(int code, WPARAM wParam, LPARAM lParam, HOOKPROC* lplpfnNextHook)
{
    if (!lplpfnNextHook || !*lplpfnNextHook)
        return 0;
    for (auto& h : g_hooks) {
        // Compared with the procedure as given, because that is what SetWindowsHook returned to
        // the caller.
        if (h.given == *lplpfnNextHook)
            return call_hook(h, code, wParam, lParam);
    }
    return 0;
}
