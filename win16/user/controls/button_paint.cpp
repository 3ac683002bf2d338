// The BUTTON paint table: push buttons with their bevel and default frame, check boxes,
// radio buttons, group boxes, and owner-drawn buttons through WM_DRAWITEM.
#include "win16/user/controls/button.h"

#include <algorithm>

namespace win16::user::controls {

namespace {

// Draws a button into the caller's DC from its style, its ButtonState and the system colours,
// without changing that state. paint_button picks the painter by the type bits. Push buttons,
// check boxes and radio buttons draw their shape and then share label for the text and focus
// frame, while a group box draws its own title. These painters select the button's font before
// measuring or drawing text and put the old one back at the end. Owner-drawn buttons are handed to
// the parent.
constexpr int BoxSize = 13;

// The rectangle and DrawText flags of a label, kept together because label needs the same pair
// twice: to draw the text and to work out where its focus frame goes.
struct TextPlace {
    RECT rc;
    UINT format;
};

int text_height(HDC hdc)
{
    TEXTMETRIC tm {};
    GetTextMetrics(hdc, &tm);
    return tm.tmHeight;
}

// Draws the label and, with the focus, a dotted frame one pixel around the text itself.
void label(HWND hwnd, HDC hdc, TextPlace place, bool focused, COLORREF colour)
{
    // A longer caption is cut to 255 characters and the terminator.
    char text[256];
    GetWindowText(hwnd, text, sizeof text);
    bool disabled = is_disabled(hwnd);
    COLORREF old = SetTextColor(hdc, colour);
    draw_text(hdc, text, place.rc, place.format, disabled);
    SetTextColor(hdc, old);
    if (!focused || !text[0])
        return;
    RECT calc = place.rc;
    // Only measures. The alignment flags are taken out because just the width and height are
    // wanted; the position is worked out again below from the original flags.
    DrawText(hdc, text, -1, &calc, (place.format & ~(DT_VCENTER | DT_CENTER | DT_RIGHT)) | DT_CALCRECT);
    int w = calc.right - calc.left;
    int h = calc.bottom - calc.top;
    int x = place.rc.left;
    // A text 40 wide in a rectangle from 0 to 100 starts at 30, so its focus frame runs from 29 to
    // 71.
    if (place.format & DT_CENTER)
        x = (place.rc.left + place.rc.right - w) / 2;
    int y = place.rc.top;
    if (place.format & DT_VCENTER)
        y = place.rc.top + (place.rc.bottom - place.rc.top) / 2 - h / 2;
    RECT focus { x - 1, y - 1, x + w + 1, y + h + 1 };
    RECT clip;
    GetClientRect(hwnd, &clip);
    // Text wider or taller than the button would put the frame outside it; clamping to the client
    // area keeps the edges visible.
    focus.left = std::max(focus.left, clip.left);
    focus.top = std::max(focus.top, clip.top);
    focus.right = std::min(focus.right, clip.right);
    focus.bottom = std::min(focus.bottom, clip.bottom);
    DrawFocusRect(hdc, &focus);
}

void paint_push(HWND hwnd, HDC hdc, ButtonState const& st, bool is_default)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    // The returned brush is not used, as the face is filled with the system's button colour below.
    ctl_color(hwnd, hdc, CTLCOLOR_BTN);
    COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    // The corners stay in the parent's colour: the outline has cut corners.
    hline(hdc, rc.left + 1, rc.right - 1, rc.top, frame);
    hline(hdc, rc.left + 1, rc.right - 1, rc.bottom - 1, frame);
    vline(hdc, rc.left, rc.top + 1, rc.bottom - 1, frame);
    vline(hdc, rc.right - 1, rc.top + 1, rc.bottom - 1, frame);
    // The area inside the outline. For a 50 by 20 button it is 1,1 to 49,19; the second frame of a
    // default button shrinks it to 2,2 to 48,18, and bevel and text follow.
    RECT in { rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1 };
    if (is_default) {
        frame_colour(hdc, in, frame);
        in = { in.left + 1, in.top + 1, in.right - 1, in.bottom - 1 };
    }
    fill_colour(hdc, in, face);
    if (st.pushed) {
        hline(hdc, in.left, in.right, in.top, shadow);
        vline(hdc, in.left, in.top, in.bottom, shadow);
    } else {
        hline(hdc, in.left, in.right - 1, in.top, light);
        vline(hdc, in.left, in.top, in.bottom - 1, light);
        // The shadow is two lines thick, the inner one a pixel shorter at both ends, which gives
        // the bevel slanted corners. With an area of 1,1 to 49,19 the bottom lines are row 18 from
        // 1 to 49 and row 17 from 2 to 48.
        for (int i = 0; i < 2; ++i) {
            hline(hdc, in.left + i, in.right - i, in.bottom - 1 - i, shadow);
            vline(hdc, in.right - 1 - i, in.top + i, in.bottom - i, shadow);
        }
    }
    HFONT old = select_font(hdc, st.font);
    RECT text = in;
    // Moves all four edges by one pixel, so the text keeps its size and centring and shifts right
    // and down, taking the focus frame along.
    if (st.pushed)
        text = { in.left + 1, in.top + 1, in.right + 1, in.bottom + 1 };
    label(hwnd, hdc, { text, DT_CENTER | DT_VCENTER | DT_SINGLELINE }, st.focused, GetSysColor(COLOR_BTNTEXT));
    SelectObject(hdc, old);
}

void paint_check(HWND hwnd, HDC hdc, ButtonState const& st, bool radio)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH brush = ctl_color(hwnd, hdc, CTLCOLOR_BTN);
    // Read after ctl_color, so a text colour set on the DC there is the one the label uses.
    COLORREF text_colour = GetTextColor(hdc);
    FillRect(hdc, &rc, brush);
    HFONT old = select_font(hdc, st.font);
    bool left_text = (style_of(hwnd) & BS_LEFTTEXT) != 0;
    // The box shrinks in a low button and is centred in a taller one: height 10 gives size 10,
    // height 20 gives size 13 with top at 3.
    int size = std::min<int>(BoxSize, rc.bottom - rc.top);
    int top = rc.top + (rc.bottom - rc.top - size) / 2;
    int x = left_text ? rc.right - size : rc.left;
    RECT box { x, top, x + size, top + size };
    bool look3d = three_d(hwnd);
    COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    COLORREF window = GetSysColor(COLOR_WINDOW);
    COLORREF inside = st.pushed ? GetSysColor(COLOR_BTNFACE) : window;
    if (radio) {
        HBRUSH fill = CreateSolidBrush(inside);
        HPEN pen = CreatePen(PS_SOLID, 1, look3d ? GetSysColor(COLOR_BTNSHADOW) : frame);
        HGDIOBJ old_brush = SelectObject(hdc, fill);
        HGDIOBJ old_pen = SelectObject(hdc, pen);
        Ellipse(hdc, box.left, box.top, box.right, box.bottom);
        if (st.check) {
            HBRUSH dot = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
            HPEN dot_pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
            SelectObject(hdc, dot);
            SelectObject(hdc, dot_pen);
            // For size 13 the inset is 13 / 4 + 1 = 4, leaving a dot five pixels across in the
            // middle.
            int inset = size / 4 + 1;
            Ellipse(hdc, box.left + inset, box.top + inset, box.right - inset, box.bottom - inset);
            SelectObject(hdc, pen);
            DeleteObject(dot);
            DeleteObject(dot_pen);
        }
        SelectObject(hdc, old_brush);
        SelectObject(hdc, old_pen);
        DeleteObject(fill);
        DeleteObject(pen);
    } else {
        RECT interior { box.left + 1, box.top + 1, box.right - 1, box.bottom - 1 };
        if (look3d) {
            sunken_edge(hdc, box);
            // The sunken edge takes two pixels a side where the flat frame takes one, so a 13
            // pixel box has an interior of 9 instead of 11.
            interior = { box.left + 2, box.top + 2, box.right - 2, box.bottom - 2 };
        } else {
            frame_colour(hdc, box, frame);
        }
        fill_colour(hdc, interior, inside);
        COLORREF mark = is_disabled(hwnd) ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_WINDOWTEXT);
        if (st.check == BST_CHECKED) {
            // A cross from corner to corner of the interior.
            int n = std::min(interior.right - interior.left, interior.bottom - interior.top);
            // Both diagonals advance one row at a time. With n = 9 they meet at i = 4, where left
            // + 4 and right - 1 - 4 are the same column.
            for (int i = 0; i < n; ++i) {
                SetPixel(hdc, interior.left + i, interior.top + i, mark);
                SetPixel(hdc, interior.right - 1 - i, interior.top + i, mark);
            }
        } else if (st.check == BST_INDETERMINATE) {
            // Covers the fill made above, so a pressed box in this state looks the same as a
            // released one.
            fill_colour(hdc, interior, GetSysColor(COLOR_BTNSHADOW));
        }
    }
    RECT text = rc;
    if (left_text)
        text.right = box.left - 4;
    else
        text.left = box.right + 4;
    label(hwnd, hdc, { text, DT_LEFT | DT_VCENTER | DT_SINGLELINE }, st.focused, text_colour);
    SelectObject(hdc, old);
}

// Fills nothing but the strip behind the title, so the controls inside the frame are not painted
// over.
void paint_group(HWND hwnd, HDC hdc, ButtonState const& st)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH brush = ctl_color(hwnd, hdc, CTLCOLOR_BTN);
    COLORREF text_colour = GetTextColor(hdc);
    HFONT old = select_font(hdc, st.font);
    int h = text_height(hdc);
    // The top line runs through the middle of the title: with text 16 high it lies 8 below the top
    // edge.
    RECT frame { rc.left, rc.top + h / 2, rc.right, rc.bottom };
    if (three_d(hwnd)) {
        frame_colour(hdc, { frame.left + 1, frame.top + 1, frame.right, frame.bottom }, GetSysColor(COLOR_BTNHIGHLIGHT));
        // Drawn after the highlight frame, which is offset by one pixel right and down; where the
        // two cross the shadow wins, and together they look like an engraved groove.
        frame_colour(hdc, { frame.left, frame.top, frame.right - 1, frame.bottom - 1 }, GetSysColor(COLOR_BTNSHADOW));
    } else {
        frame_colour(hdc, frame, GetSysColor(COLOR_WINDOWFRAME));
    }
    char text[256];
    GetWindowText(hwnd, text, sizeof text);
    if (text[0]) {
        RECT calc { rc.left + 8, rc.top, rc.right - 8, rc.top + h };
        DrawText(hdc, text, -1, &calc, DT_SINGLELINE | DT_CALCRECT);
        // Clears the frame line behind the title with two pixels to spare on each side, so it must
        // come after the frame and before the text.
        RECT back { calc.left - 2, rc.top, std::min<int>(calc.right + 2, rc.right), rc.top + h };
        FillRect(hdc, &back, brush);
        COLORREF prev = SetTextColor(hdc, text_colour);
        draw_text(hdc, text, { rc.left + 8, rc.top, rc.right - 8, rc.top + h }, DT_LEFT | DT_SINGLELINE,
            is_disabled(hwnd));
        SetTextColor(hdc, prev);
    }
    SelectObject(hdc, old);
}

void paint_owner(HWND hwnd, HDC hdc, ButtonState const& st, UINT action)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    DRAWITEMSTRUCT dis {};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemID = 0;
    dis.itemAction = action;
    dis.itemState = static_cast<UINT>((st.pushed ? ODS_SELECTED : 0) | (st.focused ? ODS_FOCUS : 0)
        | (is_disabled(hwnd) ? ODS_DISABLED : 0));
    dis.hwndItem = hwnd;
    dis.hDC = hdc;
    // rcItem has 16-bit fields, so the client rectangle is narrowed edge by edge.
    dis.rcItem = { static_cast<std::int16_t>(rc.left), static_cast<std::int16_t>(rc.top),
        static_cast<std::int16_t>(rc.right), static_cast<std::int16_t>(rc.bottom) };
    HWND parent = GetParent(hwnd);
    // SendMessage returns only after the parent has handled the message, so passing the address of
    // a local structure works. Without a parent nothing is drawn.
    if (parent)
        SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

}

void paint_button(HWND hwnd, HDC hdc, ButtonState const& st, UINT action)
{
    switch (button_type(style_of(hwnd))) {
    case BS_PUSHBUTTON:
    case BS_USERBUTTON:
        paint_push(hwnd, hdc, st, false);
        return;
    case BS_DEFPUSHBUTTON:
        paint_push(hwnd, hdc, st, true);
        return;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        paint_check(hwnd, hdc, st, false);
        return;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        paint_check(hwnd, hdc, st, true);
        return;
    case BS_GROUPBOX:
        paint_group(hwnd, hdc, st);
        return;
    case BS_OWNERDRAW:
        paint_owner(hwnd, hdc, st, action);
        return;
    }
    // Type values without a case of their own look like an ordinary push button.
    paint_push(hwnd, hdc, st, false);
}

}
