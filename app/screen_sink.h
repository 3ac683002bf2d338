// Where a session's picture goes: a window on the host, or nowhere (headless). Both see
// the same framebuffer, so screenshots do not depend on the backend.
#pragma once

#include "win16/host/screen.h"

#include <string>

namespace app {

enum class MonitorPower { On, Standby, Suspend, Off };

// Hardware-level input as a PC's keyboard and mouse produce it.
class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void mouse_move(int x, int y) = 0;
    virtual void mouse_button(int button, bool down, int x, int y) = 0;
    // vk: the Windows virtual-key code; ch: the character the key gives (0 for none).
    virtual void key(int vk, bool down, int ch) = 0;
    // Characters typed on the host, in UTF-8, for a keyboard layout the PC does not have.
    virtual void text(std::string const& utf8) { }
    // The user asked for a screenshot (a key of the host window).
    virtual void screenshot_requested() { }
};

class ScreenSink {
public:
    virtual ~ScreenSink() = default;
    // Shows the visible part of the framebuffer: (x, y, width, height) is the monitor's
    // viewport, which is the whole surface unless a virtual desktop is larger.
    virtual void present(win16::host::Surface const& screen, int x, int y, int width, int height) = 0;
    virtual void set_power(MonitorPower power) = 0;
    virtual void set_title(std::string const& title) = 0;
    // Hands pending host input to the sink; false when the user closed the window.
    virtual bool pump(InputSink& input, int wait_ms) = 0;
    virtual bool interactive() const = 0;
};

class HeadlessSink final : public ScreenSink {
public:
    void present(win16::host::Surface const&, int, int, int, int) override { }
    void set_power(MonitorPower) override { }
    void set_title(std::string const&) override { }
    bool pump(InputSink&, int) override { return true; }
    bool interactive() const override { return false; }
};

}
