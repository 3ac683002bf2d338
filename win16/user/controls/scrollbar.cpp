// The SCROLLBAR class: arrows and page areas that report SB_LINE and SB_PAGE codes and
// repeat while held (on the virtual clock), thumb dragging with SB_THUMBTRACK and
// SB_THUMBPOSITION, SB_ENDSCROLL on every release, and the keyboard of a focused bar.
// The bar never moves itself outside a drag: its owner calls SetScrollPos.
#include "win16/user/controls/scrollbar.h"

#include <algorithm>

namespace win16::user::controls {

namespace {

// Turns mouse, timer and key messages into scroll codes sent to the parent, while the bar's own
// position changes only through SetScrollPos and SetScrollRange. A press picks a part by
// scroll_hit and captures the mouse; then either drag follows the thumb or repeat sends the code
// again on a timer, until release ends it. Drawing, hit testing and dragging share the
// ScrollGeometry computed by scroll_geometry. The parent may destroy the bar while it handles a
// report, so state is not touched after one unless it is looked up again.
constexpr UINT RepeatTimer = 0x5C01;
constexpr UINT FirstRepeatMs = 200;
constexpr UINT RepeatMs = 50;

struct ScrollState {
    ScrollRange range;
    ScrollPart pressed = ScrollPart::None;
    bool over = false; // the pointer is still over the part that was pressed
    bool repeating = false;
    int grab = 0; // where inside the thumb it was grabbed
    // The position under the dragged thumb, meaningful only while the thumb is pressed. The
    // range's own position stays as the owner last set it.
    int track_pos = 0;
};
StateTable<ScrollState> g_bars;

bool vertical(HWND hwnd) { return (style_of(hwnd) & SBS_VERT) != 0; }

ScrollGeometry geometry(HWND hwnd, ScrollState const& st)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    // During a drag the thumb is placed by the pointer, so a SetScrollPos from the owner does not
    // pull it away.
    int pos = st.pressed == ScrollPart::Thumb ? st.track_pos : st.range.pos;
    return scroll_geometry(rc, vertical(hwnd), st.range, pos);
}

int along(HWND hwnd, LPARAM lParam)
{
    // The casts to short keep coordinates negative when the captured pointer is left of or above
    // the bar.
    return vertical(hwnd) ? static_cast<short>(HIWORD(lParam)) : static_cast<short>(LOWORD(lParam));
}

// The position travels in the low word of lParam and the bar's handle in the high word. A bar
// without a parent reports nothing.
void report(HWND hwnd, UINT code, int pos)
{
    HWND parent = GetParent(hwnd);
    if (!parent)
        return;
    SendMessage(parent, vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, static_cast<WPARAM>(code),
        MAKELPARAM(static_cast<WORD>(pos), hwnd));
}

UINT code_of(ScrollPart part)
{
    switch (part) {
    case ScrollPart::LineUp:
        return SB_LINEUP;
    case ScrollPart::LineDown:
        return SB_LINEDOWN;
    case ScrollPart::PageUp:
        return SB_PAGEUP;
    case ScrollPart::PageDown:
        return SB_PAGEDOWN;
    default:
        return SB_ENDSCROLL;
    }
}

void redraw(HWND hwnd, ScrollState const& st)
{
    if (!IsWindowVisible(hwnd))
        return;
    HDC hdc = GetDC(hwnd);
    if (!hdc)
        return;
    paint_scrollbar(hwnd, hdc, geometry(hwnd, st), st.over ? st.pressed : ScrollPart::None, is_disabled(hwnd));
    ReleaseDC(hwnd, hdc);
}

void press(HWND hwnd, ScrollState& st, int at)
{
    ScrollGeometry g = geometry(hwnd, st);
    ScrollPart part = scroll_hit(g, at);
    if (part == ScrollPart::None)
        return;
    SetCapture(hwnd);
    st.pressed = part;
    st.over = true;
    if (part == ScrollPart::Thumb) {
        // Remembers the distance from the thumb's start, so it does not jump to the pointer.
        // Grabbed at 46 with the thumb at 40, it keeps 6, and a pointer at 60 asks for a thumb at
        // 54.
        st.grab = at - g.thumb_at;
        st.track_pos = st.range.pos;
        redraw(hwnd, st);
        return;
    }
    redraw(hwnd, st);
    SetTimer(hwnd, RepeatTimer, FirstRepeatMs, nullptr);
    st.repeating = false;
    // Sent last, after the capture, the state and the timer are set up, because the parent may
    // destroy the bar in response.
    report(hwnd, code_of(part), 0);
}

void release(HWND hwnd, ScrollState& st)
{
    ScrollPart part = st.pressed;
    KillTimer(hwnd, RepeatTimer);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    // Cleared before the reports, so a loss of focus caused by the parent's handler does not
    // release the bar a second time.
    st.pressed = ScrollPart::None;
    st.over = false;
    int track = st.track_pos;
    if (part == ScrollPart::Thumb)
        report(hwnd, SB_THUMBPOSITION, track);
    report(hwnd, SB_ENDSCROLL, 0);
    // With the drag over, the thumb is drawn at the range's position again. If the owner did not
    // call SetScrollPos, it returns to where it was before the drag.
    if (auto* again = g_bars.find(hwnd))
        redraw(hwnd, *again);
}

void drag(HWND hwnd, ScrollState& st, int at)
{
    if (st.pressed == ScrollPart::Thumb) {
        ScrollGeometry g = geometry(hwnd, st);
        int pos = scroll_pos_at(g, st.range, at - st.grab);
        // Pointer moves that map to the same position are dropped, so the parent gets
        // SB_THUMBTRACK only for a change.
        if (pos != st.track_pos) {
            st.track_pos = pos;
            redraw(hwnd, st);
            report(hwnd, SB_THUMBTRACK, pos);
        }
        return;
    }
    bool over = scroll_hit(geometry(hwnd, st), at) == st.pressed;
    if (over != st.over) {
        st.over = over;
        redraw(hwnd, st);
    }
}

// The first tick comes after 200 ms and resets the same timer to 50 ms; that tick and the later
// ones report only while the pointer is over the pressed part.
void repeat(HWND hwnd, ScrollState& st)
{
    if (!st.repeating) {
        st.repeating = true;
        SetTimer(hwnd, RepeatTimer, RepeatMs, nullptr);
    }
    // A page press stops repeating once the thumb has reached the pointer.
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(hwnd, &pt);
    int at = vertical(hwnd) ? pt.y : pt.x;
    st.over = scroll_hit(geometry(hwnd, st), at) == st.pressed;
    if (st.over)
        report(hwnd, code_of(st.pressed), 0);
}

void key(HWND hwnd, WPARAM vk)
{
    UINT code;
    switch (vk) {
    case VK_LEFT:
    case VK_UP:
        code = SB_LINEUP;
        break;
    case VK_RIGHT:
    case VK_DOWN:
        code = SB_LINEDOWN;
        break;
    case VK_PRIOR:
        code = SB_PAGEUP;
        break;
    case VK_NEXT:
        code = SB_PAGEDOWN;
        break;
    case VK_HOME:
        code = SB_TOP;
        break;
    case VK_END:
        code = SB_BOTTOM;
        break;
    default:
        return;
    }
    // A key has no release step here, so each one sends its code and SB_ENDSCROLL at once.
    report(hwnd, code, 0);
    report(hwnd, SB_ENDSCROLL, 0);
}

}

// Works along the bar's axis, so the same numbers serve both directions. A vertical bar 16 wide
// and 132 high has arrows of 16, a shaft of 100, a thumb of 16 and a travel of 84; position 50 of
// 0..100 puts the thumb at 16 + 42 = 58.
ScrollGeometry scroll_geometry(RECT const& client, bool vertical, ScrollRange const& range, int pos)
{
    ScrollGeometry g;
    g.vertical = vertical;
    g.length = vertical ? client.bottom - client.top : client.right - client.left;
    g.breadth = vertical ? client.right - client.left : client.bottom - client.top;
    // On a short bar the two arrows share the length instead of overlapping.
    g.arrow = std::min(g.breadth, g.length / 2);
    int shaft = g.length - 2 * g.arrow;
    // The 3.1 thumb is square; it overlaps the arrow boxes' edges by one pixel.
    g.thumb = shaft >= g.breadth && range.max > range.min ? g.breadth : 0;
    int travel = shaft - g.thumb;
    int span = range.max - range.min;
    int p = std::clamp(pos, range.min, range.max) - range.min;
    g.thumb_at = g.arrow + (span > 0 && travel > 0 ? static_cast<int>(static_cast<long>(p) * travel / span) : 0);
    return g;
}

// The inverse of scroll_geometry. In the example there, a thumb at 58 is 42 into the travel, and
// (42 * 100 + 42) / 84 gives 50 again. Places outside the shaft count as its nearest end.
int scroll_pos_at(ScrollGeometry const& g, ScrollRange const& range, int thumb_at)
{
    int travel = g.length - 2 * g.arrow - g.thumb;
    if (travel <= 0)
        return range.min;
    int off = std::clamp(thumb_at - g.arrow, 0, travel);
    long span = range.max - range.min;
    // Rounded to the nearest position, so a thumb dragged to a pixel maps back to the
    // position that placed it there.
    return range.min + static_cast<int>((off * span + travel / 2) / travel);
}

ScrollPart scroll_hit(ScrollGeometry const& g, int along)
{
    if (along < 0 || along >= g.length)
        return ScrollPart::None;
    if (along < g.arrow)
        return ScrollPart::LineUp;
    if (along >= g.length - g.arrow)
        return ScrollPart::LineDown;
    // Without a thumb the shaft has no page areas, and a press there does nothing.
    if (g.thumb == 0)
        return ScrollPart::None;
    if (along < g.thumb_at)
        return ScrollPart::PageUp;
    if (along < g.thumb_at + g.thumb)
        return ScrollPart::Thumb;
    return ScrollPart::PageDown;
}

// The pointer leads into the bar's own state, so the scroll calls change it in place. It is valid
// until WM_NCDESTROY drops the state, and null for a window that has none.
ScrollRange* scrollbar_range(HWND hwnd)
{
    auto* st = g_bars.find(hwnd);
    return st ? &st->range : nullptr;
}

void scrollbar_redraw(HWND hwnd)
{
    if (auto* st = g_bars.find(hwnd))
        redraw(hwnd, *st);
}

LRESULT scrollbar_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        // A scroll bar control starts with an empty range; a window's own bars with 0..100.
        g_bars.create(hwnd).range = { 0, 0, 0 };
        control_created(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    auto* st = g_bars.find(hwnd);
    if (!st)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_NCDESTROY:
        g_bars.drop(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc)
            paint_scrollbar(hwnd, hdc, geometry(hwnd, *st), st->over ? st->pressed : ScrollPart::None,
                is_disabled(hwnd));
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick clicks arrives as this message and must
    // press the bar as well.
    case WM_LBUTTONDBLCLK:
        if (is_disabled(hwnd) || st->pressed != ScrollPart::None)
            return 0;
        if ((style_of(hwnd) & WS_TABSTOP) && GetFocus() != hwnd)
            SetFocus(hwnd);
        if (auto* again = g_bars.find(hwnd))
            press(hwnd, *again, along(hwnd, lParam));
        return 0;
    case WM_MOUSEMOVE:
        if (st->pressed != ScrollPart::None)
            drag(hwnd, *st, along(hwnd, lParam));
        return 0;
    case WM_LBUTTONUP:
        if (st->pressed != ScrollPart::None)
            release(hwnd, *st);
        return 0;
    case WM_TIMER:
        // A tick that arrives after the release, or during a thumb drag, is ignored.
        if (wParam == RepeatTimer && st->pressed != ScrollPart::None && st->pressed != ScrollPart::Thumb)
            repeat(hwnd, *st);
        return 0;
    // Losing the focus during a press ends it as a button release would, including the final
    // reports.
    case WM_KILLFOCUS:
        if (st->pressed != ScrollPart::None)
            release(hwnd, *st);
        return 0;
    case WM_KEYDOWN:
        if (!is_disabled(hwnd))
            key(hwnd, wParam);
        return 0;
    case SBM_SETPOS:
        // The cast to short restores the sign of a negative position carried in the unsigned
        // wParam.
        return SetScrollPos(hwnd, SB_CTL, static_cast<int>(static_cast<short>(wParam)), static_cast<BOOL>(lParam));
    case SBM_GETPOS:
        return GetScrollPos(hwnd, SB_CTL);
    case SBM_SETRANGE:
        SetScrollRange(hwnd, SB_CTL, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)),
            static_cast<BOOL>(wParam));
        return 0;
    case SBM_GETRANGE:
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(st->range.min), static_cast<WORD>(st->range.max)));
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}
