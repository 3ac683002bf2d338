// The mode table of the adapter's BIOS and the frame geometry of each resolution.
#include "pc/video_mode.h"

namespace pc {

namespace {

constexpr VideoMode BiosModes[] = {
    { 0x0012, 640, 480, 4 },
    { 0x0101, 640, 480, 8 },
    { 0x0102, 800, 600, 4 },
    { 0x0103, 800, 600, 8 },
    { 0x0104, 1024, 768, 4 },
    { 0x0105, 1024, 768, 8 },
    { 0x0106, 1280, 1024, 4 },
    { 0x0107, 1280, 1024, 8 },
    { 0x0110, 640, 480, 15 },
    { 0x0111, 640, 480, 16 },
    { 0x0112, 640, 480, 24 },
    { 0x0113, 800, 600, 15 },
    { 0x0114, 800, 600, 16 },
    { 0x0115, 800, 600, 24 },
    { 0x0116, 1024, 768, 15 },
    { 0x0117, 1024, 768, 16 },
    { 0x0118, 1024, 768, 24 },
    { 0x0119, 1280, 1024, 15 },
    { 0x011A, 1280, 1024, 16 },
    { 0x011B, 1280, 1024, 24 },
    // VESA gives these two no number; the adapter's BIOS answers to its own.
    { 0x1152, 1152, 864, 8 },
    { 0x1600, 1600, 1200, 8 },
};

// Total lines and sync width of the timings the adapter uses at each height; the
// sync is what 0x3DA reports as vertical retrace.
struct Geometry {
    std::uint16_t height;
    FieldGeometry frame;
};
constexpr Geometry Geometries[] = {
    { 480, { 525, 2 } },
    { 600, { 628, 4 } },
    { 768, { 806, 6 } },
    { 864, { 900, 3 } },
    { 1024, { 1066, 3 } },
    { 1200, { 1250, 3 } },
};

}

VideoMode const* find_vesa_mode(std::uint16_t number)
{
    for (auto const& m : BiosModes)
        if (m.vesa == number)
            return &m;
    return nullptr;
}

VideoMode const* find_mode(int width, int height, int bits)
{
    for (auto const& m : BiosModes)
        if (m.width == width && m.height == height && m.bits == bits)
            return &m;
    return nullptr;
}

std::uint32_t mode_bytes(VideoMode const& mode)
{
    return static_cast<std::uint32_t>(frame_bytes(mode.width, mode.height, mode.bits));
}

std::uint64_t frame_bytes(int width, int height, int bits)
{
    std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
    switch (bits) {
    case 4:
        return pixels / 2;
    case 8:
        return pixels;
    case 15:
    case 16:
        return pixels * 2;
    case 24:
        return pixels * 3;
    default:
        return pixels * 4;
    }
}

FieldGeometry field_geometry(VideoMode const& mode, bool interlaced)
{
    FieldGeometry g { std::uint32_t(mode.height) + mode.height / 10, 3 };
    for (auto const& row : Geometries)
        if (row.height == mode.height)
            g = row.frame;
    // An interlaced field scans every other line of the frame.
    if (interlaced)
        g.total_lines /= 2;
    return g;
}

}
