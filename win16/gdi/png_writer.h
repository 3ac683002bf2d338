// PNG files of the framebuffer (screenshots, golden images for tests), through libpng.
#pragma once

#include "win16/gdi/surface.h"

#include <optional>
#include <string>

namespace win16::gdi {

// Writes the whole surface, or the part inside `area`, as an 8-bit RGB PNG. The file is
// written under a temporary name and renamed, so a failed write leaves no partial PNG.
// On failure returns false and says why in `error`.
bool write_png(
    Surface const& surface, std::string const& path, std::string& error, RECT const* area = nullptr);

// Reads an RGB or RGBA PNG (alpha dropped); nothing when the file is missing or not a PNG.
std::optional<Surface> read_png(std::string const& path, std::string& error);

}
