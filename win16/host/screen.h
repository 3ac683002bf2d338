// The session's screen as the host sees it: the framebuffer every window paints into, PNG
// files of it, and the mouse cursor a window on the host draws over it.
#pragma once

#include "win16/gdi/surface.h"

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <cstdint>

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

// Draws UTF-8 text in the system font (Unifont for what it lacks) with its top left at
// (x, y), for the host's own notes over the picture; returns the width drawn. `measure_only`
// draws nothing. Zero when the font files are missing.
int draw_text(Surface& surface, int x, int y, std::string_view utf8, std::uint32_t rgb, bool measure_only = false);
// The height of a line of that text.
int text_height();

// Where the mouse cursor is (screen coordinates), and whether the program shows the
// hourglass there.
POINT cursor_position();
bool wait_cursor_shown();

}
