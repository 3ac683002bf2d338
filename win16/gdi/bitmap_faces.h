// Windows 3.1's raster faces ("System", "Helv", "Tms Rmn") drawn from the X11 bitmap fonts
// Debian ships for 75 and 100 dpi screens. Each face comes in a fixed set of sizes; a
// request is served by the nearest one, so every metric is a whole pixel of a real strike.
// The dialog faces have no bold strikes: bold is the regular strike emboldened by GDI.
#pragma once

#include <functional>
#include <string>

namespace win16::gdi {

enum class BitmapFace {
    System, // the bold proportional face of the system font
    Helv,
    TmsRmn,
};

struct Strike {
    std::string path;
    int pixels_per_em = 0;
    // Drawn one pixel heavier and wider than the strike, as GDI makes a bold raster font.
    bool embolden = false;
};

// The strike of `face` for a request: `pixels_per_em` > 0 asks for a character height,
// `cell_height` > 0 (used when pixels_per_em is 0) for a cell height, measured with
// `cell_of` (path -> cell height, or 0 when the file cannot be read). The system font has
// one size per dpi and takes neither.
Strike choose_strike(BitmapFace face, bool bold, bool italic, int dpi, int pixels_per_em, int cell_height,
    std::function<int(std::string const&)> const& cell_of);

// Where the X11 bitmap fonts live, and the Debian packages that bring them.
constexpr char const* BitmapFontDir = "/usr/share/fonts/X11/";
constexpr char const* BitmapFontPackages = "xfonts-75dpi xfonts-100dpi";

}
