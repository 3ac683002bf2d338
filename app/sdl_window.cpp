// The SDL2 window: a streaming texture of the monitor's picture, letterboxed into the
// window, dark with a label while the monitor sleeps.
#include "app/sdl_window.h"

#ifdef Q472_HAVE_SDL
#include <SDL.h>
#endif

#include <array>
#include <cstring>

namespace app {

#ifdef Q472_HAVE_SDL

namespace {

// A 5x7 picture font for the few capitals of the power-state labels.
struct Glyph {
    char c;
    std::array<std::uint8_t, 7> rows;
};
constexpr Glyph Font[] = {
    { 'A', { 0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11 } },
    { 'B', { 0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E } },
    { 'D', { 0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E } },
    { 'E', { 0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F } },
    { 'F', { 0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10 } },
    { 'N', { 0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11 } },
    { 'O', { 0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E } },
    { 'P', { 0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10 } },
    { 'S', { 0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E } },
    { 'T', { 0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04 } },
    { 'U', { 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E } },
    { 'Y', { 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04 } },
    { '-', { 0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00 } },
    { ' ', { 0, 0, 0, 0, 0, 0, 0 } },
};

int vk_from_sdl(SDL_Keycode k)
{
    if (k >= SDLK_a && k <= SDLK_z)
        return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9)
        return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return 0x70 + (k - SDLK_F1);
    switch (k) {
    case SDLK_BACKSPACE:
        return 0x08;
    case SDLK_TAB:
        return 0x09;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 0x0D;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return 0x10;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return 0x11;
    case SDLK_LALT:
    case SDLK_RALT:
        return 0x12;
    case SDLK_ESCAPE:
        return 0x1B;
    case SDLK_SPACE:
        return 0x20;
    case SDLK_PAGEUP:
        return 0x21;
    case SDLK_PAGEDOWN:
        return 0x22;
    case SDLK_END:
        return 0x23;
    case SDLK_HOME:
        return 0x24;
    case SDLK_LEFT:
        return 0x25;
    case SDLK_UP:
        return 0x26;
    case SDLK_RIGHT:
        return 0x27;
    case SDLK_DOWN:
        return 0x28;
    case SDLK_DELETE:
        return 0x2E;
    default:
        return 0;
    }
}

class SdlWindow final : public ScreenSink {
public:
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer)
        : m_window(window)
        , m_renderer(renderer)
    {
    }
    ~SdlWindow() override
    {
        if (m_texture)
            SDL_DestroyTexture(m_texture);
        SDL_DestroyRenderer(m_renderer);
        SDL_DestroyWindow(m_window);
        SDL_Quit();
    }

    void present(win16::host::Surface const& screen, int x, int y, int width, int height) override
    {
        if (width <= 0 || height <= 0)
            return;
        if (!m_texture || width != m_tex_w || height != m_tex_h) {
            if (m_texture)
                SDL_DestroyTexture(m_texture);
            m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
            m_tex_w = width;
            m_tex_h = height;
            SDL_RenderSetLogicalSize(m_renderer, width, height);
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(m_texture, nullptr, &pixels, &pitch) == 0) {
            for (int row = 0; row < height; ++row) {
                auto* dst = static_cast<std::uint32_t*>(pixels) + static_cast<size_t>(row) * static_cast<size_t>(pitch / 4);
                int sy = y + row;
                for (int col = 0; col < width; ++col)
                    dst[col] = screen.pixel(x + col, sy);
            }
            SDL_UnlockTexture(m_texture);
        }
        draw();
    }

    void set_power(MonitorPower power) override
    {
        m_power = power;
        draw();
    }

    void set_title(std::string const& title) override { SDL_SetWindowTitle(m_window, title.c_str()); }

    bool pump(InputSink& input, int wait_ms) override
    {
        SDL_Event e;
        bool got = wait_ms > 0 ? SDL_WaitEventTimeout(&e, wait_ms) : SDL_PollEvent(&e);
        while (got) {
            if (!handle(e, input))
                return false;
            got = SDL_PollEvent(&e);
        }
        return true;
    }

    bool interactive() const override { return true; }

private:
    bool handle(SDL_Event const& e, InputSink& input)
    {
        switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_MOUSEMOTION:
            input.mouse_move(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = e.button.button == SDL_BUTTON_LEFT ? 0 : (e.button.button == SDL_BUTTON_RIGHT ? 1 : 2);
            input.mouse_button(button, e.type == SDL_MOUSEBUTTONDOWN, e.button.x, e.button.y);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.keysym.sym == SDLK_F12 && e.type == SDL_KEYDOWN && (e.key.keysym.mod & KMOD_CTRL)) {
                input.screenshot_requested();
                break;
            }
            int vk = vk_from_sdl(e.key.keysym.sym);
            if (vk)
                input.key(vk, e.type == SDL_KEYDOWN, 0);
            break;
        }
        case SDL_TEXTINPUT:
            input.text(e.text.text);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                draw();
            break;
        default:
            break;
        }
        return true;
    }

    void draw()
    {
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        if (m_power == MonitorPower::On) {
            if (m_texture)
                SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
        } else {
            char const* label = m_power == MonitorPower::Standby ? "STAND-BY"
                : m_power == MonitorPower::Suspend              ? "SUSPEND"
                                                                : "POWER OFF";
            draw_label(label);
        }
        SDL_RenderPresent(m_renderer);
    }

    // A small amber label near the bottom right, like a monitor's on-screen note.
    void draw_label(char const* text)
    {
        int scale = m_tex_h >= 600 ? 3 : 2;
        int n = static_cast<int>(std::strlen(text));
        int x0 = m_tex_w - (n * 6 + 2) * scale;
        int y0 = m_tex_h - 12 * scale;
        SDL_SetRenderDrawColor(m_renderer, 200, 140, 0, 255);
        for (int i = 0; i < n; ++i) {
            Glyph const* g = nullptr;
            for (auto const& f : Font)
                if (f.c == text[i])
                    g = &f;
            if (!g)
                continue;
            for (int r = 0; r < 7; ++r)
                for (int c = 0; c < 5; ++c)
                    if (g->rows[r] & (0x10 >> c)) {
                        SDL_Rect px { x0 + (i * 6 + c) * scale, y0 + r * scale, scale, scale };
                        SDL_RenderFillRect(m_renderer, &px);
                    }
        }
    }

    SDL_Window* m_window;
    SDL_Renderer* m_renderer;
    SDL_Texture* m_texture = nullptr;
    int m_tex_w = 0;
    int m_tex_h = 0;
    MonitorPower m_power = MonitorPower::On;
};

}

std::unique_ptr<ScreenSink> open_sdl_window(int width, int height, std::string& error)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display for a window (") + SDL_GetError()
            + "); run headless instead: --headless --script FILE";
        return nullptr;
    }
    SDL_DisplayMode dm;
    int w = width, h = height;
    // Fit the picture on the host screen, keeping its shape.
    if (SDL_GetDesktopDisplayMode(0, &dm) == 0 && dm.w > 0 && dm.h > 0) {
        while (w > dm.w * 9 / 10 || h > dm.h * 9 / 10) {
            w = w * 4 / 5;
            h = h * 4 / 5;
        }
    }
    SDL_Window* window = SDL_CreateWindow("Q472", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
        SDL_WINDOW_RESIZABLE);
    if (!window) {
        error = std::string("cannot open a window (") + SDL_GetError() + "); run headless: --headless --script FILE";
        SDL_Quit();
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) {
        error = std::string("cannot draw in the window (") + SDL_GetError() + ")";
        SDL_DestroyWindow(window);
        SDL_Quit();
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_StartTextInput();
    return std::make_unique<SdlWindow>(window, renderer);
}

#else

std::unique_ptr<ScreenSink> open_sdl_window(int, int, std::string& error)
{
    error = "this build has no window support (SDL2 missing); run headless: --headless --script FILE";
    return nullptr;
}

#endif

}
