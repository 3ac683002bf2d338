// The session's screen as the host sees it: the framebuffer every window paints into, PNG
// files of it, and the mouse cursor a window on the host draws over it.
#pragma once

#include "win16/gdi/surface.h"

#include <windows.h>

#include <optional>
#include <string>

namespace win16::host {

// A 32-bit XRGB picture (0x00RRGGBB per pixel).
using Surface = gdi::Surface;

// The screen of the open session (the last one's after it closed).
Surface const& screen();

// Writes the whole surface, or the part inside `area`, as an 8-bit RGB PNG, under a
// temporary name first so that a failed write leaves no partial file. On failure returns
// false and says why in `error`.
bool write_png(Surface const& surface, std::string const& path, std::string& error, RECT const* area = nullptr);
// Reads an RGB or RGBA PNG (alpha dropped); nothing when the file is missing or not a PNG.
std::optional<Surface> read_png(std::string const& path, std::string& error);

// Where the mouse cursor is (screen coordinates), and whether the program shows the
// hourglass there.
POINT cursor_position();
bool wait_cursor_shown();

}
