// libpng reading and writing. libpng reports errors by longjmp, so no C++ object with a
// destructor may live in a frame between setjmp and the libpng calls.
#include "win16/gdi/png_writer.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace win16::gdi {

namespace {

    bool write_rows(FILE* file, int width, int height, std::vector<png_bytep> const& rows)
    {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (!png)
            return false;
        png_infop info = png_create_info_struct(png);
        if (!info || setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            return false;
        }
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
            PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, const_cast<png_bytepp>(rows.data()));
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return true;
    }

}

bool write_png(Surface const& surface, std::string const& path, std::string& error, RECT const* area)
{
    RECT r { 0, 0, surface.width(), surface.height() };
    if (area) {
        r = RECT { std::max(area->left, 0), std::max(area->top, 0), std::min(area->right, surface.width()),
            std::min(area->bottom, surface.height()) };
    }
    if (r.left >= r.right || r.top >= r.bottom) {
        error = "the area to write is empty";
        return false;
    }
    int width = r.right - r.left, height = r.bottom - r.top;
    std::vector<png_byte> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        auto out = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
        rows[static_cast<size_t>(y)] = out;
        for (int x = 0; x < width; ++x) {
            auto p = surface.pixel(r.left + x, r.top + y);
            out[3 * x] = static_cast<png_byte>(p >> 16);
            out[3 * x + 1] = static_cast<png_byte>(p >> 8);
            out[3 * x + 2] = static_cast<png_byte>(p);
        }
    }
    std::string temporary = path + ".part";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = "cannot create " + path;
        return false;
    }
    bool ok = write_rows(file, width, height, rows);
    ok = (std::fclose(file) == 0) && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

namespace {

    bool read_rows(FILE* file, int& width, int& height, std::vector<png_byte>& pixels)
    {
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (!png)
            return false;
        png_infop info = png_create_info_struct(png);
        if (!info || setjmp(png_jmpbuf(png))) {
            png_destroy_read_struct(&png, &info, nullptr);
            return false;
        }
        png_init_io(png, file);
        png_read_info(png, info);
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_strip_alpha(png);
        png_set_gray_to_rgb(png);
        png_read_update_info(png, info);
        width = static_cast<int>(png_get_image_width(png, info));
        height = static_cast<int>(png_get_image_height(png, info));
        if (width <= 0 || height <= 0 || width > 16384 || height > 16384
            || png_get_rowbytes(png, info) != static_cast<size_t>(width) * 3) {
            png_destroy_read_struct(&png, &info, nullptr);
            return false;
        }
        pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
        for (int y = 0; y < height; ++y)
            png_read_row(
                png, pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }

}

std::optional<Surface> read_png(std::string const& path, std::string& error)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    int width = 0, height = 0;
    std::vector<png_byte> pixels;
    bool ok = read_rows(file, width, height, pixels);
    std::fclose(file);
    if (!ok) {
        error = path + " is not a readable PNG file";
        return std::nullopt;
    }
    Surface surface(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto p = pixels.data()
                + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
            surface.set_pixel(x, y,
                (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[2]);
        }
    }
    return surface;
}

}
