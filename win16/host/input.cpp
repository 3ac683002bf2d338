/*
 * Passes the host's mouse, keyboard and text calls on to the functions of `win16::user`, which do
 * the real work. What is added here is small: translating the button type, building clicks from
 * press and release pairs, and finding a window's middle.
 */
#include "win16/host/input.h"

#include "win16/user/input.h"
#include "win16/user/window.h"


namespace win16::host {

void mouse_event(int x, int y, MouseButton button, bool down)
{
    // The two enums are separate types, so values are matched by name; anything but Left or Right
    // becomes None.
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
    // A handle that finds no window is ignored without a report.
    if (!w)
        return;
    RECT r = user::window_rect_on_screen(*w);
    click_at((r.left + r.right) / 2, (r.top + r.bottom) / 2, times);
}

void key_event(UINT vk, bool down, char ch, bool alt) { user::key_event(vk, down, ch, alt); }

void key_down(UINT vk, UINT scan, bool typed) { user::key_down(vk, scan, typed); }
void key_up(UINT vk, UINT scan) { user::key_up(vk, scan); }
void text_input(std::string_view utf8) { user::text_input(utf8); }
void press_keys(KeyCombo const& combo) { user::press_keys(combo); }

UINT typing_key(unsigned char ch)
{
    // Letters by their unshifted key whatever CapsLock says.
    auto k = user::key_for_character(ch, false);
    return k ? k->vk : 0;
}

void type_character(std::string_view bytes) { user::type_character(bytes); }
// The view covers the local `ch` and is valid only during this call.
void type_character(char ch) { user::type_character(std::string_view(&ch, 1)); }

}
