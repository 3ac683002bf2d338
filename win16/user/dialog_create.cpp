// Dialogs from templates: the dialog class, base units from the dialog font, the dialog
// window and its controls laid out in dialog units, WM_INITDIALOG and the first focus.
#include "win16/kernel/code_page.h"
#include "win16/user/dialog.h"
#include "win16/user/window.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace win16::user {

ATOM register_system_class(WNDCLASS const& wc);

namespace {

    std::map<HWND, std::unique_ptr<Dialog>> g_dialogs;

    // Windows scales dialog units with MulDiv, which rounds to the nearest pixel.
    int scale(int value, int numerator, int denominator)
    {
        long long product = static_cast<long long>(value) * numerator;
        long long half = denominator / 2;
        return static_cast<int>(
            product >= 0 ? (product + half) / denominator : -((-product + half) / denominator));
    }

    void ensure_dialog_class()
    {
        static bool registered = false;
        if (registered)
            return;
        WNDCLASS wc {};
        wc.style = CS_DBLCLKS | CS_SAVEBITS;
        wc.lpfnWndProc = DefDlgProc;
        wc.cbWndExtra = DLGWINDOWEXTRA;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.lpszClassName = "#32770";
        registered = register_system_class(wc) != 0;
    }

    // The template's font: bold on the single-byte code pages, normal weight where the
    // session's texts are double-byte, at the point size for the display's dpi.
    HFONT create_template_font(DialogTemplate const& tmpl)
    {
        HDC hdc = GetDC(0);
        int dpi = hdc ? GetDeviceCaps(hdc, LOGPIXELSY) : 96;
        if (hdc)
            ReleaseDC(0, hdc);
        int cp = session_code_page();
        bool dbcs = cp == 932 || cp == 936 || cp == 949 || cp == 950;
        int height = -scale(tmpl.point_size, dpi, 72);
        return CreateFont(height, 0, 0, 0, dbcs ? FW_NORMAL : FW_BOLD, 0, 0, 0, DEFAULT_CHARSET,
            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
            tmpl.face_name.c_str());
    }

    std::string item_text(DialogItemTemplate const& item)
    {
        if (item.text.ordinal)
            return "#" + std::to_string(*item.text.ordinal);
        return item.text.name;
    }

    void destroy_partial(HWND hwnd)
    {
        if (auto* d = find_dialog(hwnd)) {
            if (d->disabled_owner) {
                EnableWindow(d->disabled_owner, TRUE);
                d->disabled_owner = 0;
            }
        }
        DestroyWindow(hwnd);
    }

}

Dialog* find_dialog(HWND hwnd)
{
    auto it = g_dialogs.find(hwnd);
    if (it == g_dialogs.end())
        return nullptr;
    // A dialog whose window went without WM_NCDESTROY (its task was killed) leaves a record
    // that a new window with the same handle must not inherit.
    if (find_window(hwnd) != it->second->window)
        return nullptr;
    return it->second.get();
}

void forget_dialog(HWND hwnd)
{
    auto it = g_dialogs.find(hwnd);
    if (it == g_dialogs.end())
        return;
    if (it->second->font)
        DeleteObject(it->second->font);
    g_dialogs.erase(it);
}

SIZE font_base_units(HFONT font)
{
    HDC hdc = GetDC(0);
    if (!hdc)
        return { 8, 16 };
    HGDIOBJ old = SelectObject(hdc, font ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm {};
    GetTextMetrics(hdc, &tm);
    static char const Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent {};
    GetTextExtentPoint(hdc, Alphabet, 52, &extent);
    SelectObject(hdc, old);
    ReleaseDC(0, hdc);
    // The average width of the 52 letters, rounded: not tmAveCharWidth.
    SIZE units { (extent.cx / 26 + 1) / 2, tm.tmHeight };
    if (units.cx <= 0)
        units.cx = 1;
    if (units.cy <= 0)
        units.cy = 1;
    return units;
}

HWND create_dialog(
    DialogTemplate const& tmpl, HINSTANCE instance, HWND owner, DLGPROC proc, LPARAM param, bool modal)
{
    ensure_dialog_class();
    std::erase_if(g_dialogs, [](auto const& entry) {
        if (find_window(entry.first) == entry.second->window)
            return false;
        if (entry.second->font)
            DeleteObject(entry.second->font);
        return true;
    });
    if (owner && !IsWindow(owner))
        owner = 0;
    // A pop-up dialog belongs to the top-level window of the control it was given.
    if (owner && !(tmpl.style & WS_CHILD)) {
        auto* w = find_window(owner);
        while (w && w->parent && w->parent != desktop())
            w = w->parent;
        owner = w ? w->handle : 0;
    }

    HFONT font = 0;
    if ((tmpl.style & DS_SETFONT) && !tmpl.face_name.empty())
        font = create_template_font(tmpl);
    SIZE units = font_base_units(font);

    HMENU menu = 0;
    if (tmpl.menu.present()) {
        std::string ordinal = tmpl.menu.ordinal ? "#" + std::to_string(*tmpl.menu.ordinal) : tmpl.menu.name;
        menu = LoadMenu(instance, ordinal.c_str());
    }

    DWORD style = tmpl.style;
    DWORD ex_style = (style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
    RECT frame { 0, 0, scale(tmpl.cx, units.cx, 4), scale(tmpl.cy, units.cy, 8) };
    AdjustWindowRect(&frame, style, menu != 0);
    // The template places the client area; relative to the owner's client area unless the
    // dialog is absolutely aligned or has no owner.
    POINT origin { scale(tmpl.x, units.cx, 4), scale(tmpl.y, units.cy, 8) };
    if (owner && !(style & (WS_CHILD | DS_ABSALIGN)))
        ClientToScreen(owner, &origin);
    int x = origin.x + frame.left;
    int y = origin.y + frame.top;
    int cx = frame.right - frame.left;
    int cy = frame.bottom - frame.top;

    char const* class_name = tmpl.class_name.empty() ? "#32770" : tmpl.class_name.c_str();
    HWND hwnd = CreateWindowEx(ex_style, class_name, tmpl.caption.c_str(), style & ~WS_VISIBLE, x, y, cx, cy,
        owner, menu, instance, nullptr);
    if (!hwnd) {
        if (font)
            DeleteObject(font);
        if (menu)
            DestroyMenu(menu);
        return 0;
    }
    // The frame this USER draws for the style decides the window size; make the client
    // area exactly the template's size whatever the frame turned out to be.
    RECT client;
    GetClientRect(hwnd, &client);
    if (client.right != scale(tmpl.cx, units.cx, 4) || client.bottom != scale(tmpl.cy, units.cy, 8)) {
        int grow_x = scale(tmpl.cx, units.cx, 4) - client.right;
        int grow_y = scale(tmpl.cy, units.cy, 8) - client.bottom;
        RECT wr;
        GetWindowRect(hwnd, &wr);
        POINT client_origin { 0, 0 };
        ClientToScreen(hwnd, &client_origin);
        int left = origin.x - (client_origin.x - wr.left);
        int top = origin.y - (client_origin.y - wr.top);
        if (auto* w = find_window(hwnd); w && w->parent && w->parent != desktop()) {
            POINT p { 0, 0 };
            ClientToScreen(w->parent->handle, &p);
            left -= p.x;
            top -= p.y;
        }
        SetWindowPos(hwnd, 0, left, top, wr.right - wr.left + grow_x, wr.bottom - wr.top + grow_y,
            SWP_NOZORDER | SWP_NOACTIVATE);
    }

    auto record = std::make_unique<Dialog>();
    Dialog& dlg = *record;
    dlg.hwnd = hwnd;
    dlg.window = find_window(hwnd);
    dlg.proc = proc;
    dlg.instance = instance;
    dlg.font = font;
    dlg.base_x = units.cx;
    dlg.base_y = units.cy;
    dlg.modal = modal;
    g_dialogs[hwnd] = std::move(record);

    if (modal && owner && IsWindowEnabled(owner)) {
        // An owner dialog keeps the control that had the focus, to get it back when it is
        // active again; disabling it and the new dialog's own focus would both lose it.
        if (auto* od = find_dialog(owner)) {
            HWND f = GetFocus();
            if (f && IsChild(owner, f))
                od->saved_focus = f;
        }
        EnableWindow(owner, FALSE);
        if (auto* d = find_dialog(hwnd))
            d->disabled_owner = owner;
    }
    if (font)
        SendMessage(hwnd, WM_SETFONT, font, 0);

    HWND previous_default = 0;
    for (auto const& item : tmpl.items) {
        std::string text = item_text(item);
        HWND ctl = CreateWindowEx(0, item.class_name.c_str(), text.c_str(), item.style | WS_CHILD,
            scale(item.x, units.cx, 4), scale(item.y, units.cy, 8), scale(item.cx, units.cx, 4),
            scale(item.cy, units.cy, 8), hwnd, item.id, instance,
            item.creation_data.empty() ? nullptr : const_cast<BYTE*>(item.creation_data.data()));
        if (!IsWindow(hwnd))
            return 0;
        if (!ctl) {
            destroy_partial(hwnd);
            return 0;
        }
        if (font)
            SendMessage(ctl, WM_SETFONT, font, 0);
        // Of several default push buttons the last keeps the style.
        if (SendMessage(ctl, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) {
            if (previous_default && IsWindow(previous_default))
                SendMessage(previous_default, BM_SETSTYLE, BS_PUSHBUTTON, FALSE);
            previous_default = ctl;
            if (auto* d = find_dialog(hwnd))
                d->default_id = item.id;
        }
    }

    HWND first = GetNextDlgTabItem(hwnd, 0, FALSE);
    if (!first)
        first = GetNextDlgGroupItem(hwnd, 0, FALSE);
    if (SendMessage(hwnd, WM_INITDIALOG, first, param)) {
        // The handler may have changed which controls are tab stops.
        HWND focus = GetNextDlgTabItem(hwnd, 0, FALSE);
        if (!focus)
            focus = GetNextDlgGroupItem(hwnd, 0, FALSE);
        if (focus && IsWindow(hwnd))
            dialog_set_focus(hwnd, focus);
    }
    if (!IsWindow(hwnd))
        return 0;
    if (auto* d = find_dialog(hwnd); d && !d->saved_focus) {
        HWND f = GetFocus();
        if (f && IsChild(hwnd, f))
            d->saved_focus = f;
    }
    // A modeless dialog shows itself when the template says so; the modal loop shows its
    // dialog when it first finds the queue empty.
    if (!modal && (tmpl.style & WS_VISIBLE))
        ShowWindow(hwnd, SW_SHOWNORMAL);
    return IsWindow(hwnd) ? hwnd : 0;
}

}

using namespace win16::user;

HWND CreateDialog(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc)
{
    return CreateDialogParam(hInstance, lpTemplateName, hWndParent, lpDialogFunc, 0);
}

HWND CreateDialogParam(
    HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc, LPARAM lParamInit)
{
    auto tmpl = win16::load_dialog_template(hInstance, lpTemplateName);
    if (!tmpl)
        return 0;
    return create_dialog(*tmpl, hInstance, hWndParent, lpDialogFunc, lParamInit, false);
}

void MapDialogRect(HWND hDlg, LPRECT lpRect)
{
    auto* d = find_dialog(hDlg);
    if (!d || !lpRect)
        return;
    lpRect->left = scale(lpRect->left, d->base_x, 4);
    lpRect->right = scale(lpRect->right, d->base_x, 4);
    lpRect->top = scale(lpRect->top, d->base_y, 8);
    lpRect->bottom = scale(lpRect->bottom, d->base_y, 8);
}

LONG GetDialogBaseUnits()
{
    SIZE units = font_base_units(0);
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(units.cx), static_cast<WORD>(units.cy)));
}
