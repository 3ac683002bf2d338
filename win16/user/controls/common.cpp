// The helpers every control uses: parent notification, WM_CTLCOLOR, creation order and the
// few drawing primitives the paint routines are built from.
#include "win16/user/controls/control.h"
#include "win16/user/controls/dialog_look.h"
#include "win16/user/window.h"

#include <algorithm>

namespace win16::user::controls {

namespace {

    // Gives controls their shared link to the parent window and their basic drawing steps.
    // Controls announce themselves and ask for colours through the parent, and the installed look
    // hooks hear of that parent and decide whether it has the 3D style. The larger edges are built
    // from one-pixel lines, which are themselves filled rectangles.
    DialogLook g_look;

    void tell_look(HWND dialog)
    {
        if (g_look.dialog_seen)
            g_look.dialog_seen(dialog);
    }

}

void set_dialog_look(DialogLook look) { g_look = look; }

DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

bool is_disabled(HWND hwnd) { return (style_of(hwnd) & WS_DISABLED) != 0; }

// The parent's handler finishes before this returns and may have destroyed the control, so callers
// should look up their state again before using it.
void notify_parent(HWND hwnd, WORD code)
{
    HWND parent = GetParent(hwnd);
    if (!parent)
        return;
    SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), MAKELPARAM(hwnd, code));
}

HBRUSH ctl_color(HWND hwnd, HDC hdc, int type)
{
    // For a pop-up GetParent() returns the owner, so the style is tested first; a window that is
    // no child is asked for its own colours.
    HWND parent = (style_of(hwnd) & WS_CHILD) ? GetParent(hwnd) : 0;
    if (parent)
        tell_look(parent);
    HWND target = parent ? parent : hwnd;
    // The handler may also set text colours on hdc, which is why paint code reads GetTextColor()
    // after this call.
    auto brush = static_cast<HBRUSH>(SendMessage(target, WM_CTLCOLOR, hdc, MAKELPARAM(hwnd, static_cast<WORD>(type))));
    if (!brush)
        brush = static_cast<HBRUSH>(DefWindowProc(target, WM_CTLCOLOR, hdc, MAKELPARAM(hwnd, static_cast<WORD>(type))));
    return brush;
}

void fill_colour(HDC hdc, RECT const& r, COLORREF colour)
{
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(hdc, &r, b);
    DeleteObject(b);
}

void frame_colour(HDC hdc, RECT const& r, COLORREF colour)
{
    HBRUSH b = CreateSolidBrush(colour);
    FrameRect(hdc, &r, b);
    DeleteObject(b);
}

void hline(HDC hdc, int x0, int x1, int y, COLORREF colour)
{
    RECT r { x0, y, x1, y + 1 };
    fill_colour(hdc, r, colour);
}

void vline(HDC hdc, int x, int y0, int y1, COLORREF colour)
{
    RECT r { x, y0, x + 1, y1 };
    fill_colour(hdc, r, colour);
}

void bevel(HDC hdc, RECT const& r, COLORREF tl, COLORREF br)
{
    if (r.right - r.left < 2 || r.bottom - r.top < 2)
        return;
    // The first two lines stop one pixel short, leaving the top-right and bottom-left corners to
    // `br`. In a 10 by 10 box `tl` covers pixels 0 to 8 of the top row.
    hline(hdc, r.left, r.right - 1, r.top, tl);
    vline(hdc, r.left, r.top, r.bottom - 1, tl);
    hline(hdc, r.left, r.right, r.bottom - 1, br);
    vline(hdc, r.right - 1, r.top, r.bottom, br);
}

void sunken_edge(HDC hdc, RECT const& r)
{
    bevel(hdc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT inner { r.left + 1, r.top + 1, r.right - 1, r.bottom - 1 };
    bevel(hdc, inner, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_BTNFACE));
}

// Returns the font that was selected before, which the caller must select back when done. A null
// font means the system font.
HFONT select_font(HDC hdc, HFONT font)
{
    return static_cast<HFONT>(SelectObject(hdc, font ? font : GetStockObject(SYSTEM_FONT)));
}

int draw_text(HDC hdc, LPCSTR text, RECT rc, UINT format, bool disabled)
{
    int old_mode = SetBkMode(hdc, TRANSPARENT);
    COLORREF old_colour = 0;
    // A solid grey exists on every display this system runs on, so greyed text is drawn in
    // it rather than dithered.
    if (disabled)
        old_colour = SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    int h = DrawText(hdc, text, -1, &rc, format);
    if (disabled)
        SetTextColor(hdc, old_colour);
    SetBkMode(hdc, old_mode);
    return h;
}

void control_created(HWND hwnd)
{
    if (style_of(hwnd) & WS_CHILD) {
        if (HWND parent = GetParent(hwnd))
            tell_look(parent);
    }
}

// False without a parent or an installed hook, so controls then draw the plain frame.
bool three_d(HWND hwnd)
{
    HWND parent = (style_of(hwnd) & WS_CHILD) ? GetParent(hwnd) : 0;
    return parent && g_look.has_3d_look && g_look.has_3d_look(parent);
}

}
