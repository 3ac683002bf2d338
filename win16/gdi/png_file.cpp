/*
 * Turns part of a surface into packed RGB bytes for an encoder and puts the encoder's finished
 * output on disk, each step reporting failure through a false result and a message.
 */
#include "win16/gdi/png_file.h"

#include <algorithm>
#include <cstdio>

namespace win16::gdi::png_file {

bool rgb_rows(Surface const& surface, RECT const* area, int& width, int& height, std::vector<std::uint8_t>& rgb,
    std::string& error)
{
    RECT r { 0, 0, surface.width(), surface.height() };
    if (area) {
        // Sides past the surface are pulled in: left -5 and right 300 on a surface 200 wide give 0
        // and 200. An area wholly outside fails the emptiness test below.
        r = RECT { std::max(area->left, 0), std::max(area->top, 0), std::min(area->right, surface.width()),
            std::min(area->bottom, surface.height()) };
    }
    if (r.left >= r.right || r.top >= r.bottom) {
        error = "the area to write is empty";
        return false;
    }
    width = r.right - r.left;
    height = r.bottom - r.top;
    rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    auto* out = rgb.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto p = surface.pixel(r.left + x, r.top + y);
            *out++ = static_cast<std::uint8_t>(p >> 16);
            *out++ = static_cast<std::uint8_t>(p >> 8);
            *out++ = static_cast<std::uint8_t>(p);
        }
    }
    return true;
}

bool write_whole(std::string const& path, std::vector<std::uint8_t> const& bytes, std::string& error)
{
    std::string temporary = path + ".part";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = "cannot create " + path;
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the expression so that it runs even after a short write. Its result
    // counts because buffered bytes may fail only when flushed.
    ok = (std::fclose(file) == 0) && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}
