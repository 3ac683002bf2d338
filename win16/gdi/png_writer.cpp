// libpng reading and writing. libpng reports errors by longjmp, so no C++ object with a
// destructor may live in a frame between setjmp and the libpng calls.
#include "win16/gdi/png_writer.h"

#include "win16/gdi/png_file.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace win16::gdi {

namespace {

    // libpng hands the encoded file over piece by piece; it is written out whole afterwards.
    void append(png_structp png, png_bytep data, png_size_t length)
    {
        // The io pointer is the vector that encode gave to png_set_write_fn.
        auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
        out->insert(out->end(), data, data + length);
    }

    // Must exist although it does nothing: given a null flush function, libpng would use its stdio
    // one and treat the vector as a FILE.
    void no_flush(png_structp) { }

    // `out` and `rows` belong to the caller, so a longjmp back into this frame skips no destructor
    // of theirs. On failure `out` may hold part of a file.
    bool encode(std::vector<std::uint8_t>& out, int width, int height, std::vector<png_bytep> const& rows)
    {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (!png)
            return false;
        png_infop info = png_create_info_struct(png);
        // An error in any libpng call below returns here with a non-zero value. png and info are
        // not assigned after setjmp, so both are still valid to destroy; a null info is accepted
        // as well.
        if (!info || setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            return false;
        }
        png_set_write_fn(png, &out, append, no_flush);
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
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    if (!png_file::rgb_rows(surface, area, width, height, rgb, error))
        return false;
    // The row pointers point into rgb, which must not be resized until encode returns. With a
    // width of 10, row 2 starts at byte 60.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
    std::vector<std::uint8_t> file;
    if (!encode(file, width, height, rows)) {
        error = "cannot write " + path;
        return false;
    }
    return png_file::write_whole(path, file, error);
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
        // These four conversions bring any colour type to 8-bit RGB: palettes and low-depth grey
        // are expanded, 16-bit samples cut to 8, alpha dropped and grey tripled.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_strip_alpha(png);
        png_set_gray_to_rgb(png);
        // Applies the conversions to info; without it png_get_rowbytes would still describe the
        // rows as stored in the file.
        png_read_update_info(png, info);
        width = static_cast<int>(png_get_image_width(png, info));
        height = static_cast<int>(png_get_image_height(png, info));
        // The size limit bounds the allocation below, and the row length check proves that
        // png_read_row will write exactly the 3 bytes per pixel that the buffer has room for.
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
    // Closed before the result is looked at, so that both outcomes release the file. read_rows
    // leaves it open even when libpng fails.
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
            // PNG stores red first, so the bytes FF 80 00 become 0xFF8000, the layout rgb_rows
            // unpacks when writing.
            surface.set_pixel(x, y,
                (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[2]);
        }
    }
    return surface;
}

}
