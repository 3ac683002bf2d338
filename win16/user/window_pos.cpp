// Window geometry, visibility, Z order, activation, focus and capture. Rectangles are kept
// in the parent's client coordinates; the frame a style gives decides the client area.
#include "win16/user/queue.h"
#include "win16/user/screen.h"
#include "win16/user/window.h"

#include <algorithm>
#include <functional>

namespace win16::user {

namespace {

// Keeps the geometry, Z order and input state of the window tree. Positions are stored relative to
// the parent, so screen rectangles and visible areas are worked out on demand by climbing the
// parent chain. Moves, size changes, showing, hiding and restacking meet in SetWindowPos, which
// updates the record, marks areas for painting and sends the messages. ShowWindow, minimising and
// maximising set their state flags first and then call it. Three handles shared by the whole
// system hold the active window, the focus and the capture. Any message sent may destroy the
// window it concerns, so handles are looked up again after sends.
HWND g_active = 0;
HWND g_focus = 0;
HWND g_capture = 0;

}

// The widest frame is tested first, because a style may have several of these bits set.
int frame_width(DWORD style, DWORD ex_style)
{
    if (style & WS_THICKFRAME)
        return GetSystemMetrics(SM_CXFRAME);
    // The modal frame is the thick dialog frame, with or without a caption.
    if ((ex_style & WS_EX_DLGMODALFRAME) || (style & WS_CAPTION) == WS_DLGFRAME)
        return GetSystemMetrics(SM_CXDLGFRAME);
    if (style & (WS_BORDER | WS_DLGFRAME))
        return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

namespace {

// Climbs to the ancestor directly below the desktop. Null gives null, and the desktop, having no
// parent, gives itself.
Window* top_of(Window* w)
{
    while (w && w->parent && w->parent != desktop())
        w = w->parent;
    return w;
}

// Sends only while the handle still leads to this very record, so a null window or a handle that
// now means something else gets no message.
void send(Window* w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (w && find_window(w->handle) == w)
        SendMessage(w->handle, msg, wp, lp);
}

}

// The result is relative to the window's own corner, not to the parent or the screen. An icon has
// no client area at all.
RECT client_rect_in_window(Window const& w)
{
    int width = w.rect.right - w.rect.left;
    int height = w.rect.bottom - w.rect.top;
    if (w.minimized)
        return { 0, 0, 0, 0 };
    // The frame is taken off all four sides: with a frame of 4, a window of 100 by 80 starts from
    // { 4, 4, 96, 76 }. Caption and menu then only lower the top.
    int f = frame_width(w.style, w.ex_style);
    RECT r { f, f, width - f, height - f };
    if ((w.style & WS_CAPTION) == WS_CAPTION)
        r.top += GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER);
    // A child has no menu bar, so its menu handle takes no room.
    if (w.menu && !(w.style & WS_CHILD))
        r.top += GetSystemMetrics(SM_CYMENU);
    // A window smaller than its frame would give an inverted rectangle. With a width of 6 and a
    // frame of 4, left is 4 and right is 2, so right becomes 4 and the area is empty.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

POINT client_origin_on_screen(Window const& w)
{
    RECT s = window_rect_on_screen(w);
    RECT c = client_rect_in_window(w);
    return { s.left + c.left, s.top + c.top };
}

// Works in mutual recursion with client_origin_on_screen, one level of the tree per round. It ends
// at a top-level window, whose rect already counts as screen coordinates.
RECT window_rect_on_screen(Window const& w)
{
    if (!w.parent || w.parent == desktop())
        return w.rect;
    POINT o = client_origin_on_screen(*w.parent);
    return offset_rect(w.rect, o.x, o.y);
}

RECT client_rect_on_screen(Window const& w)
{
    RECT s = window_rect_on_screen(w);
    RECT c = client_rect_in_window(w);
    return offset_rect(c, s.left, s.top);
}

namespace {

// The window's rectangle on screen (its client area or all of it) cut down to every
// ancestor's client area, worked out from the top so that each window's frame is measured
// once however deep the window lies. `whole` gets the rectangle before the cut.
RECT area_within_ancestors(Window const& w, bool client_only, RECT& whole)
{
    RECT outer = w.rect;
    RECT within {};
    bool const nested = w.parent && w.parent != desktop();
    if (nested) {
        RECT parent_client;
        // Two results come back: the parent's client area as cut by its ancestors, and the same
        // area uncut. The child is placed from the uncut one, since its coordinates count from the
        // real corner even when that is hidden: a parent client left of -20 and a child left of 5
        // give -15.
        within = area_within_ancestors(*w.parent, true, parent_client);
        outer = offset_rect(w.rect, parent_client.left, parent_client.top);
    }
    whole = client_only ? offset_rect(client_rect_in_window(w), outer.left, outer.top) : outer;
    // A top-level window is not cut here; visible_rects cuts the result to the desktop afterwards.
    return nested ? intersect_rect(whole, within) : whole;
}

}

bool is_visible(Window const& w)
{
    // The walk includes the desktop itself, so that needs WS_VISIBLE too.
    for (auto const* a = &w; a; a = a->parent) {
        if (!(a->style & WS_VISIBLE))
            return false;
    }
    return true;
}

// Rectangles that don't meet give an empty one, never an inverted one: { 0, 0, 10, 10 } and { 20,
// 0, 30, 10 } give { 20, 0, 20, 10 }.
RECT intersect_rect(RECT const& a, RECT const& b)
{
    RECT r { std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom) };
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

// Right and bottom are exclusive, so equal edges mean empty; inverted rectangles count as empty
// too.
bool empty_rect(RECT const& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT offset_rect(RECT r, int dx, int dy) { return { r.left + dx, r.top + dy, r.right + dx, r.bottom + dy }; }

void subtract_rect(RECT const& a, RECT const& b, std::vector<RECT>& out)
{
    RECT i = intersect_rect(a, b);
    // Without an overlap a survives whole, unless it was empty to begin with.
    if (empty_rect(i)) {
        if (!empty_rect(a))
            out.push_back(a);
        return;
    }
    auto add = [&](RECT r) {
        if (!empty_rect(r))
            out.push_back(r);
    };
    // The bands above and below take a's full width, and the side pieces only the height of the
    // overlap, so no two pieces overlap. Taking { 3, 4, 6, 8 } from { 0, 0, 10, 10 } gives { 0, 0,
    // 10, 4 }, { 0, 8, 10, 10 }, { 0, 4, 3, 8 } and { 6, 4, 10, 8 }.
    add({ a.left, a.top, a.right, i.top });
    add({ a.left, i.bottom, a.right, a.bottom });
    add({ a.left, i.top, i.left, i.bottom });
    add({ i.right, i.top, a.right, i.bottom });
}

// Starts with one rectangle and cuts away each window that covers it, so the pieces left never
// overlap. A hidden or fully covered window gives an empty list, but origin is filled in all the
// same.
std::vector<RECT> visible_rects(Window const& w, bool client_only, POINT* origin)
{
    std::vector<RECT> rects;
    if (!is_visible(w)) {
        if (origin) {
            RECT whole = client_only ? client_rect_on_screen(w) : window_rect_on_screen(w);
            *origin = { whole.left, whole.top };
        }
        return rects;
    }
    // Clipped by every ancestor's client area.
    RECT whole;
    RECT area = area_within_ancestors(w, client_only, whole);
    if (origin)
        *origin = { whole.left, whole.top };
    area = intersect_rect(area, desktop()->rect);
    if (empty_rect(area))
        return rects;
    rects.push_back(area);
    // Replaces every piece by what is left of it outside r; pieces fully covered drop out.
    auto cut = [&](RECT const& r) {
        std::vector<RECT> next;
        for (auto const& x : rects)
            subtract_rect(x, r, next);
        rects.swap(next);
    };
    // Siblings above this window and above each ancestor cover it. Child windows overlap
    // their siblings freely unless they ask for WS_CLIPSIBLINGS, as a dialog's group box
    // and frame statics lie over the controls inside them.
    for (auto const* a = &w; a && a->parent; a = a->parent) {
        // Skips only this level: the loop goes on to the parent, whose own siblings may still
        // cover the window.
        if ((a->style & WS_CHILD) && !(a->style & WS_CLIPSIBLINGS))
            continue;
        for (auto const* s : a->parent->children) {
            // Children are kept topmost first, so everything from this window on lies at or below
            // it and covers nothing.
            if (s == a)
                break;
            if (s->style & WS_VISIBLE)
                cut(window_rect_on_screen(*s));
        }
    }
    if (w.style & WS_CLIPCHILDREN) {
        for (auto const* c : w.children) {
            if (c->style & WS_VISIBLE)
                cut(window_rect_on_screen(*c));
        }
    }
    return rects;
}

// Focus and capture are cleared without a message to the window.
void forget_window_state(Window* w)
{
    if (g_focus == w->handle)
        g_focus = 0;
    if (g_capture == w->handle)
        g_capture = 0;
    if (g_active == w->handle) {
        // Cleared before the search, so that SetActiveWindow doesn't take the departing window for
        // the old active one and send it deactivation messages. If no other window qualifies, none
        // is active.
        g_active = 0;
        // The next visible top-level window of the Z order becomes active.
        for (auto* t : top_level()) {
            if (t != w && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED)) {
                SetActiveWindow(t->handle);
                // The search must end here, because activation can reorder the very list being
                // walked.
                break;
            }
        }
    }
}

}

using namespace win16::user;
namespace kernel = win16::kernel;

void GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    auto* w = find_window(hWnd);
    if (w && lpRect)
        *lpRect = window_rect_on_screen(*w);
}

// Gives only a size: left and top are zero whatever the frame. An unknown handle leaves the
// caller's rectangle untouched.
void GetClientRect(HWND hWnd, LPRECT lpRect)
{
    auto* w = find_window(hWnd);
    if (!w || !lpRect)
        return;
    RECT c = client_rect_in_window(*w);
    *lpRect = { 0, 0, c.right - c.left, c.bottom - c.top };
}

void ClientToScreen(HWND hWnd, LPPOINT lpPoint)
{
    auto* w = find_window(hWnd);
    if (!w || !lpPoint)
        return;
    POINT o = client_origin_on_screen(*w);
    lpPoint->x += o.x;
    lpPoint->y += o.y;
}

void ScreenToClient(HWND hWnd, LPPOINT lpPoint)
{
    auto* w = find_window(hWnd);
    if (!w || !lpPoint)
        return;
    POINT o = client_origin_on_screen(*w);
    lpPoint->x -= o.x;
    lpPoint->y -= o.y;
}

void AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu) { AdjustWindowRectEx(lpRect, dwStyle, bMenu, 0); }

// Measures the frame on a made-up window of 1000 by 1000, big enough that the client area isn't
// clamped, and moves each edge out by the margin found. With a frame of 4 and no caption, the
// client area is { 4, 4, 996, 996 }, so every side grows by 4.
void AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle)
{
    if (!lpRect)
        return;
    Window probe;
    probe.style = dwStyle;
    probe.ex_style = dwExStyle;
    probe.rect = { 0, 0, 1000, 1000 };
    // Only tested for being non-zero; it is not used as a menu handle.
    probe.menu = bMenu ? 1 : 0;
    RECT c = client_rect_in_window(probe);
    lpRect->left -= c.left;
    lpRect->top -= c.top;
    lpRect->right += 1000 - c.right;
    lpRect->bottom += 1000 - c.bottom;
}

// The order matters: the window is told of the change, the record is altered, the painting is
// marked, and only then do WM_WINDOWPOSCHANGED, WM_SIZE and WM_MOVE go out, so their handlers find
// the new geometry in place.
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT fuFlags)
{
    auto* w = find_window(hWnd);
    if (!w || w == desktop())
        return FALSE;
    kernel::note_activity();
    WINDOWPOS wp { hWnd, hWndInsertAfter, x, y, cx, cy, fuFlags };
    // Values the flags tell it to ignore are replaced by the current ones, so the comparisons
    // below see no change in them.
    if (fuFlags & SWP_NOMOVE) {
        wp.x = w->rect.left;
        wp.y = w->rect.top;
    }
    if (fuFlags & SWP_NOSIZE) {
        wp.cx = w->rect.right - w->rect.left;
        wp.cy = w->rect.bottom - w->rect.top;
    }
    bool showing = (fuFlags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE);
    bool hiding = (fuFlags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE);
    bool moving = wp.x != w->rect.left || wp.y != w->rect.top;
    bool sizing = wp.cx != w->rect.right - w->rect.left || wp.cy != w->rect.bottom - w->rect.top;
    bool reordering = !(fuFlags & SWP_NOZORDER);
    // A call that changes nothing succeeds without any message. Without SWP_NOZORDER it goes on
    // even if the window keeps its place.
    if (!showing && !hiding && !moving && !sizing && !reordering)
        return TRUE;
    // The handler gets the structure itself, so it can change the position and size that are
    // stored below.
    send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (find_window(hWnd) != w)
        return FALSE;
    // Taken before the record changes, since the area to uncover can't be worked out afterwards.
    bool was_visible = is_visible(*w);
    RECT old_screen = window_rect_on_screen(*w);
    RECT old_client = client_rect_in_window(*w);
    w->rect = { wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy };
    if (showing)
        w->style |= WS_VISIBLE;
    if (hiding)
        w->style &= ~WS_VISIBLE;
    if (reordering && w->parent) {
        auto& sib = w->parent->children;
        // Removed before the search, so the place found is right for the list without it.
        std::erase(sib, w);
        if (hWndInsertAfter == HWND_BOTTOM) {
            sib.push_back(w);
        } else {
            auto after = std::find_if(sib.begin(), sib.end(), [&](Window* s) { return s->handle == hWndInsertAfter; });
            // Goes just below the window named: among A, B, C, after B gives A, B, w, C. HWND_TOP,
            // or a handle that is no sibling, puts it in front.
            sib.insert(hWndInsertAfter && after != sib.end() ? after + 1 : sib.begin(), w);
        }
    }
    bool now_visible = is_visible(*w);
    if (was_visible && (hiding || moving || sizing))
        expose_screen_rect(old_screen, w);
    if (now_visible && (showing || moving || sizing || reordering)) {
        RECT c = client_rect_in_window(*w);
        bool client_size_changed = c.right - c.left != old_client.right - old_client.left
            || c.bottom - c.top != old_client.bottom - old_client.top;
        if (showing || sizing || client_size_changed || reordering || moving) {
            // The window's visible children appear, move or come forward with it, so
            // they need painting too, not only the window itself.
            std::function<void(Window*)> repaint = [&](Window* x) {
                // A hidden child hides everything under it, so the whole branch is left out.
                if (!(x->style & WS_VISIBLE))
                    return;
                x->nc_paint_pending = true;
                note_paint_pending(x);
                invalidate(x, nullptr, true);
                for (auto* c : x->children)
                    repaint(c);
            };
            repaint(w);
        }
    }
    send(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if (find_window(hWnd) != w)
        return TRUE;
    if (sizing) {
        RECT c;
        GetClientRect(hWnd, &c);
        send(w, WM_SIZE, w->minimized ? SIZE_MINIMIZED : SIZE_RESTORED,
            MAKELPARAM(static_cast<WORD>(c.right), static_cast<WORD>(c.bottom)));
    }
    if (moving) {
        POINT o = client_origin_on_screen(*w);
        // WM_MOVE carries the client area's corner, not the window's: in screen coordinates for a
        // top-level window, in the parent's client coordinates for a child. A child at 10 with a
        // frame of 1 reports 11.
        if (w->parent && w->parent != desktop()) {
            POINT p = client_origin_on_screen(*w->parent);
            o.x -= p.x;
            o.y -= p.y;
        }
        send(w, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(o.x), static_cast<WORD>(o.y)));
    }
    return TRUE;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    return SetWindowPos(hWnd, 0, x, y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

namespace {

// The frame sits just outside the parent's client area, so the client area and caption fill
// the screen (or the parent) and the borders are not seen.
void maximize(Window* w)
{
    // A second call would overwrite normal_rect with the maximised rectangle and lose the place to
    // return to.
    if (w->maximized || !w->parent)
        return;
    RECT area = w->parent->rect;
    if (w->parent != desktop())
        area = client_rect_in_window(*w->parent);
    area = { 0, 0, area.right - area.left, area.bottom - area.top };
    int b = frame_width(w->style, w->ex_style);
    w->normal_rect = w->rect;
    w->maximized = true;
    w->style |= WS_MAXIMIZE;
    // On a desktop of 640 by 480 with a frame of 4, the window goes to -4, -4 with a size of 648
    // by 488, so the area inside its frame is exactly the screen.
    SetWindowPos(w->handle, 0, area.left - b, area.top - b, area.right - area.left + 2 * b,
        area.bottom - area.top + 2 * b, SWP_NOZORDER | SWP_NOACTIVATE);
}

void unmaximize(Window* w)
{
    if (!w->maximized)
        return;
    w->maximized = false;
    w->style &= ~WS_MAXIMIZE;
    RECT r = w->normal_rect;
    SetWindowPos(w->handle, 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
        SWP_NOZORDER | SWP_NOACTIVATE);
}

}

// Returns whether the window's own WS_VISIBLE bit was set before, whatever its ancestors' state.
BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    auto* w = find_window(hWnd);
    if (!w || w == desktop())
        return FALSE;
    kernel::note_activity();
    BOOL was_visible = (w->style & WS_VISIBLE) != 0;
    bool top = !(w->style & WS_CHILD);
    switch (nCmdShow) {
    case SW_HIDE:
        if (!was_visible)
            return FALSE;
        send(w, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(hWnd, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (find_window(hWnd) && (g_active == hWnd || (g_focus && IsChild(hWnd, g_focus)) || g_focus == hWnd))
            forget_window_state(w);
        return was_visible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        CloseWindow(hWnd);
        // CloseWindow moves the window but doesn't show it, so a hidden one is shown here as an
        // icon. These cases return without activating it.
        if (find_window(hWnd) && !(w->style & WS_VISIBLE)) {
            send(w, WM_SHOWWINDOW, TRUE, 0);
            SetWindowPos(hWnd, 0, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return was_visible;
    case SW_SHOWMAXIMIZED:
        // The icon must be opened first, or maximize would remember the icon's rectangle as the
        // normal one. The window may refuse to open, and then it stays an icon.
        if (w->minimized)
            OpenIcon(hWnd);
        if (find_window(hWnd) && !w->minimized)
            maximize(w);
        break;
    case SW_RESTORE:
        // Only one step is undone per call: an icon made of a maximised window comes back
        // maximised, and a further SW_RESTORE gives the normal size.
        if (w->minimized)
            OpenIcon(hWnd);
        else if (w->maximized)
            unmaximize(w);
        break;
    case SW_SHOWNORMAL:
        if (w->maximized && !w->minimized)
            unmaximize(w);
        break;
    default:
        break;
    }
    if (!find_window(hWnd))
        return was_visible;
    if (!was_visible) {
        send(w, WM_SHOWWINDOW, TRUE, 0);
        SetWindowPos(hWnd, 0, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Child windows are never activated here, nor are windows shown with the two commands that
    // leave activation alone.
    if (top && find_window(hWnd) && nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE)
        SetActiveWindow(hWnd);
    return was_visible;
}

BOOL IsWindowVisible(HWND hWnd)
{
    auto* w = find_window(hWnd);
    return w && is_visible(*w);
}

BOOL IsWindowEnabled(HWND hWnd)
{
    auto* w = find_window(hWnd);
    return w && !(w->style & WS_DISABLED);
}

// Returns whether the window was disabled before. Asking for the state it already has sends
// nothing.
BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    auto* w = find_window(hWnd);
    if (!w)
        return FALSE;
    BOOL was_disabled = (w->style & WS_DISABLED) != 0;
    if (bEnable && was_disabled) {
        w->style &= ~WS_DISABLED;
        send(w, WM_ENABLE, TRUE, 0);
    } else if (!bEnable && !was_disabled) {
        w->style |= WS_DISABLED;
        // A disabled window must not go on receiving input, so focus held by it or by a window
        // inside it is given up, and its capture too, before it hears of the change.
        if (g_focus == hWnd || IsChild(hWnd, g_focus))
            SetFocus(0);
        if (g_capture == hWnd)
            ReleaseCapture();
        send(w, WM_ENABLE, FALSE, 0);
    }
    return was_disabled;
}

BOOL IsIconic(HWND hWnd)
{
    auto* w = find_window(hWnd);
    return w && w->minimized;
}

BOOL IsZoomed(HWND hWnd)
{
    auto* w = find_window(hWnd);
    return w && w->maximized;
}

// Minimises the window and doesn't destroy it. Child windows and windows that are already icons
// are left alone.
void CloseWindow(HWND hWnd)
{
    auto* w = find_window(hWnd);
    if (!w || w->minimized || (w->style & WS_CHILD))
        return;
    // An icon sits in the bottom row of the screen, left to right.
    int icon = GetSystemMetrics(SM_CXICON);
    int slot = 0;
    for (auto* t : top_level()) {
        if (t != w && t->minimized)
            ++slot;
    }
    // Saved before the move, as OpenIcon returns the window to this rectangle. The minimised flag
    // is also set first, so the client area is already empty and WM_SIZE reports SIZE_MINIMIZED.
    w->restore_rect = w->rect;
    w->minimized = true;
    w->style |= WS_MINIMIZE;
    // With an icon width of 32 each slot is 72 wide, so a window that finds two icons there goes
    // to 8 + 2 * 72 = 152.
    int x = 8 + slot * (icon + 40);
    int y = desktop()->rect.bottom - icon - 24;
    SetWindowPos(hWnd, 0, x, y, icon, icon, SWP_NOZORDER | SWP_NOACTIVATE);
    // The icon can stay the active window but keeps no focus; SetActiveWindow gives a minimised
    // window none either.
    if (find_window(hWnd) && g_active == hWnd)
        g_focus = 0;
}

BOOL OpenIcon(HWND hWnd)
{
    auto* w = find_window(hWnd);
    if (!w || !w->minimized)
        return FALSE;
    // The window may refuse by answering zero, and then it stays an icon.
    if (!SendMessage(hWnd, WM_QUERYOPEN, 0, 0))
        return FALSE;
    // Cleared before the move, so that the client area is measured normally again and WM_SIZE
    // reports SIZE_RESTORED.
    w->minimized = false;
    w->style &= ~WS_MINIMIZE;
    RECT r = w->restore_rect;
    SetWindowPos(hWnd, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
    if (find_window(hWnd))
        SetActiveWindow(hWnd);
    return TRUE;
}

void BringWindowToTop(HWND hWnd)
{
    auto* w = find_window(hWnd);
    if (!w || w == desktop())
        return;
    SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (find_window(hWnd) && !(w->style & WS_CHILD) && (w->style & WS_VISIBLE))
        SetActiveWindow(hWnd);
}

// Goes down the tree one level at a time, taking the topmost visible window under the point, and
// returns the deepest one found. The answer is 0 when no top-level window is there.
HWND WindowFromPoint(POINT pt)
{
    Window* hit = nullptr;
    auto* list = &top_level();
    for (;;) {
        Window* found = nullptr;
        for (auto* w : *list) {
            if (!(w->style & WS_VISIBLE))
                continue;
            RECT r = window_rect_on_screen(*w);
            if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) {
                found = w;
                break;
            }
        }
        if (!found)
            break;
        hit = found;
        RECT c = client_rect_on_screen(*found);
        // A point on the frame, caption or menu belongs to this window itself, since children show
        // only within the client area.
        if (!(pt.x >= c.left && pt.x < c.right && pt.y >= c.top && pt.y < c.bottom))
            break;
        list = &found->children;
    }
    return hit ? hit->handle : 0;
}

// Looks at direct children only, and hidden ones count. The point is in the parent's client
// coordinates; if no child holds it, the parent is returned when its client area does, otherwise
// 0.
HWND ChildWindowFromPoint(HWND hWndParent, POINT pt)
{
    auto* p = find_window(hWndParent);
    if (!p)
        return 0;
    POINT s = pt;
    ClientToScreen(hWndParent, &s);
    for (auto* c : p->children) {
        RECT r = window_rect_on_screen(*c);
        if (s.x >= r.left && s.x < r.right && s.y >= r.top && s.y < r.bottom)
            return c->handle;
    }
    RECT c;
    GetClientRect(hWndParent, &c);
    return (pt.x >= 0 && pt.y >= 0 && pt.x < c.right && pt.y < c.bottom) ? hWndParent : 0;
}

HWND SetActiveWindow(HWND hWnd)
{
    auto* w = find_window(hWnd);
    HWND previous = g_active;
    if (!w || w == desktop())
        return previous;
    // Only top-level windows are activated, so a child stands for the one it lies in.
    w = top_of(w);
    if (w->handle == g_active)
        return previous;
    kernel::note_activity();
    auto* old = find_window(g_active);
    // Set before any message goes out, so handlers see the new state and a nested call for the
    // same window returns at once.
    g_active = w->handle;
    if (old) {
        send(old, WM_NCACTIVATE, FALSE, 0);
        send(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(w->handle, old->minimized));
        // WM_ACTIVATEAPP goes out only when activation passes between tasks, and each side is
        // given the other's task handle.
        if (old->task != w->task) {
            send(old, WM_ACTIVATEAPP, FALSE, w->task ? w->task->handle : 0);
            send(w, WM_ACTIVATEAPP, TRUE, old->task ? old->task->handle : 0);
        }
    } else {
        send(w, WM_ACTIVATEAPP, TRUE, 0);
    }
    if (find_window(w->handle) != w)
        return previous;
    // SWP_NOZORDER is left out on purpose, as this call is what brings the window to the front.
    if (w->parent && w->parent->children.front() != w && (w->style & WS_VISIBLE))
        SetWindowPos(w->handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    send(w, WM_NCACTIVATE, TRUE, 0);
    send(w, WM_ACTIVATE, WA_ACTIVE, MAKELPARAM(previous, w->minimized));
    // The handlers may have activated another window or already put the focus on a control inside
    // this one; neither is overridden.
    if (find_window(w->handle) == w && g_active == w->handle && !w->minimized) {
        auto* f = find_window(g_focus);
        if (!f || top_of(f) != w)
            SetFocus(w->handle);
    }
    return previous;
}

HWND GetActiveWindow() { return g_active; }

// Zero takes the focus from every window. An unknown handle or the desktop changes nothing.
HWND SetFocus(HWND hWnd)
{
    HWND previous = g_focus;
    auto* w = hWnd ? find_window(hWnd) : nullptr;
    if (hWnd && (!w || w == desktop()))
        return previous;
    if (hWnd == g_focus)
        return previous;
    kernel::note_activity();
    if (w) {
        // A window that takes the focus brings its top-level window to the front.
        auto* top = top_of(w);
        if (top->handle != g_active && (top->style & WS_VISIBLE)) {
            SetActiveWindow(top->handle);
            // Activation gives the focus to the top-level window itself, so if that was the one
            // asked for, the work and its messages are already done.
            if (g_focus == hWnd)
                return previous;
        }
    }
    g_focus = hWnd;
    if (auto* old = find_window(previous))
        send(old, WM_KILLFOCUS, hWnd, 0);
    // The WM_KILLFOCUS handler may have moved the focus elsewhere, and then this window never
    // gained it and isn't told so.
    if (w && g_focus == hWnd)
        send(w, WM_SETFOCUS, previous, 0);
    return previous;
}

HWND GetFocus() { return g_focus; }

HWND SetCapture(HWND hWnd)
{
    HWND previous = g_capture;
    // An unknown handle leaves the capture where it was; giving it up is done through
    // ReleaseCapture.
    if (find_window(hWnd))
        g_capture = hWnd;
    return previous;
}

void ReleaseCapture() { g_capture = 0; }
HWND GetCapture() { return g_capture; }
