// The STATIC class: text (left, centred, right), frames and filled rectangles in the
// system colours, and icons named by the item text. Statics let the mouse through.
#include "win16/user/controls/control.h"

namespace win16::user::controls {

namespace {

// Per-window state, made in WM_NCCREATE and dropped in WM_NCDESTROY. Both handles belong to the
// caller or the system: they are stored and handed back, and nothing here destroys them.
struct StaticState {
    HFONT font = 0;
    HICON icon = 0;
};
StateTable<StaticState> g_statics;

// The low four bits are one number, not separate flags, so a kind is compared whole. SS_CENTER |
// SS_NOPREFIX is 0x81 and gives 1, SS_CENTER.
UINT kind_of(DWORD style) { return style & 0x0F; }

// These kinds fill their background and draw the window text; the rest go to the icon, rectangle
// and frame cases of paint_static.
bool is_text_kind(UINT kind)
{
    return kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT || kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP;
}

// SS_LEFT has no case of its own and wraps through the default. SS_LEFTNOWORDWRAP adds neither
// wrapping nor DT_SINGLELINE, so line breaks in the text still count.
UINT text_format(DWORD style)
{
    UINT fmt = DT_EXPANDTABS;
    switch (kind_of(style)) {
    case SS_CENTER:
        fmt |= DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        fmt |= DT_RIGHT | DT_WORDBREAK;
        break;
    case SS_SIMPLE:
        fmt |= DT_SINGLELINE;
        break;
    case SS_LEFTNOWORDWRAP:
        break;
    default:
        fmt |= DT_WORDBREAK;
    }
    if (style & SS_NOPREFIX)
        fmt |= DT_NOPREFIX;
    return fmt;
}

// The default serves the white rectangle and frame. Frames in a 3-D dialog do not get their colour
// here.
COLORREF shape_colour(UINT kind)
{
    switch (kind) {
    case SS_BLACKRECT:
    case SS_BLACKFRAME:
        return GetSysColor(COLOR_WINDOWFRAME);
    case SS_GRAYRECT:
    case SS_GRAYFRAME:
        return GetSysColor(COLOR_BACKGROUND);
    default:
        return GetSysColor(COLOR_WINDOW);
    }
}

void paint_static(HWND hwnd, HDC hdc, StaticState const& st)
{
    DWORD style = style_of(hwnd);
    UINT kind = kind_of(style);
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (is_text_kind(kind)) {
        // The whole client area is filled before the text goes on, because WM_ERASEBKGND paints
        // nothing.
        HBRUSH brush = ctl_color(hwnd, hdc, CTLCOLOR_STATIC);
        FillRect(hdc, &rc, brush);
        // Text beyond 255 characters is cut off when drawn; the last byte is for the terminator.
        char text[256];
        GetWindowText(hwnd, text, sizeof text);
        HFONT old = select_font(hdc, st.font);
        draw_text(hdc, text, rc, text_format(style), (style & WS_DISABLED) != 0);
        // The old font goes back in before the caller ends the paint, so the control's font is not
        // left selected in the DC.
        SelectObject(hdc, old);
        return;
    }
    switch (kind) {
    case SS_ICON:
        ctl_color(hwnd, hdc, CTLCOLOR_STATIC);
        if (st.icon)
            DrawIcon(hdc, 0, 0, st.icon);
        return;
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
        fill_colour(hdc, rc, shape_colour(kind));
        return;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
        // In a 3-D dialog a black frame becomes a sunken line, a grey one an etched line
        // and a white one a raised line.
        if (three_d(hwnd)) {
            COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
            COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
            if (kind == SS_BLACKFRAME) {
                bevel(hdc, rc, shadow, light);
            } else if (kind == SS_WHITEFRAME) {
                bevel(hdc, rc, light, shadow);
            } else {
                // The light frame sits one pixel down and right, and the shadow goes on second so
                // that it wins where they cross. For a 10 by 10 client area the light frame spans
                // 1 to 9 and the shadow 0 to 8.
                frame_colour(hdc, { rc.left + 1, rc.top + 1, rc.right, rc.bottom }, light);
                frame_colour(hdc, { rc.left, rc.top, rc.right - 1, rc.bottom - 1 }, shadow);
            }
            return;
        }
        frame_colour(hdc, rc, shape_colour(kind));
        return;
    }
}

}

// WM_NCCREATE has to come first, since the other cases work on the state it makes.
LRESULT static_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        auto& st = g_statics.create(hwnd);
        control_created(hwnd);
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        // Only an icon static with a non-empty name loads an icon here; otherwise the handle stays
        // 0, and nothing is drawn, until STM_SETICON supplies one.
        if (cs && kind_of(static_cast<DWORD>(cs->style)) == SS_ICON && cs->lpszName && cs->lpszName[0])
            st.icon = LoadIcon(cs->hInstance, cs->lpszName);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    // Messages that arrive before the state exists or after it is dropped get the default
    // handling.
    auto* st = g_statics.find(hwnd);
    if (!st)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE:
        // An icon static takes the icon's size whatever size it was given.
        if (kind_of(style_of(hwnd)) == SS_ICON)
            SetWindowPos(hwnd, 0, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        return 0;
    case WM_NCDESTROY:
        // The state is gone after this, so st must not be used again on this path.
        g_statics.drop(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc)
            paint_static(hwnd, hdc, *st);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Reports the erase as done without painting, which spares text a flicker between the erase
    // and the fill in paint_static.
    case WM_ERASEBKGND:
        return 1;
    case WM_SETTEXT: {
        // The default handler stores the new text first, so the repaint reads it.
        LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFONT:
        st->font = static_cast<HFONT>(wParam);
        // The low word of lParam is the redraw flag. When it is zero the new font shows only at
        // the next paint.
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return st->font;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    // The previous icon is returned, so its owner can still release it. The window keeps its size,
    // which is set only at WM_CREATE.
    case STM_SETICON: {
        HICON old = st->icon;
        st->icon = static_cast<HICON>(wParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case STM_GETICON:
        return st->icon;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}
