// The SDL2 window, built as a shared object of its own so that only a window session loads
// SDL: the picture scaled by whole numbers and letterboxed, the host's keys as the PC's
// scan codes, the keyboard held while the user works in the window, and the host key.
//
// Host key: Right Ctrl. Alone it releases (or takes back) the keyboard and mouse, leaving
// full screen on release; with F it toggles full screen, with M it opens the media menu,
// with S it takes a screenshot. It never reaches the PC. Ctrl+F12 takes a screenshot too,
// the keyboard held or not; the PC sees the Ctrl but not the F12.
#include "app/screen_sink.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace {

// SDL's scan codes (USB usages) as the PC's set-1 codes, 0x100 for the E0 prefix, in the
// encoding of the shared key table.
unsigned pc_scan(SDL_Scancode s)
{
    static constexpr unsigned Letters[26] = { 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25,
        0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C };
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return Letters[s - SDL_SCANCODE_A];
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_0)
        return 0x02 + static_cast<unsigned>(s - SDL_SCANCODE_1);
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10)
        return 0x3B + static_cast<unsigned>(s - SDL_SCANCODE_F1);
    constexpr unsigned E0 = 0x100;
    switch (s) {
    case SDL_SCANCODE_RETURN: return 0x1C;
    case SDL_SCANCODE_ESCAPE: return 0x01;
    case SDL_SCANCODE_BACKSPACE: return 0x0E;
    case SDL_SCANCODE_TAB: return 0x0F;
    case SDL_SCANCODE_SPACE: return 0x39;
    case SDL_SCANCODE_MINUS: return 0x0C;
    case SDL_SCANCODE_EQUALS: return 0x0D;
    case SDL_SCANCODE_LEFTBRACKET: return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET: return 0x1B;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH: return 0x2B;
    case SDL_SCANCODE_SEMICOLON: return 0x27;
    case SDL_SCANCODE_APOSTROPHE: return 0x28;
    case SDL_SCANCODE_GRAVE: return 0x29;
    case SDL_SCANCODE_COMMA: return 0x33;
    case SDL_SCANCODE_PERIOD: return 0x34;
    case SDL_SCANCODE_SLASH: return 0x35;
    case SDL_SCANCODE_CAPSLOCK: return 0x3A;
    case SDL_SCANCODE_F11: return 0x57;
    case SDL_SCANCODE_F12: return 0x58;
    case SDL_SCANCODE_PRINTSCREEN: return E0 | 0x37;
    case SDL_SCANCODE_SCROLLLOCK: return 0x46;
    case SDL_SCANCODE_PAUSE: return 0x45;
    case SDL_SCANCODE_INSERT: return E0 | 0x52;
    case SDL_SCANCODE_HOME: return E0 | 0x47;
    case SDL_SCANCODE_PAGEUP: return E0 | 0x49;
    case SDL_SCANCODE_DELETE: return E0 | 0x53;
    case SDL_SCANCODE_END: return E0 | 0x4F;
    case SDL_SCANCODE_PAGEDOWN: return E0 | 0x51;
    case SDL_SCANCODE_RIGHT: return E0 | 0x4D;
    case SDL_SCANCODE_LEFT: return E0 | 0x4B;
    case SDL_SCANCODE_DOWN: return E0 | 0x50;
    case SDL_SCANCODE_UP: return E0 | 0x48;
    case SDL_SCANCODE_NUMLOCKCLEAR: return E0 | 0x45;
    case SDL_SCANCODE_KP_DIVIDE: return E0 | 0x35;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x37;
    case SDL_SCANCODE_KP_MINUS: return 0x4A;
    case SDL_SCANCODE_KP_PLUS: return 0x4E;
    case SDL_SCANCODE_KP_ENTER: return E0 | 0x1C;
    case SDL_SCANCODE_KP_1: return 0x4F;
    case SDL_SCANCODE_KP_2: return 0x50;
    case SDL_SCANCODE_KP_3: return 0x51;
    case SDL_SCANCODE_KP_4: return 0x4B;
    case SDL_SCANCODE_KP_5: return 0x4C;
    case SDL_SCANCODE_KP_6: return 0x4D;
    case SDL_SCANCODE_KP_7: return 0x47;
    case SDL_SCANCODE_KP_8: return 0x48;
    case SDL_SCANCODE_KP_9: return 0x49;
    case SDL_SCANCODE_KP_0: return 0x52;
    case SDL_SCANCODE_KP_PERIOD: return 0x53;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;
    case SDL_SCANCODE_LCTRL: return 0x1D;
    case SDL_SCANCODE_LSHIFT: return 0x2A;
    case SDL_SCANCODE_LALT: return 0x38;
    case SDL_SCANCODE_RSHIFT: return 0x36;
    case SDL_SCANCODE_RALT: return E0 | 0x38;
    default: return 0;
    }
}

class SdlWindow final : public app::ScreenSink {
public:
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer)
        : m_window(window)
        , m_renderer(renderer)
    {
        SDL_GetWindowSize(m_window, &m_set_w, &m_set_h);
    }
    ~SdlWindow() override
    {
        if (m_texture)
            SDL_DestroyTexture(m_texture);
        SDL_DestroyRenderer(m_renderer);
        SDL_DestroyWindow(m_window);
        SDL_Quit();
    }

    void present(std::uint32_t const* pixels, int width, int height) override
    {
        if (width <= 0 || height <= 0)
            return;
        if (!m_texture || width != m_tex_w || height != m_tex_h) {
            if (m_texture)
                SDL_DestroyTexture(m_texture);
            m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
            m_tex_w = width;
            m_tex_h = height;
        }
        if (m_texture)
            SDL_UpdateTexture(m_texture, nullptr, pixels, width * 4);
        draw();
    }

    void fit_mode(int width, int height) override
    {
        m_mode_w = width;
        m_mode_h = height;
        if (m_user_sized || (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP))
            return;
        int scale = 1;
        SDL_Rect usable;
        int display = SDL_GetWindowDisplayIndex(m_window);
        if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) == 0)
            while (width * (scale + 1) <= usable.w && height * (scale + 1) <= usable.h)
                ++scale;
        int w = width * scale, h = height * scale;
        int now_w = 0, now_h = 0;
        SDL_GetWindowSize(m_window, &now_w, &now_h);
        if (now_w != w || now_h != h) {
            m_set_w = w;
            m_set_h = h;
            SDL_SetWindowSize(m_window, w, h);
            SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED_DISPLAY(display < 0 ? 0 : display),
                SDL_WINDOWPOS_CENTERED_DISPLAY(display < 0 ? 0 : display));
        }
    }

    void set_title(std::string const& title) override
    {
        m_title = title;
        show_title();
    }

    bool wait(app::InputSink& input, int timeout_ms) override
    {
        SDL_Event e;
        bool got = timeout_ms < 0 ? SDL_WaitEvent(&e) != 0 : SDL_WaitEventTimeout(&e, timeout_ms) != 0;
        while (got) {
            if (!handle(e, input))
                return false;
            got = SDL_PollEvent(&e) != 0;
        }
        return true;
    }

private:
    bool handle(SDL_Event const& e, app::InputSink& input)
    {
        switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_MOUSEMOTION: {
            auto [x, y] = to_picture(e.motion.x, e.motion.y);
            input.mouse_move(x, y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // A click into the window takes the keyboard, as emulators do.
            if (e.type == SDL_MOUSEBUTTONDOWN && !m_held)
                hold(true);
            int button = e.button.button == SDL_BUTTON_LEFT ? 0 : (e.button.button == SDL_BUTTON_RIGHT ? 1 : 2);
            auto [x, y] = to_picture(e.button.x, e.button.y);
            input.mouse_button(button, e.type == SDL_MOUSEBUTTONDOWN, x, y);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(e.key, input);
            break;
        case SDL_TEXTINPUT:
            if (!m_host_down)
                input.text(e.text.text);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // A size the program did not set is the user's; full screen is neither.
                if (!(SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP)
                    && (e.window.data1 != m_set_w || e.window.data2 != m_set_h))
                    m_user_sized = true;
                draw();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                draw();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                input.release_keys();
                m_host_down = false;
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
        return true;
    }

    void key(SDL_KeyboardEvent const& k, app::InputSink& input)
    {
        bool down = k.type == SDL_KEYDOWN;
        if (k.keysym.scancode == SDL_SCANCODE_RCTRL) {
            if (down && !k.repeat) {
                m_host_down = true;
                m_host_combo = false;
            } else if (!down && m_host_down) {
                m_host_down = false;
                if (!m_host_combo)
                    hold(!m_held);
            }
            return;
        }
        if (m_host_down) {
            if (down && !k.repeat) {
                m_host_combo = true;
                switch (k.keysym.scancode) {
                case SDL_SCANCODE_F:
                    full_screen(!(SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP));
                    break;
                case SDL_SCANCODE_M:
                    input.host_command(app::HostCommand::Menu);
                    break;
                case SDL_SCANCODE_S:
                case SDL_SCANCODE_F12:
                    input.host_command(app::HostCommand::Screenshot);
                    break;
                default:
                    break;
                }
            }
            return;
        }
        if (k.keysym.scancode == SDL_SCANCODE_F12 && (m_f12_shot || (down && (k.keysym.mod & KMOD_CTRL)))) {
            // The release goes with the press, so that the PC sees neither.
            m_f12_shot = down;
            if (down && !k.repeat)
                input.host_command(app::HostCommand::Screenshot);
            return;
        }
        if (unsigned scan = pc_scan(k.keysym.scancode))
            input.key(scan, down);
    }

    // Holds or lets go of the keyboard and mouse: held, Alt+Tab and the like reach the PC.
    void hold(bool on)
    {
        m_held = on;
        SDL_SetWindowKeyboardGrab(m_window, on ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowMouseGrab(m_window, on ? SDL_TRUE : SDL_FALSE);
        if (!on)
            full_screen(false);
        show_title();
    }

    void full_screen(bool on)
    {
        SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (on && !m_held)
            hold(true);
        draw();
    }

    void show_title()
    {
        std::string t = m_title;
        if (m_held)
            t += " - keyboard held, Right Ctrl releases";
        SDL_SetWindowTitle(m_window, t.c_str());
    }

    // Where the picture sits in the window: the largest whole scale that fits, centred;
    // a window smaller than the picture shrinks it keeping its shape.
    SDL_Rect picture_rect() const
    {
        int ww = 0, wh = 0;
        SDL_GetRendererOutputSize(m_renderer, &ww, &wh);
        if (m_tex_w <= 0 || m_tex_h <= 0 || ww <= 0 || wh <= 0)
            return { 0, 0, ww, wh };
        int scale = std::min(ww / m_tex_w, wh / m_tex_h);
        int w = 0, h = 0;
        if (scale >= 1) {
            w = m_tex_w * scale;
            h = m_tex_h * scale;
        } else if (ww * m_tex_h <= wh * m_tex_w) {
            w = ww;
            h = ww * m_tex_h / m_tex_w;
        } else {
            h = wh;
            w = wh * m_tex_w / m_tex_h;
        }
        return { (ww - w) / 2, (wh - h) / 2, w, h };
    }

    std::pair<int, int> to_picture(int x, int y) const
    {
        // Mouse positions come in window points, which match the renderer's pixels here.
        SDL_Rect r = picture_rect();
        if (r.w <= 0 || r.h <= 0)
            return { x, y };
        int px = (x - r.x) * m_tex_w / r.w;
        int py = (y - r.y) * m_tex_h / r.h;
        return { std::clamp(px, 0, m_tex_w - 1), std::clamp(py, 0, m_tex_h - 1) };
    }

    void draw()
    {
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        if (m_texture) {
            SDL_Rect r = picture_rect();
            SDL_RenderCopy(m_renderer, m_texture, nullptr, &r);
        }
        SDL_RenderPresent(m_renderer);
    }

    SDL_Window* m_window;
    SDL_Renderer* m_renderer;
    SDL_Texture* m_texture = nullptr;
    int m_tex_w = 0;
    int m_tex_h = 0;
    int m_mode_w = 0;
    int m_mode_h = 0;
    // The size the program last gave the window; any other is the user's choice.
    int m_set_w = 0;
    int m_set_h = 0;
    bool m_user_sized = false;
    bool m_held = false;
    bool m_host_down = false;
    bool m_host_combo = false;
    bool m_f12_shot = false;
    std::string m_title = "Q472";
};

}

extern "C" __attribute__((visibility("default"))) app::ScreenSink* q472_open_window(
    int width, int height, std::string* error)
{
    // Keys the window manager would take (Alt+Tab, Alt+F4) come to a window that holds the
    // keyboard; the screen saver stays free to run.
    SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        *error = std::string("no display for a window (") + SDL_GetError()
            + "); run headless instead: --headless --script FILE";
        return nullptr;
    }
    // Shown only once its renderer is made: a renderer that has to remake the window waits
    // for the window manager, which some never answer for a window already mapped.
    SDL_Window* window = SDL_CreateWindow("Q472", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window) {
        *error = std::string("cannot open a window (") + SDL_GetError() + "); run headless: --headless --script FILE";
        SDL_Quit();
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) {
        *error = std::string("cannot draw in the window (") + SDL_GetError() + ")";
        SDL_DestroyWindow(window);
        SDL_Quit();
        return nullptr;
    }
    SDL_ShowWindow(window);
    // The PC draws its own cursor; the host's would stand beside it.
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    return new SdlWindow(window, renderer);
}
