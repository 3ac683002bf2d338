// The page's PNG writer against libpng: what it writes, libpng reads pixel for pixel; what
// it reads back is what it wrote; files it cannot read are refused with the reason.
#include "win16/gdi/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using win16::gdi::Surface;

// The process id keeps two runs at once from writing over each other's files; within one run each
// test picks its own suffix.
std::filesystem::path temp_file(char const* name)
{
    return std::filesystem::temp_directory_path() / (std::string("q472-web-png-") + std::to_string(::getpid()) + name);
}

// Gives each pixel a colour worked out from its position, with red, green and blue stepping at
// different rates, so a swapped channel or a shifted row shows up. At (1, 0) the factor is 7, and
// 7 * 0x010305 is 0x071523. The mask keeps the value to 24 bits once larger factors overflow the
// red byte.
Surface pattern(int w, int h)
{
    Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.set_pixel(x, y, static_cast<std::uint32_t>((x * 7 + y * 13) * 0x010305u) & 0xFFFFFFu);
    return s;
}

// Returns the pixels as 0xRRGGBB, row by row from the top. When either libpng call fails the
// result is empty and w and h keep the caller's values.
std::vector<std::uint32_t> read_with_libpng(std::string const& path, int& w, int& h)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    // The format must be set before the buffer is sized, since PNG_IMAGE_SIZE multiplies by its
    // channel count; libpng then converts whatever the file holds to three bytes a pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return {};
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        out.push_back((std::uint32_t(rgb[i]) << 16) | (std::uint32_t(rgb[i + 1]) << 8) | rgb[i + 2]);
    return out;
}

TEST(PagePng, LibpngReadsWhatThePageWrites)
{
    // 1x1, rows that cross stored-block boundaries, and a whole screen.
    struct Case {
        // At three bytes a pixel, 16000 pixels take 48000 bytes, so the second row runs past 65535
        // bytes, the most a stored deflate block can hold.
        int w, h;
    } const cases[] = { { 1, 1 }, { 16000, 3 }, { 640, 480 } };
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Surface s = pattern(c.w, c.h);
        auto path = temp_file("-a.png").string();
        std::string error;
        ASSERT_TRUE(win16::gdi::write_png(s, path, error)) << error;
        int w = 0, h = 0;
        auto pixels = read_with_libpng(path, w, h);
        // A failed read leaves w at 0 and stops the test here, before the loop indexes an empty
        // vector.
        ASSERT_EQ(w, c.w);
        ASSERT_EQ(h, c.h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)],
                    s.pixel(x, y))
                    << x << "," << y;
        std::string read_error;
        auto back = win16::gdi::read_png(path, read_error);
        ASSERT_TRUE(back) << read_error;
        ASSERT_EQ(back->width(), c.w);
        for (int y = 0; y < h; ++y)
            ASSERT_TRUE(std::equal(back->row(y), back->row(y) + w, s.row(y)));
        std::filesystem::remove(path);
    }
}

TEST(PagePng, AnAreaIsCutOutAndAnEmptyOneIsRefused)
{
    Surface s = pattern(20, 10);
    auto path = temp_file("-b.png").string();
    std::string error;
    // Right and bottom are exclusive: 9 - 5 gives 4 columns and 7 - 2 gives 5 rows, so the last
    // pixel (3, 4) of the cut comes from (8, 6) of the surface.
    RECT area { 5, 2, 9, 7 };
    ASSERT_TRUE(win16::gdi::write_png(s, path, error, &area)) << error;
    auto back = win16::gdi::read_png(path, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width(), 4);
    EXPECT_EQ(back->height(), 5);
    EXPECT_EQ(back->pixel(0, 0), s.pixel(5, 2));
    EXPECT_EQ(back->pixel(3, 4), s.pixel(8, 6));
    // Left equals right, so the area has no width although it is 5 rows high.
    RECT empty { 9, 2, 9, 7 };
    EXPECT_FALSE(win16::gdi::write_png(s, path, error, &empty));
    EXPECT_EQ(error, "the area to write is empty");
    std::filesystem::remove(path);
}

TEST(PagePng, CompressedAndDamagedFilesAreRefusedWithTheReason)
{
    // libpng compresses: the page's reader says so rather than misreading it.
    Surface s = pattern(16, 16);
    auto compressed = temp_file("-c.png").string();
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            auto p = s.pixel(x, y);
            rgb.insert(rgb.end(), { std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p) });
        }
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = 16;
    image.height = 16;
    image.format = PNG_FORMAT_RGB;
    // The zero row stride tells libpng that rows are packed without padding, 48 bytes each, as the
    // loop above laid them out.
    ASSERT_TRUE(png_image_write_to_file(&image, compressed.c_str(), 0, rgb.data(), 0, nullptr));
    std::string error;
    EXPECT_FALSE(win16::gdi::read_png(compressed, error));
    EXPECT_NE(error.find("compressed"), std::string::npos) << error;

    // One flipped byte in the image data breaks its chunk's checksum.
    auto ours = temp_file("-d.png").string();
    ASSERT_TRUE(win16::gdi::write_png(s, ours, error));
    std::vector<char> bytes;
    {
        std::ifstream in(ours, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The signature and IHDR fill 33 bytes and the next chunk's length and type 8 more, so with
    // IDAT next its data starts at 41 and index 60 falls inside it. A CRC-32 catches any single
    // flipped bit.
    bytes[60] ^= 0x40;
    {
        // The inner scope closes the stream, and so flushes it, before read_png opens the same
        // path.
        std::ofstream out(ours, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_FALSE(win16::gdi::read_png(ours, error));
    EXPECT_NE(error.find("checksum"), std::string::npos) << error;
    EXPECT_FALSE(win16::gdi::read_png(temp_file("-missing.png").string(), error));
    std::filesystem::remove(compressed);
    std::filesystem::remove(ours);
}

}
