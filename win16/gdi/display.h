// The display a session runs on, as GDI reports it to programs: size, colour depth and
// logical dpi. The framebuffer is always 32-bit; colours are reduced to what the depth shows.
#pragma once

#include <win16/types.h>

#include <cstdint>

namespace win16::gdi {

struct DisplayConfig {
    int width = 640;
    int height = 480;
    // 4 (16 colours), 8, 15, 16, 24 or 32.
    int bits_per_pixel = 4;
    // 96 (small fonts) or 120 (large fonts).
    int dpi = 96;
};

// Values outside the allowed sets are replaced by the nearest allowed one (a session that
// reads a broken SYSTEM.INI still gets a working display).
void set_display_config(DisplayConfig const& config);
DisplayConfig const& display_config();

// The 0x00RRGGBB pixel a COLORREF becomes on the current display: the nearest of the 16 VGA
// colours at 4 bits, the nearest of the 20 static system-palette colours at 8 bits, 5-5-5
// or 5-6-5 quantised at 15/16 bits, exact at 24 and 32 bits. PALETTEINDEX picks one of the
// 20 static colours (0-9 the low half, 10-19 the high half).
std::uint32_t device_colour(COLORREF colour);
// The same reduction for a pixel already in 0x00RRGGBB form (bitmaps, icons).
std::uint32_t device_pixel(std::uint32_t rgb);

// A ternary raster operation (the high byte of a ROP code: pattern 0xF0, source 0xCC,
// destination 0xAA) on device pixels. At 4 and 8 bits it works on palette indexes, as the
// hardware does, so that inverting dark grey gives light grey.
std::uint32_t apply_rop3(std::uint32_t destination, std::uint32_t source, std::uint32_t pattern, int code);
// The same for a binary raster operation (R2_BLACK 1 to R2_WHITE 16) of pen and destination.
std::uint32_t apply_rop2(std::uint32_t destination, std::uint32_t pen, int mode);

constexpr COLORREF to_colorref(std::uint32_t rgb)
{
    return RGB(static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb));
}
constexpr std::uint32_t to_rgb(COLORREF c)
{
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8)
        | GetBValue(c);
}

}
