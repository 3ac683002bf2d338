// MessageBox: a modal dialog with an icon, the text wrapped as DrawText wraps it, and a row
// of push buttons; its own loop, the owner disabled meanwhile; the open boxes for scripts.
#include "win16/user/msgbox.h"
#include "win16/kernel/events.h"
#include "win16/kernel/task.h"
#include "win16/user/dialog.h"
#include "win16/user/input.h"
#include "win16/user/window.h"

#include <algorithm>
#include <map>
#include <strings.h>

namespace win16::user {

namespace {

    struct ButtonSpec {
        int id;
        char const* text;
    };

    struct ButtonSet {
        ButtonSpec buttons[3];
        int count;
    };

    constexpr ButtonSet ButtonSets[] = {
        { { { IDOK, "OK" } }, 1 },
        { { { IDOK, "OK" }, { IDCANCEL, "Cancel" } }, 2 },
        { { { IDABORT, "&Abort" }, { IDRETRY, "&Retry" }, { IDIGNORE, "&Ignore" } }, 3 },
        { { { IDYES, "&Yes" }, { IDNO, "&No" }, { IDCANCEL, "Cancel" } }, 3 },
        { { { IDYES, "&Yes" }, { IDNO, "&No" } }, 2 },
        { { { IDRETRY, "&Retry" }, { IDCANCEL, "Cancel" } }, 2 },
    };

    // The text is drawn as it stands: tabs expanded, '&' shown as itself.
    constexpr UINT TextFormat = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;

    struct BoxState {
        std::string caption;
        std::string text;
        UINT style = 0;
        RECT text_rect {};
        POINT icon_at {};
        ButtonSet const* set = nullptr;
    };

    std::map<HWND, BoxState> g_boxes;
    // Boxes in the order they opened; a box opened from inside another's loop comes later.
    std::vector<HWND> g_open;

    ButtonSet const& button_set(UINT style)
    {
        UINT type = style & MB_TYPEMASK;
        return ButtonSets[type < std::size(ButtonSets) ? type : 0];
    }

    bool has_button(ButtonSet const& set, int id)
    {
        for (int i = 0; i < set.count; ++i) {
            if (set.buttons[i].id == id)
                return true;
        }
        return false;
    }

    int ceil_div(int a, int b) { return (a + b - 1) / b; }

    BOOL message_box_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM)
    {
        auto it = g_boxes.find(hwnd);
        if (it == g_boxes.end())
            return FALSE;
        BoxState& box = it->second;
        switch (msg) {
        case WM_INITDIALOG: {
            int def = static_cast<int>((box.style & MB_DEFMASK) >> 8);
            if (def >= box.set->count)
                def = 0;
            if (HWND button = GetDlgItem(hwnd, box.set->buttons[def].id))
                dialog_set_focus(hwnd, button);
            return FALSE;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC hdc = BeginPaint(hwnd, &ps);
            SendMessage(hwnd, WM_CTLCOLOR, hdc, MAKELPARAM(hwnd, CTLCOLOR_MSGBOX));
            SetBkMode(hdc, TRANSPARENT);
            draw_message_box_icon(hdc, box.icon_at.x, box.icon_at.y, box.style & MB_ICONMASK);
            HGDIOBJ old = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
            RECT r = box.text_rect;
            DrawText(hdc, box.text.c_str(), -1, &r, TextFormat);
            SelectObject(hdc, old);
            EndPaint(hwnd, &ps);
            return TRUE;
        }
        case WM_COMMAND: {
            int id = static_cast<int>(wParam);
            if (has_button(*box.set, id)) {
                EndDialog(hwnd, id);
            } else if (id == IDCANCEL && (box.style & MB_TYPEMASK) == MB_OK) {
                // ESC closes a box that has only OK.
                EndDialog(hwnd, IDCANCEL);
            }
            return TRUE;
        }
        }
        return FALSE;
    }

}

std::optional<OpenMessageBox> open_message_box()
{
    for (auto it = g_open.rbegin(); it != g_open.rend(); ++it) {
        auto box = g_boxes.find(*it);
        if (box == g_boxes.end() || !IsWindow(*it))
            continue;
        OpenMessageBox out;
        out.hwnd = *it;
        out.caption = box->second.caption;
        out.text = box->second.text;
        out.style = box->second.style;
        for (int i = 0; i < box->second.set->count; ++i) {
            auto const& spec = box->second.set->buttons[i];
            out.buttons.push_back({ spec.id, GetDlgItem(*it, spec.id), spec.text });
        }
        return out;
    }
    return std::nullopt;
}

bool press_message_box_button(int id)
{
    auto box = open_message_box();
    if (!box)
        return false;
    for (auto const& b : box->buttons) {
        if (b.id != id || !b.hwnd)
            continue;
        RECT r;
        GetWindowRect(b.hwnd, &r);
        int x = (r.left + r.right) / 2;
        int y = (r.top + r.bottom) / 2;
        mouse_event(x, y, MouseButton::Left, true);
        mouse_event(x, y, MouseButton::Left, false);
        return true;
    }
    return false;
}

int message_box_answer_id(std::string_view word)
{
    static constexpr struct {
        char const* word;
        int id;
    } Answers[] = { { "ok", IDOK }, { "cancel", IDCANCEL }, { "abort", IDABORT }, { "retry", IDRETRY },
        { "ignore", IDIGNORE }, { "yes", IDYES }, { "no", IDNO } };
    for (auto const& a : Answers) {
        if (word.size() == std::char_traits<char>::length(a.word)
            && strncasecmp(word.data(), a.word, word.size()) == 0)
            return a.id;
    }
    return 0;
}

}

using namespace win16::user;

int MessageBox(HWND hWndOwner, LPCSTR lpszText, LPCSTR lpszTitle, UINT fuStyle)
{
    BoxState box;
    box.caption = lpszTitle ? lpszTitle : "Error";
    box.text = lpszText ? lpszText : "";
    box.style = fuStyle;
    box.set = &button_set(fuStyle);

    // Layout in the system font's dialog units, so the template places the buttons; the
    // text keeps its measured pixel rectangle so it wraps at exactly the width measured.
    SIZE units = font_base_units(0);
    int margin_x = 8, margin_y = 8; // dialog units
    int px_margin_x = margin_x * units.cx / 4;
    int px_margin_y = margin_y * units.cy / 8;
    bool icon = (fuStyle & MB_ICONMASK) >= MB_ICONHAND && (fuStyle & MB_ICONMASK) <= MB_ICONASTERISK;
    int icon_size = GetSystemMetrics(SM_CXICON);
    int text_left = px_margin_x + (icon ? icon_size + px_margin_x : 0);
    // Lines break at five eighths of the screen's width, less the margins and the icon.
    int max_text = std::max(units.cx * 8, GetSystemMetrics(SM_CXSCREEN) * 5 / 8 - text_left - px_margin_x);

    auto measure = [&](int width) {
        RECT measured { 0, 0, width, 0 };
        HDC hdc = GetDC(0);
        if (hdc) {
            HGDIOBJ old = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
            DrawText(hdc, box.text.c_str(), -1, &measured, TextFormat | DT_CALCRECT);
            SelectObject(hdc, old);
            ReleaseDC(0, hdc);
        }
        return measured;
    };
    RECT measured = measure(max_text);

    int button_cx = 40, button_cy = 14, gap = 6; // dialog units
    // A box stays on the screen: a text too tall for it first wraps at the whole screen's
    // width, then is cut to the lines that fit above the buttons.
    RECT frame { 0, 0, 0, 0 };
    AdjustWindowRect(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, FALSE);
    int frame_cx = frame.right - frame.left;
    int frame_cy = frame.bottom - frame.top;
    // The margins above and below, the button row and what rounding to dialog units adds.
    int below_text = 2 * px_margin_y + ceil_div((button_cy + margin_y) * units.cy, 8) + 4;
    int room_h = GetSystemMetrics(SM_CYSCREEN) - frame_cy - below_text;
    int widest
        = std::max(max_text, GetSystemMetrics(SM_CXSCREEN) - frame_cx - text_left - px_margin_x - units.cx);
    if (measured.bottom - measured.top > room_h)
        measured = measure(widest);
    // A word longer than the screen is cut at its edge.
    int text_w = std::min<int>(measured.right - measured.left, widest);
    int text_h = measured.bottom - measured.top;
    if (text_h > room_h) {
        TEXTMETRIC tm {};
        HDC hdc = GetDC(0);
        if (hdc) {
            HGDIOBJ old = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
            GetTextMetrics(hdc, &tm);
            SelectObject(hdc, old);
            ReleaseDC(0, hdc);
        }
        int line = std::max<int>(1, tm.tmHeight);
        text_h = std::max(line, room_h / line * line);
    }
    int top_h = std::max(text_h, icon ? icon_size : 0);
    int text_top = px_margin_y + (top_h - text_h) / 2;
    box.text_rect = { text_left, text_top, text_left + std::max(text_w, 1), text_top + text_h };
    box.icon_at = { px_margin_x, px_margin_y + (top_h - icon_size) / 2 };

    int count = box.set->count;
    int row_cx = count * button_cx + (count - 1) * gap;
    int content_cx = ceil_div((text_left + text_w + px_margin_x) * 4, units.cx);
    int cx = std::max(content_cx, row_cx + 2 * margin_x);
    int row_y = ceil_div((px_margin_y + top_h) * 8, units.cy) + margin_y;
    int cy = row_y + button_cy + margin_y;

    win16::DialogTemplate tmpl;
    tmpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    tmpl.cx = cx;
    tmpl.cy = cy;
    tmpl.caption = box.caption;
    int def = static_cast<int>((fuStyle & MB_DEFMASK) >> 8);
    if (def >= count)
        def = 0;
    for (int i = 0; i < count; ++i) {
        win16::DialogItemTemplate item;
        item.x = (cx - row_cx) / 2 + i * (button_cx + gap);
        item.y = row_y;
        item.cx = button_cx;
        item.cy = button_cy;
        item.id = static_cast<WORD>(box.set->buttons[i].id);
        item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        item.class_name = "BUTTON";
        item.text.name = box.set->buttons[i].text;
        tmpl.items.push_back(item);
    }

    // The procedure finds the box's state from the first message on, WM_INITDIALOG included;
    // the handle is known only once the dialog window exists, so the state waits under 0.
    HINSTANCE instance = 0;
    if (auto* task = win16::kernel::current_task())
        instance = task->instance;
    g_boxes[0] = box;
    struct Pending {
        ~Pending() { g_boxes.erase(0); }
    } pending;
    HWND hwnd = create_dialog(
        tmpl, instance, hWndOwner,
        [](HWND h, UINT m, WPARAM w, LPARAM l) -> BOOL {
            if (!g_boxes.count(h) && g_boxes.count(0)) {
                g_boxes[h] = g_boxes[0];
                g_boxes.erase(0);
            }
            return message_box_proc(h, m, w, l);
        },
        0, true);
    if (!hwnd) {
        g_boxes.erase(0);
        return 0;
    }
    RECT wr;
    GetWindowRect(hwnd, &wr);
    int w = wr.right - wr.left;
    int h = wr.bottom - wr.top;
    MoveWindow(hwnd, std::max(0, (GetSystemMetrics(SM_CXSCREEN) - w) / 2),
        std::max(0, (GetSystemMetrics(SM_CYSCREEN) - h) / 2), w, h, FALSE);
    g_open.push_back(hwnd);
    win16::session_events().message_box(box.caption, box.text);
    int result = run_modal_loop(hwnd, MSGF_MESSAGEBOX);
    std::erase(g_open, hwnd);
    g_boxes.erase(hwnd);
    return result;
}
