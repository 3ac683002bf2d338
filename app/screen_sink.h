// Where a session's picture goes: a window on the host, or nowhere (headless). The window
// lives in a shared object loaded only for a window session, so this interface is all the
// two sides share: plain pixels one way, hardware-level input the other.
#pragma once

#include <cstdint>
#include <string>

namespace app {

// What the host keys of the window ask for, beside the PC's own input.
enum class HostCommand {
    // The media menu over the picture: floppies for A: and B:, Eject, Screenshot.
    Menu,
    Screenshot,
};

// Input as a PC's keyboard and mouse produce it, in picture coordinates.
class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void mouse_move(int x, int y) = 0;
    // button: 0 left, 1 right, 2 middle.
    virtual void mouse_button(int button, bool down, int x, int y) = 0;
    // A key of the 101-key keyboard by its scan code in set 1, 0x100 added for the E0 prefix.
    virtual void key(unsigned scan, bool down) = 0;
    // Characters typed on the host in UTF-8, as its own keyboard layout gives them.
    virtual void text(std::string const& utf8) = 0;
    virtual void host_command(HostCommand command) = 0;
    // The window lost the keyboard: every key still down goes up.
    virtual void release_keys() = 0;
};

class ScreenSink {
public:
    virtual ~ScreenSink() = default;
    // Shows a picture of width x height XRGB pixels (0x00RRGGBB, rows without gaps), scaled
    // into the window.
    virtual void present(std::uint32_t const* pixels, int width, int height) = 0;
    // A session started or restarted in a mode of this size: the window takes it times the
    // largest integer scale that fits the host's display, unless the user has resized it.
    virtual void fit_mode(int width, int height) = 0;
    virtual void set_title(std::string const& title) = 0;
    // Waits up to timeout_ms (-1: until something arrives) for host input and hands all of
    // it to `input`; false when the user closed the window.
    virtual bool wait(InputSink& input, int timeout_ms) = 0;
};

// The entry point the window's shared object exports, opened with dlopen: a window of
// width x height, or null with the reason in `error`.
using OpenWindowFn = ScreenSink* (*)(int width, int height, std::string* error);
inline constexpr char const* OpenWindowSymbol = "q472_open_window";

}
