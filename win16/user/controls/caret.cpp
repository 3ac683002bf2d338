// The caret (one for the whole system, owned by the window that made it) and focus
// rectangles. The caret is shown by its owner's painting, not by a blink timer.
#include "win16/user/controls/caret.h"

#include <algorithm>

namespace win16::user::controls {

namespace {

// Holds a single caret record that the caret calls change and a window's paint code reads. Changes
// to a visible caret invalidate its rectangle, and the owner's painting then calls draw_caret() to
// invert those cells. A new caret is hidden, so CreateCaret() must be followed by ShowCaret()
// before it appears. DrawFocusRect() shares none of this state and flips device pixels directly.
CaretState g_caret;
UINT g_blink_ms = 530;

void refresh()
{
    if (!g_caret.owner)
        return;
    RECT r { g_caret.pos.x, g_caret.pos.y, g_caret.pos.x + g_caret.width, g_caret.pos.y + g_caret.height };
    InvalidateRect(g_caret.owner, &r, FALSE);
}

}

CaretState const& caret() { return g_caret; }

void draw_caret(HWND hwnd, HDC hdc)
{
    if (g_caret.owner != hwnd || g_caret.hide_count > 0)
        return;
    RECT r { g_caret.pos.x, g_caret.pos.y, g_caret.pos.x + g_caret.width, g_caret.pos.y + g_caret.height };
    InvertRect(hdc, &r);
}

}

using namespace win16::user::controls;

BOOL CreateCaret(HWND hWnd, HBITMAP, int nWidth, int nHeight)
{
    if (!IsWindow(hWnd))
        return FALSE;
    // The old caret goes first, whichever window owned it, while the record still holds the
    // rectangle to be repainted.
    DestroyCaret();
    g_caret.owner = hWnd;
    g_caret.width = nWidth > 0 ? nWidth : GetSystemMetrics(SM_CXBORDER);
    g_caret.height = nHeight > 0 ? nHeight : GetSystemMetrics(SM_CYBORDER);
    g_caret.pos = {};
    g_caret.hide_count = 1;
    return TRUE;
}

void DestroyCaret()
{
    if (g_caret.owner && IsWindow(g_caret.owner) && g_caret.hide_count == 0)
        refresh();
    g_caret = {};
}

void ShowCaret(HWND hWnd)
{
    // Stopping at zero keeps surplus shows from building up credit against a later hide.
    if (!g_caret.owner || (hWnd && hWnd != g_caret.owner) || g_caret.hide_count == 0)
        return;
    if (--g_caret.hide_count == 0)
        refresh();
}

void HideCaret(HWND hWnd)
{
    if (!g_caret.owner || (hWnd && hWnd != g_caret.owner))
        return;
    // Hides nest: after two of them a single ShowCaret() leaves the count at 1 and the caret still
    // hidden.
    if (g_caret.hide_count++ == 0)
        refresh();
}

void SetCaretPos(int x, int y)
{
    if (!g_caret.owner || (g_caret.pos.x == x && g_caret.pos.y == y))
        return;
    // Invalidates the old cells before pos changes, since refresh() knows only the current
    // position; the second call covers the new cells.
    if (g_caret.hide_count == 0)
        refresh();
    g_caret.pos = { x, y };
    if (g_caret.hide_count == 0)
        refresh();
}

void GetCaretPos(LPPOINT lpPoint)
{
    if (lpPoint)
        *lpPoint = g_caret.pos;
}

void SetCaretBlinkTime(UINT uMSeconds) { g_blink_ms = uMSeconds; }

UINT GetCaretBlinkTime() { return g_blink_ms; }

void DrawFocusRect(HDC hDC, RECT const* lpRect)
{
    if (!lpRect || lpRect->right <= lpRect->left || lpRect->bottom <= lpRect->top)
        return;
    RECT const& r = *lpRect;
    auto invert = [&](int x, int y) {
        COLORREF c = GetPixel(hDC, x, y);
        if (c != CLR_INVALID)
            SetPixel(hDC, x, y, c ^ 0x00FFFFFF);
    };
    // Every other pixel of the frame, in a checkerboard anchored at the top-left corner.
    auto dot = [&](int x, int y) {
        if (((x - r.left) + (y - r.top)) % 2 == 0)
            invert(x, y);
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        // In a frame one pixel high both edges are the same row, and flipping it twice would erase
        // the dots.
        if (r.bottom - 1 > r.top)
            dot(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        if (r.right - 1 > r.left)
            dot(r.right - 1, y);
    }
}
