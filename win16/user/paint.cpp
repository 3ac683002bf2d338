// Update regions, WM_PAINT and the DCs USER hands out. An update region is a list of
// client rectangles; BeginPaint sends WM_NCPAINT and WM_ERASEBKGND as Windows 3.1 did.
#include "win16/gdi/surface.h"
#include "win16/user/queue.h"
#include "win16/user/screen.h"
#include "win16/user/window.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace win16::user {

namespace {

// The task is recorded so that close_dcs_of can close whatever it left open when it ends.
struct OpenDc {
    HDC hdc;
    HWND hwnd;
    kernel::Task* task;
};
// A handful at a time (a repaint opens one and closes it), so a list beats a tree.
std::vector<OpenDc> g_dcs;
std::unique_ptr<gdi::Surface> g_screen;

// An empty list gives 0, 0, 0, 0.
RECT bounds(std::vector<RECT> const& rects)
{
    RECT b { 0, 0, 0, 0 };
    bool first = true;
    for (auto const& r : rects) {
        if (first) {
            b = r;
            first = false;
        } else {
            b = { std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right),
                std::max(b.bottom, r.bottom) };
        }
    }
    return b;
}

// Visible rectangles are in screen coordinates, those in only are in client coordinates and are
// shifted by the origin. A null only leaves the visible area uncut, while an empty list leaves no
// clip rectangle at all.
HDC open_for(Window* w, bool client, std::vector<RECT> const* only)
{
    gdi::DcTarget target;
    target.surface = &screen();
    POINT origin;
    auto visible = visible_rects(*w, client, &origin);
    target.origin = origin;
    if (only && only->size() == 1) {
        // A single update rectangle, the common repaint, cuts the visible list where it lies.
        RECT const u = offset_rect(only->front(), origin.x, origin.y);
        // Results overwrite the list in place; kept never runs ahead of the element being read.
        size_t kept = 0;
        for (auto const& v : visible) {
            RECT i = intersect_rect(v, u);
            if (!empty_rect(i))
                visible[kept++] = i;
        }
        visible.resize(kept);
        target.clip = std::move(visible);
    } else if (only) {
        for (auto const& v : visible) {
            // Each visible piece is cut by each update rectangle, so 3 pieces and 2 updates give
            // up to 6 clip rectangles.
            for (auto const& u : *only) {
                RECT i = intersect_rect(v, offset_rect(u, origin.x, origin.y));
                if (!empty_rect(i))
                    target.clip.push_back(i);
            }
        }
    } else {
        target.clip = std::move(visible);
    }
    HDC hdc = gdi::open_dc(std::move(target));
    if (hdc)
        g_dcs.push_back({ hdc, w->handle, kernel::current_task() });
    return hdc;
}

void close_dcs_of(kernel::Task& task, bool)
{
    std::vector<HDC> left;
    // Entries leave the list first and the handles are closed afterwards.
    std::erase_if(g_dcs, [&](OpenDc const& d) {
        if (d.task != &task)
            return false;
        left.push_back(d.hdc);
        return true;
    });
    // In handle order, as they always went.
    std::sort(left.begin(), left.end());
    for (HDC hdc : left)
        gdi::close_dc(hdc);
}

// The variable exists for its initialiser, which registers the hook at program start.
[[maybe_unused]] bool g_hooked = (kernel::add_task_end_hook(close_dcs_of), true);

void fill_desktop(RECT const& screen_rect)
{
    std::vector<RECT> rects { intersect_rect(screen_rect, desktop()->rect) };
    for (auto* t : top_level()) {
        if (!(t->style & WS_VISIBLE))
            continue;
        // Each visible top-level window is cut out of what remains, so the background colour never
        // overwrites a window's pixels.
        std::vector<RECT> next;
        for (auto const& r : rects)
            subtract_rect(r, window_rect_on_screen(*t), next);
        rects.swap(next);
    }
    COLORREF c = GetSysColor(COLOR_BACKGROUND);
    // COLORREF keeps red in the low byte and the surface wants it on top: 0x0000FF becomes
    // 0xFF0000.
    std::uint32_t rgb = (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    auto& s = screen();
    for (auto const& r : rects) {
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x)
                s.set_pixel(x, y, rgb);
        }
    }
}

void expose_tree(Window* w, RECT const& screen_rect, Window const* except)
{
    // Returning here skips the children as well, so a hidden or excepted window takes its whole
    // subtree out.
    if (w == except || !(w->style & WS_VISIBLE))
        return;
    RECT wr = window_rect_on_screen(*w);
    RECT hit = intersect_rect(wr, screen_rect);
    if (empty_rect(hit))
        return;
    RECT cr = client_rect_on_screen(*w);
    RECT client_hit = intersect_rect(cr, screen_rect);
    // The exposed part reaches outside the client area, so the frame needs redrawing too.
    if (hit.left < cr.left || hit.top < cr.top || hit.right > cr.right || hit.bottom > cr.bottom) {
        w->nc_paint_pending = true;
        note_paint_pending(w);
        wake(w->task);
    }
    if (!empty_rect(client_hit)) {
        // invalidate() takes client coordinates: with the client area at x = 100, a hit from 110
        // to 120 becomes 10 to 20.
        RECT local = offset_rect(client_hit, -cr.left, -cr.top);
        invalidate(w, &local, true);
    }
    for (auto* c : w->children)
        expose_tree(c, screen_rect, except);
}

}

void set_screen_size(int width, int height)
{
    // Replaces the surface, so a reference obtained from screen() earlier no longer holds.
    g_screen = std::make_unique<gdi::Surface>(std::max(width, 1), std::max(height, 1));
    desktop()->rect = { 0, 0, g_screen->width(), g_screen->height() };
    fill_desktop(desktop()->rect);
}

gdi::Surface& screen()
{
    if (!g_screen)
        g_screen = std::make_unique<gdi::Surface>(640, 480);
    return *g_screen;
}

void invalidate(Window* w, RECT const* client, bool erase)
{
    // Hidden windows collect no update region.
    if (!w || w == desktop() || !is_visible(*w))
        return;
    RECT c = client_rect_in_window(*w);
    RECT all { 0, 0, c.right - c.left, c.bottom - c.top };
    RECT r = client ? intersect_rect(*client, all) : all;
    if (empty_rect(r))
        return;
    auto& u = w->update;
    // A rectangle inside one already listed adds nothing; otherwise the new one replaces those it
    // covers, which keeps the list short.
    bool covered = std::any_of(u.begin(), u.end(), [&](RECT const& x) {
        return x.left <= r.left && x.top <= r.top && x.right >= r.right && x.bottom >= r.bottom;
    });
    if (!covered) {
        std::erase_if(u, [&](RECT const& x) {
            return r.left <= x.left && r.top <= x.top && r.right >= x.right && r.bottom >= x.bottom;
        });
        u.push_back(r);
        // Beyond 16 rectangles the list collapses to its bounding box. That may repaint areas
        // nobody invalidated but loses none.
        if (u.size() > 16)
            u = { bounds(u) };
        note_paint_pending(w);
    }
    // The flag is only ever raised here: a later call without erase does not cancel an earlier
    // request.
    if (erase)
        w->erase_pending = true;
    wake(w->task);
}

void expose_screen_rect(RECT const& screen_rect, Window const* except)
{
    fill_desktop(screen_rect);
    for (auto* t : top_level())
        expose_tree(t, screen_rect, except);
}

size_t open_dc_count() { return g_dcs.size(); }

}

using namespace win16::user;
namespace kernel = win16::kernel;
namespace gdi = win16::gdi;

void InvalidateRect(HWND hWnd, LPCRECT lpRect, BOOL bErase)
{
    kernel::note_activity();
    // Handle 0 repaints the desktop and exposes every visible window.
    if (!hWnd) {
        expose_screen_rect(desktop()->rect, nullptr);
        return;
    }
    invalidate(find_window(hWnd), lpRect, bErase);
}

void ValidateRect(HWND hWnd, LPCRECT lpRect)
{
    auto* w = find_window(hWnd);
    if (!w)
        return;
    if (!lpRect) {
        // Validating the whole window includes its frame.
        w->update.clear();
        w->erase_pending = false;
        w->nc_paint_pending = false;
        return;
    }
    // Validating a part leaves the frame and erase flags as they are, so a pending frame still
    // brings WM_PAINT.
    std::vector<RECT> next;
    for (auto const& r : w->update)
        subtract_rect(r, *lpRect, next);
    w->update.swap(next);
}

BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL)
{
    auto* w = find_window(hWnd);
    if (!w)
        return FALSE;
    RECT b = bounds(w->update);
    if (lpRect)
        *lpRect = b;
    return !w->update.empty();
}

void UpdateWindow(HWND hWnd)
{
    auto* w = find_window(hWnd);
    if (!w)
        return;
    // Sent straight to the window procedure, ahead of anything waiting in the queue.
    if (!w->update.empty() || w->nc_paint_pending)
        SendMessage(hWnd, WM_PAINT, 0, 0);
    // Painting may create or destroy children, so the loop walks a copy and checks that each
    // handle still leads to the same window.
    for (auto* c : std::vector<Window*>(w->children)) {
        if (find_window(c->handle) == c)
            UpdateWindow(c->handle);
    }
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint)
{
    auto* w = find_window(hWnd);
    if (!w || !lpPaint)
        return 0;
    kernel::note_activity();
    if (w->nc_paint_pending) {
        // Cleared before the send, so a frame exposed while the handler runs is noted afresh.
        w->nc_paint_pending = false;
        SendMessage(hWnd, WM_NCPAINT, 1, 0);
        // The handler may have destroyed the window, and w must not be used after that.
        if (find_window(hWnd) != w)
            return 0;
    }
    std::vector<RECT> update;
    // Takes the region away before drawing: whatever is invalidated from here on collects for the
    // next WM_PAINT.
    update.swap(w->update);
    bool erase = w->erase_pending;
    w->erase_pending = false;
    *lpPaint = PAINTSTRUCT {};
    lpPaint->rcPaint = bounds(update);
    HDC hdc = open_for(w, true, &update);
    // The emptied list goes back to the window, storage and all, for the next invalidation.
    update.clear();
    if (w->update.empty())
        w->update.swap(update);
    lpPaint->hdc = hdc;
    w->in_paint = true;
    // Sent once the DC exists, as the handler draws with it. A handler returning 0 leaves fErase
    // TRUE, telling the program to erase the background itself.
    if (erase && hdc)
        lpPaint->fErase = SendMessage(hWnd, WM_ERASEBKGND, hdc, 0) ? FALSE : TRUE;
    return hdc;
}

void EndPaint(HWND hWnd, PAINTSTRUCT const* lpPaint)
{
    if (auto* w = find_window(hWnd))
        w->in_paint = false;
    if (lpPaint && lpPaint->hdc)
        ReleaseDC(hWnd, lpPaint->hdc);
}

HDC GetDC(HWND hWnd)
{
    kernel::note_activity();
    // Handle 0 means the desktop, but a nonzero handle that finds no window fails.
    auto* w = hWnd ? find_window(hWnd) : desktop();
    if (!w)
        return 0;
    return open_for(w, true, nullptr);
}

HDC GetWindowDC(HWND hWnd)
{
    kernel::note_activity();
    auto* w = hWnd ? find_window(hWnd) : desktop();
    if (!w)
        return 0;
    return open_for(w, false, nullptr);
}

int ReleaseDC(HWND, HDC hDC)
{
    // The DC alone identifies the entry; the window handle is ignored. Releasing a DC twice finds
    // nothing the second time and returns 0.
    auto it = std::find_if(g_dcs.begin(), g_dcs.end(), [&](OpenDc const& d) { return d.hdc == hDC; });
    if (it == g_dcs.end())
        return 0;
    g_dcs.erase(it);
    return gdi::close_dc(hDC) ? 1 : 0;
}
