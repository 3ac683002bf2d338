// The interactive loop: host input to USER's hardware input, the virtual clock paced to the
// host's, and the monitor's picture (viewport, power state, mode in the title) to the sink.
#include "app/front_end.h"

#include "app/command.h"
#include "pc/machine.h"
#include "pc/monitor.h"
#include "win16/host/input.h"
#include "win16/host/screen.h"
#include "win16/host/session.h"

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <span>
#include <windows.h>

namespace app {

namespace {

    class SessionInput final : public InputSink {
    public:
        explicit SessionInput(win16::host::Session& session)
            : m_session(session)
        {
        }
        void mouse_move(int x, int y) override
        {
            POINT p = to_screen(x, y);
            win16::host::mouse_event(p.x, p.y, win16::host::MouseButton::None, false);
            win16::host::wake_interactive();
        }
        void mouse_button(int button, bool down, int x, int y) override
        {
            if (button > 1)
                return;
            POINT p = to_screen(x, y);
            win16::host::mouse_event(
                p.x, p.y, button == 0 ? win16::host::MouseButton::Left : win16::host::MouseButton::Right, down);
            win16::host::wake_interactive();
        }
        void key(int vk, bool down, int ch) override
        {
            if (vk == VK_MENU)
                m_alt = down;
            win16::host::key_event(static_cast<UINT>(vk), down, static_cast<char>(ch), m_alt && vk != VK_MENU);
            win16::host::wake_interactive();
        }
        void screenshot_requested() override { m_screenshot = true; }

        bool take_screenshot_request()
        {
            bool r = m_screenshot;
            m_screenshot = false;
            return r;
        }

    private:
        // The window shows the viewport; the PC's mouse works in screen coordinates.
        POINT to_screen(int x, int y)
        {
            RECT v = m_session.viewport();
            return POINT { v.left + x, v.top + y };
        }

        win16::host::Session& m_session;
        bool m_alt = false;
        bool m_screenshot = false;
    };

    MonitorPower power_of(pc::DpmsState s)
    {
        switch (s) {
        case pc::DpmsState::Standby:
            return MonitorPower::Standby;
        case pc::DpmsState::Suspend:
            return MonitorPower::Suspend;
        case pc::DpmsState::Off:
            return MonitorPower::Off;
        default:
            return MonitorPower::On;
        }
    }

    // The two cursors Windows shows most, as masks: 'X' black, '.' white, anything else
    // leaves the picture. The hot spot of the arrow is its tip, of the hourglass its middle.
    constexpr char const* ArrowShape[] = {
        "X", "XX", "X.X", "X..X", "X...X", "X....X", "X.....X", "X......X", "X.......X", "X........X",
        "X.....XXXXX", "X..X..X", "X.X X..X", "XX  X..X", "X    X..X", "     X..X", "      X..X", "      X..X",
        "       XX" };
    constexpr char const* WaitShape[] = { "XXXXXXXXXXX", "X.........X", " X.......X", " X.......X",
        "  X.X.X.X", "   X.X.X", "    X.X", "     X", "    X.X", "   X...X", "  X..X..X", " X...X...X",
        " X..X.X..X", "X.X.X.X.X.X", "XXXXXXXXXXX" };

    void draw_shape(win16::host::Surface& frame, int x0, int y0, std::span<char const* const> shape)
    {
        for (size_t row = 0; row < shape.size(); ++row)
            for (int col = 0; shape[row][col]; ++col) {
                char c = shape[row][col];
                if (c == 'X' || c == '.')
                    frame.set_pixel(x0 + col, y0 + static_cast<int>(row), c == 'X' ? 0x000000u : 0xFFFFFFu);
            }
    }

    void save_screenshot()
    {
        for (int n = 1; n < 10000; ++n) {
            std::string name = "q472-screenshot-" + std::to_string(n) + ".png";
            std::error_code ec;
            if (std::filesystem::exists(name, ec))
                continue;
            std::string error;
            if (win16::host::write_png(win16::host::screen(), name, error))
                std::printf("screenshot: %s\n", name.c_str());
            else
                std::fprintf(stderr, "q472: screenshot: %s\n", error.c_str());
            std::fflush(stdout);
            return;
        }
    }

}

win16::host::Surface compose_frame(win16::host::Surface const& screen, RECT viewport, POINT cursor, bool wait)
{
    int w = viewport.right - viewport.left;
    int h = viewport.bottom - viewport.top;
    win16::host::Surface frame(std::max(w, 0), std::max(h, 0));
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            frame.set_pixel(x, y, screen.pixel(viewport.left + x, viewport.top + y));
    int cx = cursor.x - viewport.left;
    int cy = cursor.y - viewport.top;
    if (wait)
        draw_shape(frame, cx - 5, cy - 7, WaitShape);
    else
        draw_shape(frame, cx, cy, ArrowShape);
    return frame;
}

std::string front_end_title(win16::host::Session const& session, pc::Machine const& machine)
{
    auto const& d = session.display();
    return "Q472 - " + std::to_string(d.width) + "x" + std::to_string(d.height) + " " + d.colours
        + " colours " + machine.refresh().text();
}

RunEnd run_front_end(win16::host::Session& session, pc::Machine& machine, ScreenSink& sink)
{
    SessionInput input(session);
    std::string title;
    while (session.is_open()) {
        if (!sink.pump(input, 0))
            break;
        if (input.take_screenshot_request())
            save_screenshot();
        win16::host::run_interactive_slice(16);
        if (session.pending() != win16::host::Ending::None && !session.finish_pending())
            break;
        // The rate can change without a new session: a DOS application's end sets the mode again.
        if (std::string now = front_end_title(session, machine); now != title) {
            title = now;
            sink.set_title(title);
        }
        RECT v = session.viewport();
        sink.set_power(power_of(session.power()));
        auto frame = compose_frame(win16::host::screen(), v, win16::host::cursor_position(),
            win16::host::wait_cursor_shown());
        sink.present(frame, 0, 0, frame.width(), frame.height());
    }
    return { ExitOk, {} };
}

}
