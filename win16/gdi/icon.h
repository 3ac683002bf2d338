// Icons as GDI draws them: a colour image with an opacity mask. The resource loader makes
// them from its images; DrawIcon puts them on a DC.
#pragma once

#include <win16/types.h>

#include <cstdint>
#include <span>

namespace win16::gdi {

// One 32-bit image: 0xAARRGGBB pixels, rows top to bottom; alpha 0 is transparent, any
// other alpha opaque (Windows 3.1 icons have a one-bit mask).
struct IconImage {
    int width = 0;
    int height = 0;
    std::span<std::uint32_t const> pixels;
};

// 0 when the image is empty, larger than 256 x 256 or has too few pixels.
HICON create_icon(IconImage const& image);
bool destroy_icon(HICON icon);

}
