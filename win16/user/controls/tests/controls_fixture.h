// A session with one task whose top-level window hosts the controls under test and notes
// what they tell it (WM_COMMAND, WM_HSCROLL, WM_DRAWITEM, presses that reach it).
#pragma once

#include "win16/kernel/global_memory.h"
#include "win16/kernel/module.h"
#include "win16/user/controls/control.h"
#include "win16/user/input.h"
#include "win16/user/runner.h"
#include "win16/user/screen.h"
#include "win16/user/timer.h"
#include "win16/user/window.h"
#include <windows.h>

#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace controls_test {

// One message as the host saw it. For WM_DRAWITEM low is the item action and high the item state;
// for WM_LBUTTONDOWN everything but msg is 0.
struct Note {
    UINT msg;
    WPARAM wParam; // control id, scroll code
    WORD low; // control hwnd (WM_COMMAND) or position (WM_HSCROLL)
    WORD high; // notification code (WM_COMMAND) or control hwnd (WM_HSCROLL)
};

// Lets EXPECT_EQ compare whole notes.
inline bool operator==(Note const& a, Note const& b)
{
    return a.msg == b.msg && a.wParam == b.wParam && a.low == b.low && a.high == b.high;
}

// GoogleTest finds this by its name and argument types and uses it to print a note when a
// comparison fails.
inline void PrintTo(Note const& n, std::ostream* os)
{
    *os << "{msg " << n.msg << ", " << n.wParam << ", " << n.low << ", " << n.high << "}";
}

// These are globals because host_proc is a plain callback with no way to reach the fixture object.
// SetUp clears the notes and g_host; the others keep their values from test to test.
inline std::vector<Note> g_notes;
inline DRAWITEMSTRUCT g_last_draw {};
inline HWND g_host = 0;
inline COLORREF g_owner_fill = RGB(0, 0, 255);
// Work the host task does in its own turn when it takes WM_USER.
inline std::function<void()> g_in_task;

// Notes messages in the order they arrive and answers them, so tests can check the sequence
// afterwards.
inline LRESULT host_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
        // lParam is split into its two 16-bit halves, which is enough to hold a window handle
        // here.
        g_notes.push_back({ msg, wParam, LOWORD(lParam), HIWORD(lParam) });
        return 0;
    case WM_LBUTTONDOWN:
        g_notes.push_back({ msg, 0, 0, 0 });
        return 0;
    case WM_USER:
        // Calling an empty std::function throws, so a WM_USER that comes outside in_host_task is
        // ignored.
        if (g_in_task)
            g_in_task();
        return 0;
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // Copied because the sender's structure need not outlive the message.
        g_last_draw = *dis;
        g_notes.push_back({ msg, wParam, static_cast<WORD>(dis->itemAction), static_cast<WORD>(dis->itemState) });
        RECT r { dis->rcItem.left, dis->rcItem.top, dis->rcItem.right, dis->rcItem.bottom };
        HBRUSH b = CreateSolidBrush(g_owner_fill);
        FillRect(dis->hDC, &r, b);
        // A brush is made for each draw and would pile up if it were not deleted.
        DeleteObject(b);
        return TRUE;
    }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Creates the host window and then pumps messages until WM_QUIT. The popup has no border and
// covers the 160 by 120 screen, so its client coordinates are also screen coordinates.
inline int host_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = host_proc;
    wc.hInstance = hInstance;
    // A system colour index plus one stands for a brush of that colour.
    wc.hbrBackground = COLOR_WINDOW + 1;
    wc.lpszClassName = "ControlHost";
    RegisterClass(&wc);
    g_host = CreateWindow("ControlHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 160, 120, 0, 0, hInstance, nullptr);
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return 0;
}

// Runs fn inside the host task, so that windows it makes belong to that task.
inline void in_host_task(std::function<void()> fn)
{
    // Must be set before the message is posted and stay set until the session settles, because the
    // call happens in the host task's turn and not here.
    g_in_task = std::move(fn);
    PostMessage(g_host, WM_USER, 0, 0);
    win16::user::run_until_settled();
    g_in_task = nullptr;
}

// Base of the control tests: starts a fresh host for each test, feeds it mouse and keyboard input,
// and reads back notes and pixels. The input helpers settle before they return, so a test can
// check results on the next line.
class Controls : public ::testing::Test {
protected:
    static constexpr COLORREF White = 0xFFFFFF;
    static constexpr COLORREF Black = 0x000000;
    static constexpr COLORREF Grey = 0x808080;
    static constexpr COLORREF Face = 0xC0C0C0;

    void SetUp() override
    {
        g_notes.clear();
        // Zeroed first, so the assertion at the end proves that this test's host made its window.
        g_host = 0;
        win16::user::set_screen_size(160, 120);
        win16::user::register_system_controls();
        auto const* m = win16::kernel::register_module({ .name = "CtlHost", .win_main = host_main });
        // The task gets to run in settle(), which is where host_main creates the window.
        m_task = win16::kernel::start_task(*m, "", SW_SHOWNORMAL);
        settle();
        ASSERT_NE(g_host, 0);
    }
    void TearDown() override
    {
        win16::user::end_all_tasks();
        // Ending the tasks must take the windows and timers with it; a leftover fails the test
        // that caused it.
        EXPECT_EQ(win16::user::window_count(), 0u);
        EXPECT_EQ(win16::user::timer_count(), 0u);
        win16::kernel::free_all_global_blocks();
    }

    // Runs the session until it has no more work, so that posted messages and paints are done
    // before anything is checked.
    static void settle() { win16::user::run_until_settled(); }


    // Creates a visible child of the host. For a child window the menu argument carries the
    // control id, the number that comes back in WM_COMMAND.
    HWND make(char const* cls, char const* text, DWORD style, int x, int y, int w, int h, WORD id)
    {
        HWND hwnd = CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, g_host, id,
            m_task ? m_task->instance : 0, nullptr);
        settle();
        return hwnd;
    }

    // Screen coordinates of a point inside a control.
    static POINT at(HWND hwnd, int x, int y)
    {
        POINT p { x, y };
        ClientToScreen(hwnd, &p);
        return p;
    }
    static void press(POINT p)
    {
        win16::user::mouse_event(p.x, p.y, win16::user::MouseButton::Left, true);
        settle();
    }
    static void release(POINT p)
    {
        win16::user::mouse_event(p.x, p.y, win16::user::MouseButton::Left, false);
        settle();
    }
    // Button None means the pointer moves with no button changing state, so a press in progress
    // goes on.
    static void move(POINT p)
    {
        win16::user::mouse_event(p.x, p.y, win16::user::MouseButton::None, false);
        settle();
    }
    static void click(POINT p)
    {
        press(p);
        release(p);
    }
    // The character goes with the key down only. Both halves are queued before settling, so the
    // state between them cannot be seen.
    static void key(UINT vk, char ch = 0, bool alt = false)
    {
        win16::user::key_event(vk, true, ch, alt);
        win16::user::key_event(vk, false, 0, alt);
        settle();
    }
    // Letters and digits have their upper-case character code as virtual key: 'a' is sent as key
    // 0x41 with character 'a'. The inner cast keeps characters above 127 from reaching toupper as
    // negative numbers.
    static void type(char const* s)
    {
        for (; *s; ++s)
            key(static_cast<UINT>(static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(*s)))), *s);
    }

    // Pixels of the screen in window coordinates of hwnd (its client area's origin).
    static COLORREF pixel(HWND hwnd, int x, int y)
    {
        POINT p = at(hwnd, x, y);
        std::uint32_t rgb = win16::user::screen().pixel(p.x, p.y) & 0xFFFFFF;
        return RGB(static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb));
    }
    // The right and bottom edges are not counted, so { 1, 2, 12, 13 } covers 11 by 11 pixels.
    static int count_colour(HWND hwnd, RECT r, COLORREF c)
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x)
                n += pixel(hwnd, x, y) == c ? 1 : 0;
        }
        return n;
    }
    // Keeps the order of arrival and leaves out other messages, such as draws and presses, as well
    // as commands from other controls.
    static std::vector<Note> commands_from(HWND hwnd)
    {
        std::vector<Note> out;
        for (auto const& n : g_notes) {
            if (n.msg == WM_COMMAND && n.low == hwnd)
                out.push_back(n);
        }
        return out;
    }
    // Only the notification codes, for tests that check what was sent and in which order.
    static std::vector<WORD> codes_from(HWND hwnd)
    {
        std::vector<WORD> out;
        for (auto const& n : commands_from(hwnd))
            out.push_back(n.high);
        return out;
    }

    // Null until SetUp has started the host task.
    win16::kernel::Task* m_task = nullptr;
};

}
