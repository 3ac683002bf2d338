// PNG files: what is written reads back pixel for pixel; failures leave nothing behind.
#include "win16/gdi/png_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace win16::gdi;

// Writes small surfaces as PNG files in the temporary directory of the test run and reads them
// back, whole and cut to an area, then tries writes and reads that must fail. Success comes back
// as the return value and the reason for a failure in a string the caller passes in.
TEST(PngFile, WrittenSurfaceReadsBackExactly)
{
    Surface s(64, 48);
    // The pattern keeps each channel within its byte, with x * 4 at most 252 and y * 5 at most
    // 235. The channels follow different formulas, so swapped channels or shifted rows would not
    // go unnoticed.
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x)
            s.set_pixel(x, y, static_cast<std::uint32_t>((x * 4) << 16 | (y * 5) << 8 | ((x ^ y) & 0xFF)));
    }
    auto path = (std::filesystem::path(::testing::TempDir()) / "gdi_png_round_trip.png").string();
    std::string error;
    ASSERT_TRUE(write_png(s, path, error)) << error;
    auto back = read_png(path, error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->width(), 64);
    ASSERT_EQ(back->height(), 48);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(back->pixel(x, y), s.pixel(x, y)) << x << "," << y;
    }
    // The bottom of 100 lies past the surface and is cut to 48, so the file is 30 - 10 = 20 wide
    // and 48 - 20 = 28 high, and its first pixel is the surface's (10, 20).
    RECT area { 10, 20, 30, 100 };
    ASSERT_TRUE(write_png(s, path, error, &area)) << error;
    back = read_png(path, error);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 20);
    EXPECT_EQ(back->height(), 28);
    EXPECT_EQ(back->pixel(0, 0), s.pixel(10, 20));
    std::filesystem::remove(path);
}

TEST(PngFile, FailuresSayWhyAndLeaveNoFile)
{
    Surface s(4, 4);
    std::string error;
    auto dir = std::filesystem::path(::testing::TempDir()) / "gdi_png_missing_dir";
    // A directory left over from an earlier run would let the write succeed.
    std::filesystem::remove_all(dir);
    EXPECT_FALSE(write_png(s, (dir / "x.png").string(), error));
    EXPECT_NE(error.find("x.png"), std::string::npos);
    // Left equals right, so the area has no width and there is nothing to write.
    RECT empty { 2, 2, 2, 4 };
    auto path = (std::filesystem::path(::testing::TempDir()) / "gdi_png_empty.png").string();
    EXPECT_FALSE(write_png(s, path, error, &empty));
    EXPECT_FALSE(std::filesystem::exists(path));
    auto junk = (std::filesystem::path(::testing::TempDir()) / "gdi_png_junk.png").string();
    FILE* f = std::fopen(junk.c_str(), "wb");
    std::fputs("not a png", f);
    std::fclose(f);
    EXPECT_FALSE(read_png(junk, error));
    EXPECT_NE(error.find("not a readable PNG"), std::string::npos);
    std::filesystem::remove(junk);
}
