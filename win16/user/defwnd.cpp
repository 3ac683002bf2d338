// DefWindowProc: texts, background erasing, the non-client frame (border, caption with the
// title, system-menu box, minimise and maximise boxes), its hit test, and the system
// commands, including the mouse move loop of SC_MOVE.
#include "win16/user/input.h"
#include "win16/user/menu.h"
#include "win16/user/queue.h"
#include "win16/user/window.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace win16::user {

namespace {

// Window coordinates. The caption shares its top line with the border and ends above the
// line that separates it from the menu bar or the client area.
RECT caption_rect(Window const& w)
{
    int width = w.rect.right - w.rect.left;
    int b = frame_width(w.style, w.ex_style);
    return { b, b, width - b, b + GetSystemMetrics(SM_CYCAPTION) - 2 };
}

bool has_thick_frame(Window const& w)
{
    return (w.style & WS_THICKFRAME) || (w.ex_style & WS_EX_DLGMODALFRAME) || (w.style & WS_CAPTION) == WS_DLGFRAME;
}

RECT menu_bar_rect(Window const& w)
{
    RECT client = client_rect_in_window(w);
    return { client.left, client.top - GetSystemMetrics(SM_CYMENU), client.right, client.top };
}

bool has_menu_bar(Window const& w) { return w.menu && !(w.style & WS_CHILD) && !w.minimized; }

RECT sysmenu_box(Window const& w)
{
    RECT c = caption_rect(w);
    return { c.left, c.top, c.left + GetSystemMetrics(SM_CXSIZE) + 1, c.bottom };
}

// The maximise box sits at the right end of the caption and the minimise box left of it;
// a window with only one of them has it at the right end.
RECT maximize_box(Window const& w)
{
    RECT c = caption_rect(w);
    return { c.right - GetSystemMetrics(SM_CXSIZE) - 1, c.top, c.right, c.bottom };
}

RECT minimize_box(Window const& w)
{
    RECT r = maximize_box(w);
    if (w.style & WS_MAXIMIZEBOX) {
        int size = r.right - r.left;
        r = { r.left - size, r.top, r.left, r.bottom };
    }
    return r;
}

bool has_caption(Window const& w) { return (w.style & WS_CAPTION) == WS_CAPTION && !w.minimized; }

Window* top_of(Window* w)
{
    while (w->parent && w->parent != desktop())
        w = w->parent;
    return w;
}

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

void paint_system_box(HDC hdc, RECT box, bool hilite)
{
    COLORREF line = GetSysColor(COLOR_WINDOWFRAME);
    fill(hdc, box, GetSysColor(COLOR_BTNFACE));
    fill(hdc, { box.right - 1, box.top, box.right, box.bottom }, line);
    // The bar of the system-menu box.
    int mid = (box.top + box.bottom) / 2;
    fill(hdc, { box.left + 4, mid - 1, box.right - 5, mid + 2 }, RGB(255, 255, 255));
    fill(hdc, { box.left + 4, mid + 2, box.right - 4, mid + 3 }, line);
    // While its menu is open the box shows inverted.
    if (hilite) {
        RECT inner { box.left, box.top, box.right - 1, box.bottom };
        InvertRect(hdc, &inner);
    }
}

enum class SizeGlyph { Down, Up, Restore };

// Four rows of a triangle, its point at row `y`, widening downwards, or upwards when `down`.
void paint_triangle(HDC hdc, int cx, int y, bool down)
{
    for (int i = 0; i < 4; ++i) {
        int row = down ? y + i : y + 3 - i;
        fill(hdc, { cx - 3 + i, row, cx + 4 - i, row + 1 }, RGB(0, 0, 0));
    }
}

// A caption box of the minimise and maximise kind: a grey button with its glyph, the
// restore glyph being an upward triangle over a downward one.
void paint_size_box(HDC hdc, RECT box, SizeGlyph glyph)
{
    fill(hdc, box, GetSysColor(COLOR_BTNFACE));
    fill(hdc, { box.left, box.top, box.left + 1, box.bottom }, GetSysColor(COLOR_WINDOWFRAME));
    int cx = (box.left + box.right) / 2;
    int cy = (box.top + box.bottom) / 2;
    switch (glyph) {
    case SizeGlyph::Down:
        paint_triangle(hdc, cx, cy - 2, true);
        break;
    case SizeGlyph::Up:
        paint_triangle(hdc, cx, cy - 2, false);
        break;
    case SizeGlyph::Restore:
        paint_triangle(hdc, cx, cy - 5, false);
        paint_triangle(hdc, cx, cy + 1, true);
        break;
    }
}

void paint_frame(Window* w)
{
    HDC hdc = GetWindowDC(w->handle);
    if (!hdc)
        return;
    int width = w->rect.right - w->rect.left;
    int height = w->rect.bottom - w->rect.top;
    bool active = GetActiveWindow() == w->handle;
    RECT all { 0, 0, width, height };
    if (w->minimized) {
        fill(hdc, all, GetSysColor(COLOR_APPWORKSPACE));
        HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
        FrameRect(hdc, &all, frame);
        DeleteObject(frame);
        ReleaseDC(w->handle, hdc);
        return;
    }
    if ((w->style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) || has_thick_frame(*w)) {
        RECT client = client_rect_in_window(*w);
        if (has_menu_bar(*w))
            client.top -= GetSystemMetrics(SM_CYMENU);
        if (has_caption(*w))
            client.top = caption_rect(*w).top;
        if (has_thick_frame(*w)) {
            COLORREF f = (w->style & WS_THICKFRAME) ? GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                                                    : GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
            fill(hdc, { 0, 0, width, client.top }, f);
            fill(hdc, { 0, client.bottom, width, height }, f);
            fill(hdc, { 0, client.top, client.left, client.bottom }, f);
            fill(hdc, { client.right, client.top, width, client.bottom }, f);
        }
        HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
        FrameRect(hdc, &all, frame);
        DeleteObject(frame);
    }
    if (has_caption(*w)) {
        RECT cap = caption_rect(*w);
        fill(hdc, cap, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        COLORREF line = GetSysColor(COLOR_WINDOWFRAME);
        fill(hdc, { cap.left, cap.bottom, cap.right, cap.bottom + 1 }, line);
        RECT text = cap;
        if (w->style & WS_SYSMENU) {
            RECT box = sysmenu_box(*w);
            paint_system_box(hdc, box, false);
            text.left = box.right;
        }
        if (w->style & WS_MAXIMIZEBOX) {
            RECT box = maximize_box(*w);
            paint_size_box(hdc, box, w->maximized ? SizeGlyph::Restore : SizeGlyph::Up);
            text.right = box.left;
        }
        if (w->style & WS_MINIMIZEBOX) {
            RECT box = minimize_box(*w);
            paint_size_box(hdc, box, SizeGlyph::Down);
            text.right = box.left;
        }
        if (!w->text.empty()) {
            SetBkMode(hdc, TRANSPARENT);
            SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
            DrawText(hdc, w->text.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    if (has_menu_bar(*w))
        paint_menu_bar(w->menu, hdc, menu_bar_rect(*w));
    ReleaseDC(w->handle, hdc);
}

LRESULT hit_test(Window* w, POINT screen_pt)
{
    RECT wr = window_rect_on_screen(*w);
    if (!inside(wr, screen_pt))
        return HTNOWHERE;
    if (w->minimized)
        return HTCAPTION;
    POINT p { screen_pt.x - wr.left, screen_pt.y - wr.top };
    RECT client = client_rect_in_window(*w);
    if (inside(client, p))
        return HTCLIENT;
    if (has_caption(*w) && inside(caption_rect(*w), p)) {
        if ((w->style & WS_SYSMENU) && inside(sysmenu_box(*w), p))
            return HTSYSMENU;
        if ((w->style & WS_MAXIMIZEBOX) && inside(maximize_box(*w), p))
            return HTMAXBUTTON;
        if ((w->style & WS_MINIMIZEBOX) && inside(minimize_box(*w), p))
            return HTMINBUTTON;
        return HTCAPTION;
    }
    if (has_menu_bar(*w) && inside(menu_bar_rect(*w), p))
        return HTMENU;
    return HTBORDER;
}

// The move loop: follows the mouse with an outline of the window until the button is
// released (move there), ENTER (move there) or ESC (stay). Other messages are dispatched,
// so the task keeps yielding.
void move_loop(Window* w)
{
    HWND hwnd = w->handle;
    DWORD pos = GetMessagePos();
    POINT start { static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos)) };
    RECT original = w->rect;
    POINT offset { 0, 0 };
    SetCapture(hwnd);
    bool commit = false;
    MSG msg;
    for (;;) {
        if (!GetMessage(&msg, 0, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!IsWindow(hwnd))
            return;
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
            POINT now = msg.pt;
            now.x = std::clamp(now.x, 0, GetSystemMetrics(SM_CXSCREEN) - 1);
            now.y = std::clamp(now.y, 0, GetSystemMetrics(SM_CYSCREEN) - 1);
            offset = { now.x - start.x, now.y - start.y };
            if (msg.message == WM_LBUTTONUP) {
                commit = true;
                break;
            }
            continue;
        }
        if (msg.message == WM_KEYDOWN) {
            if (msg.wParam == VK_RETURN) {
                commit = true;
                break;
            }
            if (msg.wParam == VK_ESCAPE)
                break;
            if (msg.wParam == VK_LEFT)
                offset.x -= 8;
            if (msg.wParam == VK_RIGHT)
                offset.x += 8;
            if (msg.wParam == VK_UP)
                offset.y -= 8;
            if (msg.wParam == VK_DOWN)
                offset.y += 8;
            continue;
        }
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (commit && (offset.x || offset.y) && IsWindow(hwnd))
        SetWindowPos(hwnd, 0, original.left + offset.x, original.top + offset.y, 0, 0,
            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Alt+Tab goes to the next window down the Z order, which is the one used before the
// active one, so that a quick Alt+Tab goes back and forth between two; Alt+Shift+Tab takes
// the lowest, so that repeating it visits every window. Only visible, enabled windows
// that belong to no other window take part.
// FIXME: Windows 3.1 shows the next window's title while Alt is held and switches when Alt
// comes up; here the switch comes at once.
void switch_window(Window* from, bool lowest)
{
    auto tops = top_level();
    std::vector<Window*> candidates;
    size_t below = 0; // the first candidate under `from` in the Z order
    for (auto* t : tops) {
        if (t == from) {
            below = candidates.size();
            continue;
        }
        if ((t->style & WS_VISIBLE) && !(t->style & WS_DISABLED) && !t->owner)
            candidates.push_back(t);
    }
    if (candidates.empty())
        return;
    // Past the bottom the search starts again at the top.
    Window* pick = lowest ? candidates.back() : candidates[below < candidates.size() ? below : 0];
    HWND h = pick->handle;
    if (IsIconic(h))
        ShowWindow(h, SW_RESTORE);
    SetWindowPos(h, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetActiveWindow(h);
}

// The Task List is a program of its own, named in SYSTEM.INI; without it Ctrl+Esc does nothing.
void start_task_list()
{
    char name[128] = {};
    GetPrivateProfileString("boot", "taskman.exe", "taskman.exe", name, sizeof name, "SYSTEM.INI");
    WinExec(name, SW_SHOWNORMAL);
}

LRESULT sys_command(Window* w, WPARAM wParam, LPARAM lParam)
{
    switch (wParam & 0xFFF0) {
    case SC_CLOSE:
        SendMessage(w->handle, WM_CLOSE, 0, 0);
        return 0;
    case SC_MINIMIZE:
        ShowWindow(w->handle, SW_MINIMIZE);
        return 0;
    case SC_MAXIMIZE:
        ShowWindow(w->handle, SW_SHOWMAXIMIZED);
        return 0;
    case SC_RESTORE:
        ShowWindow(w->handle, SW_RESTORE);
        return 0;
    case SC_MOVE:
        if (!(w->style & WS_DISABLED) && !w->maximized)
            move_loop(w);
        return 0;
    case SC_KEYMENU:
        track_menu_from_key(w->handle, static_cast<char>(lParam & 0xFF));
        return 0;
    case SC_NEXTWINDOW:
    case SC_PREVWINDOW:
        switch_window(top_of(w), (wParam & 0xFFF0) == SC_PREVWINDOW);
        return 0;
    case SC_TASKLIST:
        start_task_list();
        return 0;
    }
    return 0;
}

}

bool menu_bar_rect_of(HWND hwnd, RECT& bar)
{
    auto* w = find_window(hwnd);
    if (!w || !has_menu_bar(*w))
        return false;
    bar = menu_bar_rect(*w);
    return true;
}

bool system_box_rect_of(HWND hwnd, RECT& box)
{
    auto* w = find_window(hwnd);
    if (!w || !has_caption(*w) || !(w->style & WS_SYSMENU))
        return false;
    box = sysmenu_box(*w);
    return true;
}

void paint_menu_bar_of(HWND hwnd, int hilite, bool system_box_hilite)
{
    auto* w = find_window(hwnd);
    if (!w || !is_visible(*w))
        return;
    HDC hdc = GetWindowDC(hwnd);
    if (!hdc)
        return;
    if (has_menu_bar(*w))
        paint_menu_bar(w->menu, hdc, menu_bar_rect(*w), hilite);
    if (has_caption(*w) && (w->style & WS_SYSMENU))
        paint_system_box(hdc, sysmenu_box(*w), system_box_hilite);
    ReleaseDC(hwnd, hdc);
}

}

using namespace win16::user;
namespace kernel = win16::kernel;

LRESULT DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* w = find_window(hWnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_NCCREATE:
        return TRUE;
    case WM_NCCALCSIZE: {
        if (auto* r = reinterpret_cast<RECT*>(lParam)) {
            RECT c = client_rect_in_window(*w);
            int width = r->right - r->left;
            int height = r->bottom - r->top;
            *r = { r->left + c.left, r->top + c.top, r->left + width - (w->rect.right - w->rect.left - c.right),
                r->top + height - (w->rect.bottom - w->rect.top - c.bottom) };
        }
        return 0;
    }
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        if (has_caption(*w) && is_visible(*w))
            paint_frame(w);
        return TRUE;
    case WM_GETTEXT: {
        auto* buf = reinterpret_cast<LPSTR>(lParam);
        if (!buf || wParam == 0)
            return 0;
        lstrcpyn(buf, w->text.c_str(), wParam);
        return lstrlen(buf);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hWnd, &ps);
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_NCPAINT:
        paint_frame(w);
        return 0;
    case WM_NCACTIVATE:
        if (is_visible(*w))
            paint_frame(w);
        return TRUE;
    case WM_ERASEBKGND: {
        HBRUSH brush = w->cls ? w->cls->wc.hbrBackground : 0;
        if (!brush)
            return 0;
        RECT r;
        GetClientRect(hWnd, &r);
        auto hdc = static_cast<HDC>(wParam);
        if (brush <= COLOR_BTNHIGHLIGHT + 1) {
            // A class background of COLOR_x + 1 names a system colour.
            fill(hdc, r, GetSysColor(brush - 1));
        } else {
            FillRect(hdc, &r, brush);
        }
        return 1;
    }
    case WM_NCHITTEST:
        return hit_test(w, { static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) });
    case WM_NCLBUTTONDOWN:
        switch (static_cast<int>(wParam)) {
        case HTCAPTION:
            if (!(w->style & WS_CHILD))
                SetActiveWindow(hWnd);
            SendMessage(hWnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
            return 0;
        case HTSYSMENU:
        case HTMENU:
            if (!(w->style & WS_CHILD) && GetActiveWindow() != hWnd)
                SetActiveWindow(hWnd);
            track_menu_from_mouse(hWnd, static_cast<int>(wParam),
                { static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) });
            return 0;
        case HTMINBUTTON:
            SendMessage(hWnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
            return 0;
        case HTMAXBUTTON:
            SendMessage(hWnd, WM_SYSCOMMAND, w->maximized ? SC_RESTORE : SC_MAXIMIZE, lParam);
            return 0;
        }
        return 0;
    case WM_NCLBUTTONDBLCLK:
        // A second press on the bar soon after the first is a press all the same.
        if (wParam == HTMENU)
            return DefWindowProc(hWnd, WM_NCLBUTTONDOWN, wParam, lParam);
        if (wParam == HTSYSMENU)
            SendMessage(hWnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        else if (wParam == HTCAPTION && w->minimized)
            SendMessage(hWnd, WM_SYSCOMMAND, SC_RESTORE, lParam);
        // A double click on the caption of a window that can be maximised toggles it.
        else if (wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
            SendMessage(hWnd, WM_SYSCOMMAND, w->maximized ? SC_RESTORE : SC_MAXIMIZE, lParam);
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && w->cls && w->cls->wc.hCursor) {
            SetCursor(w->cls->wc.hCursor);
            return TRUE;
        }
        if (LOWORD(lParam) != HTCLIENT)
            SetCursor(LoadCursor(0, IDC_ARROW));
        return FALSE;
    case WM_SYSCOMMAND:
        return sys_command(w, wParam, lParam);
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (lParam & (1L << 29)))
            SendMessage(top_of(w)->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        if (wParam == VK_TAB && (lParam & (1L << 29)))
            SendMessage(top_of(w)->handle, WM_SYSCOMMAND, GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW, 0);
        return 0;
    case WM_SYSKEYUP:
        // Alt or F10 pressed and released with nothing in between enters the menu bar.
        if ((wParam == VK_MENU || wParam == VK_F10) && menu_key_released_alone(static_cast<UINT>(wParam)))
            SendMessage(top_of(w)->handle, WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    case WM_SYSCHAR:
        // Alt+Tab and Alt+Esc switch windows as keys; their characters open no menu.
        if (wParam == '\t' || wParam == 0x1B)
            return 0;
        SendMessage(top_of(w)->handle, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam & 0xFF));
        return 0;
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
        return TRUE;
    case WM_CTLCOLOR:
        SetTextColor(static_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(static_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
        return GetStockObject(WHITE_BRUSH);
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !w->minimized && GetFocus() != hWnd && !IsChild(hWnd, GetFocus()))
            SetFocus(hWnd);
        return 0;
    }
    return 0;
}
