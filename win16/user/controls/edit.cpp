// The single-line EDIT class: text with a selection and a caret, typing under a limit,
// backspace and delete, Home, End and the arrows, automatic horizontal scrolling, upper- or
// lower-case conversion, and EN_ notifications. Multi-line editing is not modelled.
#include "win16/kernel/code_page.h"
#include "win16/user/controls/caret.h"
#include "win16/user/controls/control.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace win16::user::controls {

namespace {

// Keeps a text, a selection and a scroll offset for each window and turns the messages reaching
// edit_proc into changes of them. Caret keys and the mouse go through set_selection, typing and
// deleting through replace_selection, and both use repaint, which scrolls the caret into view
// before invalidating. Painting then draws from that state. Positions are byte offsets into the
// text, so lengths and the limit count bytes too. A parent can destroy the window while it handles
// a notification, so state needed after one has to be looked up again.
constexpr int DefaultLimit = 30000;

// The selection runs between anchor and caret in either order, and is empty when they are equal.
// Code that needs the lower or upper end takes it from sel_min and sel_max.
struct EditState {
    std::string text;
    int anchor = 0; // where the selection started
    int caret = 0; // where it ends, and where the caret is
    int limit = DefaultLimit;
    int first = 0; // first character shown
    HFONT font = 0;
    bool modified = false;
    bool focused = false;
    bool tracking = false;
    // The lead byte of a double-byte character whose trail byte has not come yet.
    unsigned char lead = 0;
};
StateTable<EditState> g_edits;

// Character boundaries: a caret never stands between the two bytes of a double-byte
// character, so the steps left and right and the deletions take both.
int next_boundary(EditState const& st, int at)
{
    // A lead byte that ends the text has no trail byte to skip, so the result is capped at the
    // length. With one single-byte character followed by a double-byte one, the steps from 0 are 1
    // and then 3.
    int len = static_cast<int>(st.text.size());
    if (at >= len)
        return len;
    bool two = is_lead_byte(session_code_page(), static_cast<unsigned char>(st.text[static_cast<size_t>(at)]));
    return std::min(len, at + (two ? 2 : 1));
}

// Walks forward from the start of the text, because a byte looked at from behind does not tell
// whether it is a trail byte. For a single byte followed by a pair, at = 3 visits 0 and 1 and
// returns 1; at = 0 returns 0.
int previous_boundary(EditState const& st, int at)
{
    int last = 0;
    for (int i = 0; i < at; i = next_boundary(st, i))
        last = i;
    return std::min(last, at);
}

int sel_min(EditState const& st) { return std::min(st.anchor, st.caret); }
int sel_max(EditState const& st) { return std::max(st.anchor, st.caret); }

// A password shows one asterisk per byte, not per character, so that offsets into the text are
// also valid offsets into the shown string.
std::string shown(HWND hwnd, EditState const& st)
{
    if (style_of(hwnd) & ES_PASSWORD)
        return std::string(st.text.size(), '*');
    return st.text;
}

// Upper case wins when both styles are set. The cast to unsigned char matters: toupper and tolower
// are undefined for negative values, which a signed char gives for bytes above 0x7F.
std::string converted(HWND hwnd, std::string s)
{
    DWORD style = style_of(hwnd);
    for (auto& c : s) {
        if (style & ES_UPPERCASE)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        else if (style & ES_LOWERCASE)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

bool three_d_border(HWND hwnd) { return (style_of(hwnd) & WS_BORDER) && three_d(hwnd); }

// The text area inside the client rectangle. A 3-D edit gives the outer client ring to the
// inner half of its sunken edge.
RECT text_area(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    // A client area 100 pixels wide leaves 96 for text with the 3-D border and 98 without it.
    int inset = three_d_border(hwnd) ? 2 : 1;
    return { rc.left + inset, rc.top, rc.right - inset, rc.bottom };
}

int extent(HDC hdc, std::string const& s, int from, int to)
{
    if (to <= from)
        return 0;
    SIZE sz {};
    GetTextExtentPoint(hdc, s.c_str() + from, to - from, &sz);
    return sz.cx;
}

// Borrows the window's DC with the control's font selected for as long as the object lives. The
// members are initialised in the order they are declared, so hdc must stay between hwnd and old.
// The destructor puts the old font back before it releases the DC.
struct Measure {
    HWND hwnd;
    HDC hdc;
    HFONT old;
    Measure(HWND h, HFONT font)
        : hwnd(h)
        , hdc(GetDC(h))
        , old(select_font(hdc, font))
    {
    }
    ~Measure()
    {
        SelectObject(hdc, old);
        ReleaseDC(hwnd, hdc);
    }
};

// Centres the line vertically, measured with the font already selected in hdc. An area 20 high and
// a font 16 high give a top margin of 2; a font taller than the area starts at its top instead of
// above it.
int text_top(HWND hwnd, HDC hdc)
{
    TEXTMETRIC tm {};
    GetTextMetrics(hdc, &tm);
    RECT area = text_area(hwnd);
    return area.top + std::max(0, (area.bottom - area.top - tm.tmHeight) / 2);
}

// Changes the scroll offset even without the focus; only moving the system caret depends on it.
void update_caret(HWND hwnd, EditState& st)
{
    Measure m(hwnd, st.font);
    std::string s = shown(hwnd, st);
    RECT area = text_area(hwnd);
    int width = area.right - area.left;
    if (st.caret < st.first)
        st.first = st.caret;
    // One pixel of the width is kept for the caret itself. With 8-pixel characters, a width of 50
    // and the caret at 10, first goes from 0 up to 4, where the remaining 48 pixels fit into 49.
    while (st.first < st.caret && extent(m.hdc, s, st.first, st.caret) > width - 1)
        ++st.first;
    if (st.focused)
        SetCaretPos(area.left + extent(m.hdc, s, st.first, st.caret), text_top(hwnd, m.hdc));
}

// The caret is updated first because that may change the first visible character, which the coming
// paint reads.
void repaint(HWND hwnd, EditState& st)
{
    update_caret(hwnd, st);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Callers may pass offsets beyond the text; both ends are brought into 0..length. The anchor may
// end up after the caret.
void set_selection(HWND hwnd, EditState& st, int anchor, int caret)
{
    int len = static_cast<int>(st.text.size());
    st.anchor = std::clamp(anchor, 0, len);
    st.caret = std::clamp(caret, 0, len);
    repaint(hwnd, st);
}

// Replaces the selection with `s` as the user's typing does; false when the limit or the
// width refuses it.
bool replace_selection(HWND hwnd, EditState& st, std::string const& s, bool limited)
{
    int a = sel_min(st);
    int b = sel_max(st);
    std::string next = st.text.substr(0, static_cast<size_t>(a)) + s + st.text.substr(static_cast<size_t>(b));
    // The limit is tested on the resulting text, so typing over a selection can succeed in a full
    // control. An empty replacement skips this test and the width test, so deleting works even
    // when the text is already too long.
    if (limited && static_cast<int>(next.size()) > st.limit && !s.empty()) {
        MessageBeep(0);
        notify_parent(hwnd, EN_MAXTEXT);
        return false;
    }
    if (limited && !(style_of(hwnd) & ES_AUTOHSCROLL) && !s.empty()) {
        // Without automatic scrolling a single line never grows past the control's width.
        Measure m(hwnd, st.font);
        RECT area = text_area(hwnd);
        // The whole resulting line is measured from its first character, in asterisks for a
        // password, since that is what will be shown.
        std::string probe = (style_of(hwnd) & ES_PASSWORD) ? std::string(next.size(), '*') : next;
        if (extent(m.hdc, probe, 0, static_cast<int>(probe.size())) > area.right - area.left - 1) {
            MessageBeep(0);
            return false;
        }
    }
    st.text = std::move(next);
    // The selection collapses behind the inserted text. Replacing offsets 1 to 3 of "abcd" with
    // "X" gives "aXd" and puts the caret at 2.
    st.anchor = st.caret = a + static_cast<int>(s.size());
    st.modified = true;
    notify_parent(hwnd, EN_UPDATE);
    // The parent may have destroyed the window during EN_UPDATE, which makes st a dangling
    // reference. From here on only the state found anew may be used.
    if (auto* again = g_edits.find(hwnd)) {
        repaint(hwnd, *again);
        notify_parent(hwnd, EN_CHANGE);
    }
    return true;
}

// Returns the character boundary nearest to x. An 8-pixel character at the left edge has its
// middle at 4, so offsets 0 to 3 choose the boundary before it and 4 the one after. Characters
// beyond the right edge are measured as well, so dragging out there gives a hidden position and
// set_selection scrolls to it; a pointer left of the area gives the first visible character.
int index_at(HWND hwnd, EditState const& st, int x)
{
    Measure m(hwnd, st.font);
    std::string s = shown(hwnd, st);
    RECT area = text_area(hwnd);
    int len = static_cast<int>(s.size());
    for (int i = st.first; i < len; i = next_boundary(st, i)) {
        int left = extent(m.hdc, s, st.first, i);
        int right = extent(m.hdc, s, st.first, next_boundary(st, i));
        if (x - area.left < (left + right + 1) / 2)
            return i;
    }
    return len;
}

void paint_edit(HWND hwnd, HDC hdc, EditState const& st)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Must come before the text colour is read below, because the parent sets its colours in the
    // DC during this call.
    HBRUSH brush = ctl_color(hwnd, hdc, CTLCOLOR_EDIT);
    FillRect(hdc, &rc, brush);
    // This is the inner half of the sunken edge; paint_border draws the outer half outside the
    // client area. It has to be drawn before the clip rectangle shrinks to the text area.
    if (three_d_border(hwnd)) {
        hline(hdc, rc.left, rc.right, rc.top, GetSysColor(COLOR_WINDOWFRAME));
        vline(hdc, rc.left, rc.top, rc.bottom, GetSysColor(COLOR_WINDOWFRAME));
        hline(hdc, rc.left + 1, rc.right, rc.bottom - 1, GetSysColor(COLOR_BTNFACE));
        vline(hdc, rc.right - 1, rc.top + 1, rc.bottom, GetSysColor(COLOR_BTNFACE));
    }
    HFONT old = select_font(hdc, st.font);
    std::string s = shown(hwnd, st);
    RECT area = text_area(hwnd);
    int y = text_top(hwnd, hdc);
    int len = static_cast<int>(s.size());
    bool disabled = is_disabled(hwnd);
    COLORREF text_colour = disabled ? GetSysColor(COLOR_GRAYTEXT) : GetTextColor(hdc);
    // A selection that begins left of the visible part is drawn from the first visible character.
    // With first = 4 and a selection from 2 to 7, the highlight covers 4 to 7.
    int a = std::max(sel_min(st), st.first);
    int b = sel_max(st);
    bool show_sel = (st.focused || (style_of(hwnd) & ES_NOHIDESEL)) && b > a;
    IntersectClipRect(hdc, area.left, area.top, area.right, area.bottom);
    SetBkMode(hdc, TRANSPARENT);
    // Each run is placed by measuring from the first visible character, so the pieces before,
    // inside and after the selection join up as one line.
    auto run = [&](int from, int to, COLORREF colour) {
        if (to <= from)
            return;
        SetTextColor(hdc, colour);
        TextOut(hdc, area.left + extent(hdc, s, st.first, from), y, s.c_str() + from, to - from);
    };
    if (!show_sel) {
        run(st.first, len, text_colour);
    } else {
        run(st.first, a, text_colour);
        TEXTMETRIC tm {};
        GetTextMetrics(hdc, &tm);
        RECT hi { area.left + extent(hdc, s, st.first, a), y, area.left + extent(hdc, s, st.first, b), y + tm.tmHeight };
        fill_colour(hdc, hi, GetSysColor(COLOR_HIGHLIGHT));
        run(a, b, GetSysColor(COLOR_HIGHLIGHTTEXT));
        run(b, len, text_colour);
    }
    SelectObject(hdc, old);
    draw_caret(hwnd, hdc);
}

void paint_border(HWND hwnd)
{
    HDC hdc = GetWindowDC(hwnd);
    if (!hdc)
        return;
    RECT wr;
    GetWindowRect(hwnd, &wr);
    // A window DC has its origin at the window's top left corner, so only the size of the screen
    // rectangle is used.
    RECT r { 0, 0, wr.right - wr.left, wr.bottom - wr.top };
    bevel(hdc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    ReleaseDC(hwnd, hdc);
}

// Guards typing and the Delete key only. WM_SETTEXT and EM_REPLACESEL still change a read-only or
// disabled control.
bool read_only(HWND hwnd) { return (style_of(hwnd) & ES_READONLY) || is_disabled(hwnd); }

void key_down(HWND hwnd, EditState& st, WPARAM vk)
{
    int len = static_cast<int>(st.text.size());
    // With Shift the caret moves and the selection's other end stays where it was.
    bool extend = GetKeyState(VK_SHIFT) < 0;
    auto move_to = [&](int at) { set_selection(hwnd, st, extend ? st.anchor : at, at); };
    switch (vk) {
    case VK_LEFT:
        move_to(previous_boundary(st, st.caret));
        break;
    case VK_RIGHT:
        move_to(next_boundary(st, st.caret));
        break;
    case VK_HOME:
        move_to(0);
        break;
    case VK_END:
        move_to(len);
        break;
    case VK_DELETE:
        if (read_only(hwnd))
            break;
        // With nothing selected, Delete first selects the character after the caret and then
        // removes it like any selection. At the end of the text there is nothing to remove, and no
        // notification is sent.
        if (st.anchor == st.caret) {
            if (st.caret >= len)
                break;
            st.anchor = next_boundary(st, st.caret);
        }
        replace_selection(hwnd, st, "", false);
        break;
    }
}

void type_char(HWND hwnd, EditState& st, unsigned char ch)
{
    if (read_only(hwnd))
        return;
    // The byte after a lead byte completes the pair whatever its value, so this comes before the
    // tests for backspace and control characters. The pair goes in without case conversion, which
    // works on single bytes.
    if (st.lead) {
        char pair[] = { static_cast<char>(st.lead), static_cast<char>(ch), 0 };
        // Cleared before the text changes, because the notifications sent from there may destroy
        // the state.
        st.lead = 0;
        replace_selection(hwnd, st, pair, true);
        return;
    }
    if (ch == VK_BACK) {
        if (st.anchor == st.caret) {
            if (st.caret == 0)
                return;
            st.anchor = previous_boundary(st, st.caret);
        }
        replace_selection(hwnd, st, "", false);
        return;
    }
    // Tab, Enter, Escape and other control characters are not text in a single line.
    if (ch < 0x20)
        return;
    // A double-byte character comes as two WM_CHARs and goes in whole.
    if (is_lead_byte(session_code_page(), ch)) {
        st.lead = ch;
        return;
    }
    replace_selection(hwnd, st, converted(hwnd, std::string(1, static_cast<char>(ch))), true);
}

}

LRESULT edit_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The state must exist before any other message can be handled. The initial text is stored
    // directly, so the parent gets no EN_CHANGE for it and the limit is not applied.
    if (msg == WM_NCCREATE) {
        auto& st = g_edits.create(hwnd);
        control_created(hwnd);
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        if (cs && cs->lpszName)
            st.text = converted(hwnd, cs->lpszName);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    auto* st = g_edits.find(hwnd);
    if (!st)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_NCDESTROY:
        if (caret().owner == hwnd)
            DestroyCaret();
        g_edits.drop(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_NCPAINT:
        if (three_d_border(hwnd)) {
            paint_border(hwnd);
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc)
            paint_edit(hwnd, hdc, *st);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Reports the background as erased, since paint_edit fills the entire client area itself.
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    // Replaces everything without testing the limit, clears the modified flag and sends EN_CHANGE
    // without an EN_UPDATE before it.
    case WM_SETTEXT:
        st->text = converted(hwnd, lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
        st->anchor = st->caret = st->first = 0;
        st->modified = false;
        repaint(hwnd, *st);
        notify_parent(hwnd, EN_CHANGE);
        return TRUE;
    case WM_GETTEXT: {
        auto* buf = reinterpret_cast<LPSTR>(lParam);
        // A size of 0 has to leave here, as the subtraction below would wrap around. A buffer of 4
        // bytes receives "abc" from "abcdef", a terminating zero and the result 3.
        if (!buf || wParam == 0)
            return 0;
        size_t n = std::min<size_t>(wParam - 1u, st->text.size());
        st->text.copy(buf, n);
        buf[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(st->text.size());
    case WM_SETFONT:
        st->font = static_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            repaint(hwnd, *st);
        return 0;
    case WM_GETFONT:
        return st->font;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS: {
        // Set before update_caret, which positions the caret only for a focused control. The caret
        // is created, moved and only then shown, so it does not appear at an old place.
        st->focused = true;
        Measure m(hwnd, st->font);
        TEXTMETRIC tm {};
        GetTextMetrics(m.hdc, &tm);
        CreateCaret(hwnd, 0, 1, tm.tmHeight);
        update_caret(hwnd, *st);
        ShowCaret(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        notify_parent(hwnd, EN_SETFOCUS);
        return 0;
    }
    case WM_KILLFOCUS:
        st->focused = false;
        st->tracking = false;
        if (caret().owner == hwnd)
            DestroyCaret();
        InvalidateRect(hwnd, nullptr, TRUE);
        notify_parent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN: {
        if (is_disabled(hwnd))
            return 0;
        // The click is resolved before the focus changes, while the text is still scrolled as the
        // user saw it.
        int at = index_at(hwnd, *st, static_cast<short>(LOWORD(lParam)));
        SetCapture(hwnd);
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        // Changing the focus sends messages to this window and others, and any of their handlers
        // may destroy the control.
        if (auto* again = g_edits.find(hwnd)) {
            again->tracking = true;
            // A Shift+click moves the caret and keeps the selection's other end.
            set_selection(hwnd, *again, (wParam & MK_SHIFT) ? again->anchor : at, at);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (st->tracking)
            set_selection(hwnd, *st, st->anchor, index_at(hwnd, *st, static_cast<short>(LOWORD(lParam))));
        return 0;
    case WM_LBUTTONUP:
        if (st->tracking && GetCapture() == hwnd)
            ReleaseCapture();
        st->tracking = false;
        return 0;
    case WM_KEYDOWN:
        if (!is_disabled(hwnd))
            key_down(hwnd, *st, wParam);
        return 0;
    case WM_CHAR:
        if (!is_disabled(hwnd))
            type_char(hwnd, *st, static_cast<unsigned char>(wParam));
        return 0;
    case EM_GETSEL:
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(sel_min(*st)), static_cast<WORD>(sel_max(*st))));
    case EM_SETSEL: {
        WORD start = LOWORD(lParam);
        WORD end = HIWORD(lParam);
        int len = static_cast<int>(st->text.size());
        // 0x7FFF and -1 as the end mean the end of the text; a start of -1 drops the selection.
        int e = (end == 0xFFFF || end >= 0x7FFF) ? len : end;
        // The start becomes the anchor and the end the caret. For a text of 5 bytes, 0 and -1
        // select all of it with the caret at 5; a start of -1 leaves an empty selection at the end
        // position.
        int s = start == 0xFFFF ? e : start;
        set_selection(hwnd, *st, s, e);
        return TRUE;
    }
    case EM_REPLACESEL:
        replace_selection(hwnd, *st, converted(hwnd, lParam ? reinterpret_cast<LPCSTR>(lParam) : ""), false);
        return 0;
    case EM_LIMITTEXT:
        // Zero stands for the largest 16-bit value. Text already longer than the new limit is
        // kept; only later typing is measured against it.
        st->limit = wParam ? static_cast<int>(wParam) : 65535;
        return 0;
    case EM_GETMODIFY:
        return st->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        st->modified = wParam != 0;
        return 0;
    case EM_SETREADONLY: {
        DWORD style = style_of(hwnd);
        style = wParam ? (style | ES_READONLY) : (style & ~static_cast<DWORD>(ES_READONLY));
        // The style bit is the only record of the read-only state, and read_only fetches it afresh
        // for each key.
        SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style));
        return TRUE;
    }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}
