// LoadIcon: the system's icons, drawn here pixel by pixel (an application window, a stop
// sign, a question mark, an exclamation mark on a triangle, an information sign), and the
// icons of a module's resources, one handle per task and name as long as the task lives.
#include "win16/gdi/icon.h"
#include "win16/gdi/ownership.h"
#include "win16/resource/templates.h"
#include "win16/user/window.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace win16::user {

namespace {

    constexpr int Size = 32;
    using Pixels = std::array<std::uint32_t, Size * Size>;

    constexpr std::uint32_t Clear = 0;
    constexpr std::uint32_t Black = 0xFF000000;
    constexpr std::uint32_t White = 0xFFFFFFFF;
    constexpr std::uint32_t Red = 0xFFFF0000;
    constexpr std::uint32_t Navy = 0xFF000080;
    constexpr std::uint32_t Blue = 0xFF0000FF;
    constexpr std::uint32_t Yellow = 0xFFFFFF00;

    void box(Pixels& p, int left, int top, int right, int bottom, std::uint32_t c)
    {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x)
                p[static_cast<size_t>(y * Size + x)] = c;
        }
    }

    // A filled disc with a black rim, centred in the picture.
    void disc(Pixels& p, std::uint32_t fill)
    {
        for (int y = 0; y < Size; ++y) {
            for (int x = 0; x < Size; ++x) {
                int dx = 2 * x + 1 - Size, dy = 2 * y + 1 - Size;
                int d = dx * dx + dy * dy;
                if (d <= 29 * 29)
                    p[static_cast<size_t>(y * Size + x)] = fill;
                else if (d <= 31 * 31)
                    p[static_cast<size_t>(y * Size + x)] = Black;
            }
        }
    }

    Pixels draw(int which)
    {
        Pixels p;
        p.fill(Clear);
        switch (which) {
        case 0: // application: a window with a caption
            box(p, 2, 4, 30, 28, Black);
            box(p, 3, 5, 29, 27, White);
            box(p, 3, 5, 29, 10, Navy);
            break;
        case 1: // hand: a stop sign with a white cross
            disc(p, Red);
            for (int i = 9; i < 23; ++i) {
                box(p, i, i, i + 2, i + 1, White);
                box(p, Size - i - 2, i, Size - i, i + 1, White);
            }
            break;
        case 2: // question mark on a blue disc
            disc(p, Blue);
            box(p, 11, 7, 21, 10, White);
            box(p, 19, 9, 22, 16, White);
            box(p, 15, 15, 20, 18, White);
            box(p, 15, 17, 18, 21, White);
            box(p, 15, 23, 18, 26, White);
            break;
        case 3: // exclamation mark on a yellow triangle
            for (int y = 3; y < 29; ++y) {
                int half = (y - 3) * 14 / 26 + 1;
                box(p, 16 - half - 1, y, 16 + half + 1, y + 1, Black);
                box(p, 16 - half, y, 16 + half, y + 1, Yellow);
            }
            box(p, 0, 28, Size, 29, Black);
            box(p, 15, 10, 18, 21, Black);
            box(p, 15, 23, 18, 26, Black);
            break;
        default: // asterisk: the information "i" on a blue disc
            disc(p, Blue);
            box(p, 14, 7, 18, 11, White);
            box(p, 12, 13, 18, 15, White);
            box(p, 14, 15, 18, 24, White);
            box(p, 12, 24, 20, 26, White);
            break;
        }
        return p;
    }

    HTASK running_task()
    {
        auto* t = kernel::current_task();
        return t ? t->handle : 0;
    }

    // The system's icons belong to no task, so the end of the first task to load one leaves
    // them in place.
    HICON system_icon(int which)
    {
        static std::array<HICON, 5> icons {};
        HICON& icon = icons[static_cast<size_t>(which)];
        if (!icon) {
            static std::array<Pixels, 5> pictures;
            pictures[static_cast<size_t>(which)] = draw(which);
            gdi::set_task_query(nullptr);
            icon = gdi::create_icon({ Size, Size, pictures[static_cast<size_t>(which)] });
            gdi::set_task_query(running_task);
        }
        return icon;
    }

    std::map<std::pair<HTASK, std::string>, HICON> g_loaded;

    std::string key_of(LPCSTR name)
    {
        auto id = reinterpret_cast<std::uintptr_t>(name);
        if (id < 0x10000)
            return "#" + std::to_string(id);
        std::string s(name);
        for (auto& c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }

    void forget_task_icons(kernel::Task& task, bool)
    {
        std::erase_if(g_loaded, [&](auto const& entry) { return entry.first.first == task.handle; });
    }

    [[maybe_unused]] bool g_hooked = (kernel::add_task_end_hook(forget_task_icons), true);

}

}

using namespace win16::user;

HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName)
{
    auto id = reinterpret_cast<std::uintptr_t>(lpIconName);
    if (!hInstance)
        return id >= 32512 && id <= 32516 ? system_icon(static_cast<int>(id - 32512)) : 0;
    if (!lpIconName)
        return 0;
    auto key = std::make_pair(running_task(), key_of(lpIconName));
    if (auto it = g_loaded.find(key); it != g_loaded.end())
        return it->second;
    auto image = win16::load_icon_image(hInstance, lpIconName);
    if (!image)
        return 0;
    std::array<std::uint32_t, Size * Size> pixels;
    for (size_t i = 0; i < pixels.size(); ++i) {
        COLORREF c = image->colours[i];
        pixels[i] = image->transparent[i] ? 0
                                          : 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16)
                | (GetGValue(c) << 8) | GetBValue(c);
    }
    HICON icon = win16::gdi::create_icon({ Size, Size, pixels });
    if (icon)
        g_loaded[key] = icon;
    return icon;
}
