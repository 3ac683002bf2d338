// The 3-D kit: per-task registration, automatic subclassing of the task's dialogs, and the
// subclass that paints dialog, static and button backgrounds in the button face colour.
// Edits, combo boxes and group boxes draw their own 3-D edges when their dialog has the look.
#include "win16/gdi/ownership.h"
#include "win16/kernel/task.h"
#include "win16/user/controls/dialog_look.h"
#include "win16/user/window.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace win16::ctl3d {

namespace {

std::set<HINSTANCE> g_registered;
std::set<HINSTANCE> g_automatic;

struct Subclass {
    WNDPROC previous = nullptr;
    DWORD flags = CTL3D_ALL;
};
std::map<HWND, Subclass> g_dialogs;
HBRUSH g_face = 0;
COLORREF g_face_colour = 0;

// The brush the kit paints 3-D backgrounds with (COLOR_BTNFACE when last told).
HBRUSH face_brush();
void take_part();

HINSTANCE task_instance_of(HWND hwnd)
{
    auto* w = user::find_window(hwnd);
    if (!w)
        return 0;
    return w->task ? w->task->instance : w->instance;
}

bool is_dialog(HWND hwnd)
{
    char name[16] = {};
    GetClassName(hwnd, name, sizeof name);
    return std::strcmp(name, "#32770") == 0;
}

bool wants_face(int type, DWORD flags)
{
    switch (type) {
    case CTLCOLOR_EDIT:
    case CTLCOLOR_LISTBOX:
    case CTLCOLOR_SCROLLBAR:
        return false;
    case CTLCOLOR_BTN:
        return (flags & CTL3D_BUTTONS) != 0;
    case CTLCOLOR_STATIC:
        return (flags & CTL3D_STATICTEXTS) != 0;
    }
    return true;
}

LRESULT subclass_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto it = g_dialogs.find(hwnd);
    if (it == g_dialogs.end())
        return DefWindowProc(hwnd, msg, wParam, lParam);
    Subclass sc = it->second;
    switch (msg) {
    case WM_CTLCOLOR:
        if (wants_face(HIWORD(lParam), sc.flags))
            return Ctl3dCtlColorEx(msg, wParam, lParam);
        break;
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(static_cast<HDC>(wParam), &r, face_brush());
        return 1;
    }
    case WM_NCDESTROY: {
        g_dialogs.erase(hwnd);
        return CallWindowProc(sc.previous, hwnd, msg, wParam, lParam);
    }
    }
    return CallWindowProc(sc.previous, hwnd, msg, wParam, lParam);
}

bool subclass(HWND hwnd, DWORD flags)
{
    take_part();
    auto* w = user::find_window(hwnd);
    if (!w)
        return false;
    if (g_dialogs.count(hwnd)) {
        g_dialogs[hwnd].flags = flags;
        return true;
    }
    g_dialogs[hwnd] = Subclass { w->proc, flags };
    w->proc = subclass_proc;
    // A dialog caught after it was shown repaints whole, its controls included.
    if (IsWindowVisible(hwnd)) {
        InvalidateRect(hwnd, nullptr, TRUE);
        for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            InvalidateRect(child, nullptr, TRUE);
    }
    return true;
}

// The kit's brush is shared by every task that uses the kit, as the library's own data
// would be; it lives from the first use until no registered task is left, so that neither
// the end of the task that happened to make it nor the end of a session leaves a dead
// handle behind for the next program.
void release_face()
{
    if (g_face)
        DeleteObject(g_face);
    g_face = 0;
}

void forget_task(kernel::Task& task, bool)
{
    g_registered.erase(task.instance);
    g_automatic.erase(task.instance);
    // A dialog of the task that did not get its WM_NCDESTROY through the subclass (a task
    // that was ended) must not leave its handle marked: a later window given the same
    // handle would count as having the look and never get it.
    for (auto it = g_dialogs.begin(); it != g_dialogs.end();) {
        auto* w = user::find_window(it->first);
        if (w && w->task != &task && task_instance_of(it->first) != task.instance) {
            ++it;
            continue;
        }
        if (w && w->proc == subclass_proc)
            w->proc = it->second.previous;
        it = g_dialogs.erase(it);
    }
    if (g_registered.empty())
        release_face();
}

void dialog_seen(HWND dialog)
{
    if (g_dialogs.count(dialog) || !is_dialog(dialog))
        return;
    HINSTANCE inst = task_instance_of(dialog);
    if (inst && g_automatic.count(inst))
        subclass(dialog, CTL3D_ALL);
}

bool has_3d_look(HWND dialog) { return g_dialogs.count(dialog) != 0; }

// The kit takes part in USER's drawing from the first call a task makes to it: from then
// on the controls tell it of the dialogs they meet and ask it for their look.
void take_part()
{
    static bool const s_taking_part = [] {
        kernel::add_task_end_hook(forget_task);
        user::controls::set_dialog_look({ .dialog_seen = dialog_seen, .has_3d_look = has_3d_look });
        return true;
    }();
    (void)s_taking_part;
}

HBRUSH face_brush()
{
    if (!g_face) {
        g_face_colour = GetSysColor(COLOR_BTNFACE);
        g_face = CreateSolidBrush(g_face_colour);
        gdi::disown_object(g_face);
    }
    return g_face;
}

}

}

using namespace win16;

BOOL Ctl3dRegister(HINSTANCE hInstance)
{
    if (!hInstance)
        return FALSE;
    ctl3d::take_part();
    ctl3d::g_registered.insert(hInstance);
    return TRUE;
}

BOOL Ctl3dUnregister(HINSTANCE hInstance)
{
    ctl3d::g_automatic.erase(hInstance);
    bool was = ctl3d::g_registered.erase(hInstance) != 0;
    if (ctl3d::g_registered.empty())
        ctl3d::release_face();
    return was ? TRUE : FALSE;
}

BOOL Ctl3dAutoSubclass(HINSTANCE hInstance)
{
    if (!ctl3d::g_registered.count(hInstance))
        return FALSE;
    ctl3d::g_automatic.insert(hInstance);
    return TRUE;
}

BOOL Ctl3dColorChange()
{
    COLORREF now = GetSysColor(COLOR_BTNFACE);
    if (ctl3d::g_face && now != ctl3d::g_face_colour)
        ctl3d::release_face();
    ctl3d::face_brush();
    for (auto& [hwnd, sc] : ctl3d::g_dialogs)
        InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

BOOL Ctl3dSubclassDlg(HWND hDlg, WORD grbit) { return Ctl3dSubclassDlgEx(hDlg, grbit); }

BOOL Ctl3dSubclassDlgEx(HWND hDlg, DWORD grbit) { return ctl3d::subclass(hDlg, grbit) ? TRUE : FALSE; }

BOOL Ctl3dSubclassCtl(HWND hWnd)
{
    // A lone control takes the look from its parent, which is where the kit answers.
    HWND parent = GetParent(hWnd);
    return parent && ctl3d::subclass(parent, CTL3D_ALL) ? TRUE : FALSE;
}

HBRUSH Ctl3dCtlColor(HDC hdc, LONG lParam) { return Ctl3dCtlColorEx(WM_CTLCOLOR, hdc, lParam); }

HBRUSH Ctl3dCtlColorEx(UINT, WPARAM wParam, LPARAM)
{
    auto hdc = static_cast<HDC>(wParam);
    SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    return ctl3d::face_brush();
}

BOOL Ctl3dEnabled() { return TRUE; }

WORD Ctl3dGetVer() { return 0x0220; }
