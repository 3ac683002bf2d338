// SetScrollPos, GetScrollPos, SetScrollRange and GetScrollRange for scroll bar controls
// (SB_CTL) and for a window's own bars (SB_HORZ, SB_VERT), whose values are kept but which
// are not drawn: no window of this system shows WS_HSCROLL or WS_VSCROLL bars.
#include "win16/user/controls/scrollbar.h"
#include "win16/user/window.h"

#include <algorithm>
#include <map>
#include <utility>

namespace win16::user::controls {

namespace {

std::map<std::pair<HWND, int>, ScrollRange> g_window_bars;

ScrollRange* range_of(HWND hwnd, int bar)
{
    if (!IsWindow(hwnd))
        return nullptr;
    if (bar == SB_CTL)
        return scrollbar_range(hwnd);
    if (bar != SB_HORZ && bar != SB_VERT)
        return nullptr;
    auto key = std::make_pair(hwnd, bar);
    auto it = g_window_bars.find(key);
    if (it == g_window_bars.end()) {
        // A window's own bars start at 0..100; drop what a dead window with this handle left.
        std::erase_if(g_window_bars, [](auto const& entry) { return !IsWindow(entry.first.first); });
        it = g_window_bars.emplace(key, ScrollRange {}).first;
    }
    return &it->second;
}

}

}

using namespace win16::user::controls;

int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw)
{
    auto* r = range_of(hWnd, nBar);
    if (!r)
        return 0;
    int old = r->pos;
    r->pos = std::clamp(nPos, r->min, std::max(r->min, r->max));
    if (bRedraw && nBar == SB_CTL && old != r->pos)
        scrollbar_redraw(hWnd);
    return old;
}

int GetScrollPos(HWND hWnd, int nBar)
{
    auto* r = range_of(hWnd, nBar);
    return r ? r->pos : 0;
}

void SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    auto* r = range_of(hWnd, nBar);
    if (!r)
        return;
    // A range wider than 32,767 is refused and the old one kept.
    if (static_cast<long>(nMaxPos) - nMinPos > 32767)
        return;
    r->min = nMinPos;
    r->max = nMaxPos;
    r->pos = std::clamp(r->pos, r->min, std::max(r->min, r->max));
    if (bRedraw && nBar == SB_CTL)
        scrollbar_redraw(hWnd);
}

void GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos)
{
    auto* r = range_of(hWnd, nBar);
    if (lpMinPos)
        *lpMinPos = r ? r->min : 0;
    if (lpMaxPos)
        *lpMaxPos = r ? r->max : 0;
}
