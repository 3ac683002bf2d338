// A top-level window with a menu bar (two plain commands and a pop-up) whose procedure
// notes the menu messages it gets, and helpers that find where the bar's items are.
#pragma once

#include "session_fixture.h"
#include "win16/user/input.h"
#include "win16/user/menu.h"

#include <sstream>

namespace menu_test {

using win16::user::MouseButton;

// Set by menu_main inside the started program, so it holds a window once SetUp has settled the
// session.
inline HWND g_main;
// Shared by the bar, by the right-click handler that tracks it on its own, and by tests that look
// up its items.
inline HMENU g_file;
// One line per noted message, in order of arrival. Tests compare the lines word for word, so a
// change in their wording has to be made there too.
inline std::vector<std::string> g_menu_trace;
// Key messages as (message, virtual key).
inline std::vector<std::pair<UINT, UINT>> g_keys;

// Gives capitals without prefix or padding, so 0xF060 reads "F060".
inline std::string hex(unsigned v)
{
    std::ostringstream s;
    s << std::hex << std::uppercase << v;
    return s.str();
}

// Notes messages and still hands them to DefWindowProc, which does the menu handling that the
// tests watch.
inline LRESULT menu_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // WM_CHAR lies inside this range. Without the exclusion its character code would be noted as a
    // virtual key.
    if (msg >= WM_KEYDOWN && msg <= WM_SYSKEYUP && msg != WM_CHAR && msg != WM_SYSCHAR)
        g_keys.emplace_back(msg, static_cast<UINT>(wParam));
    switch (msg) {
    case WM_INITMENU:
        g_menu_trace.push_back(
            "init " + std::string(static_cast<HMENU>(wParam) == GetMenu(hwnd) ? "bar" : "other"));
        break;
    case WM_INITMENUPOPUP:
        // The low word is the item's position in its parent and the high word is set for the
        // system menu: "popup 2" is File, "popup 0 system" the window's own menu.
        g_menu_trace.push_back("popup " + std::to_string(LOWORD(lParam)) + (HIWORD(lParam) ? " system" : ""));
        break;
    case WM_MENUSELECT:
        // A low word of 0xFFFF says that the menu has closed. Otherwise wParam is the item's id,
        // or the menu handle if the item opens a pop-up.
        if (LOWORD(lParam) == 0xFFFF)
            g_menu_trace.push_back("select end");
        else
            g_menu_trace.push_back("select " + std::to_string(wParam));
        break;
    case WM_COMMAND:
        g_menu_trace.push_back("command " + std::to_string(wParam) + " " + std::to_string(lParam));
        break;
    case WM_SYSCOMMAND:
        // Entering the bar from the keyboard itself sends SC_KEYMENU, which is left out so that
        // mouse and keyboard give like traces.
        if ((wParam & 0xFFF0) != SC_KEYMENU)
            g_menu_trace.push_back("syscommand " + hex(static_cast<unsigned>(wParam)));
        break;
    case WM_RBUTTONDOWN: {
        // The casts to short keep coordinates left of or above the client area negative.
        // TrackPopupMenu wants screen coordinates, hence the conversion.
        POINT pt { static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) };
        ClientToScreen(hwnd, &pt);
        // The call returns after the menu has closed, so this line comes behind the selection
        // lines and ahead of the posted WM_COMMAND.
        g_menu_trace.push_back(TrackPopupMenu(g_file, TPM_RIGHTBUTTON, pt.x, pt.y, 0, hwnd, nullptr)
                ? "tracked"
                : "not tracked");
        break;
    }
    case WM_DESTROY:
        g_menu_trace.push_back("destroy");
        PostQuitMessage(0);
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

inline int menu_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "MenuWin", menu_proc);
    // Tests refer to items by position: 0 Delay, 1 About and 2 File in the bar; 0 Open, 1 Gray, 2
    // the separator and 3 Checked in the pop-up.
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_STRING, 200, "&Delay");
    AppendMenu(bar, MF_STRING, 100, "&About");
    g_file = CreatePopupMenu();
    AppendMenu(g_file, MF_STRING, 10, "&Open");
    AppendMenu(g_file, MF_STRING | MF_GRAYED, 11, "&Gray");
    AppendMenu(g_file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(g_file, MF_STRING | MF_CHECKED, 12, "&Checked\tCtrl+K");
    // With MF_POPUP the id argument carries the handle of the pop-up.
    AppendMenu(bar, MF_POPUP, static_cast<UINT>(g_file), "&File");
    g_main
        = CreateWindow("MenuWin", "Menus", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE,
            10, 10, 220, 120, 0, bar, hInstance, nullptr);
    return pump();
}

class MenuSession : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        // Set before the program starts, so that its window is created on a screen of this size.
        win16::user::set_screen_size(320, 240);
        g_menu_trace.clear();
        g_keys.clear();
        start("MENUS", menu_main);
        win16::user::run_until_settled();
        ASSERT_EQ(GetActiveWindow(), g_main);
    }

    // The centre of bar item `index` on the screen.
    static POINT bar_item(int index)
    {
        RECT bar;
        EXPECT_TRUE(win16::user::menu_bar_rect_of(g_main, bar));
        // Item widths depend on the text, so measuring them takes a device context.
        HDC hdc = GetWindowDC(g_main);
        RECT r = win16::user::menu_bar_item_rect(GetMenu(g_main), hdc, bar, index);
        ReleaseDC(g_main, hdc);
        RECT wr;
        GetWindowRect(g_main, &wr);
        // Item rectangles count from the window's corner. With the window at 10 and an item from 4
        // to 44, x is 10 + 24 = 34.
        return { wr.left + (r.left + r.right) / 2, wr.top + (r.top + r.bottom) / 2 };
    }
    static POINT system_box()
    {
        RECT box;
        EXPECT_TRUE(win16::user::system_box_rect_of(g_main, box));
        RECT wr;
        GetWindowRect(g_main, &wr);
        return { wr.left + (box.left + box.right) / 2, wr.top + (box.top + box.bottom) / 2 };
    }
    // The open pop-up window (the menu class) or 0.
    static HWND open_popup() { return FindWindow("#32768", nullptr); }

    static void click(POINT p)
    {
        win16::user::mouse_event(p.x, p.y, MouseButton::Left, true);
        win16::user::mouse_event(p.x, p.y, MouseButton::Left, false);
        win16::user::run_until_settled();
    }
    // The character goes with the press alone; the release has none.
    static void press(UINT vk, char ch = 0)
    {
        win16::user::key_event(vk, true, ch);
        win16::user::key_event(vk, false);
        win16::user::run_until_settled();
    }
    // The centre of item `index` of the open pop-up showing `menu`: rows are a line of the
    // system font plus 4 pixels high, separators half that, under a 1-pixel frame.
    static POINT popup_item(HMENU menu, int index)
    {
        HDC hdc = GetDC(0);
        SIZE line {};
        GetTextExtentPoint(hdc, "Ay", 2, &line);
        ReleaseDC(0, hdc);
        int row = line.cy + 4;
        RECT r;
        GetWindowRect(open_popup(), &r);
        int y = r.top + 1;
        auto const* m = win16::user::find_menu(menu);
        EXPECT_NE(m, nullptr);
        for (int i = 0; m && i < index; ++i)
            y += m->items[static_cast<size_t>(i)].is_separator() ? row / 2 : row;
        return { (r.left + r.right) / 2, y + row / 2 };
    }
};

}
