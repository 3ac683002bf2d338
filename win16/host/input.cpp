#include "win16/host/input.h"

#include "win16/user/input.h"
#include "win16/user/window.h"

#include <cctype>
#include <cstring>

namespace win16::host {

void mouse_event(int x, int y, MouseButton button, bool down)
{
    user::MouseButton b = button == MouseButton::Left ? user::MouseButton::Left
        : button == MouseButton::Right                ? user::MouseButton::Right
                                                      : user::MouseButton::None;
    user::mouse_event(x, y, b, down);
}

void click_at(int x, int y, int times)
{
    for (int i = 0; i < times; ++i) {
        user::mouse_event(x, y, user::MouseButton::Left, true);
        user::mouse_event(x, y, user::MouseButton::Left, false);
    }
}

void click_window(HWND hwnd, int times)
{
    auto* w = user::find_window(hwnd);
    if (!w)
        return;
    RECT r = user::window_rect_on_screen(*w);
    click_at((r.left + r.right) / 2, (r.top + r.bottom) / 2, times);
}

void key_event(UINT vk, bool down, char ch, bool alt) { user::key_event(vk, down, ch, alt); }

UINT typing_key(unsigned char b)
{
    if (b >= 0x80)
        return 0;
    if (std::isalpha(b))
        return static_cast<UINT>(std::toupper(b));
    if (std::isdigit(b))
        return b;
    static constexpr struct {
        char const* chars;
        UINT vk;
    } Keys[] = { { " ", VK_SPACE }, { ";:", 0xBA }, { "=+", 0xBB }, { ",<", 0xBC }, { "-_", 0xBD },
        { ".>", 0xBE }, { "/?", 0xBF }, { "`~", 0xC0 }, { "[{", 0xDB }, { "\\|", 0xDC }, { "]}", 0xDD },
        { "'\"", 0xDE }, { ")", '0' }, { "!", '1' }, { "@", '2' }, { "#", '3' }, { "$", '4' }, { "%", '5' },
        { "^", '6' }, { "&", '7' }, { "*", '8' }, { "(", '9' } };
    for (auto const& k : Keys)
        if (std::strchr(k.chars, b))
            return k.vk;
    return 0;
}

void type_character(char ch)
{
    UINT vk = typing_key(static_cast<unsigned char>(ch));
    user::key_event(vk, true, ch);
    user::key_event(vk, false, 0);
}

}
