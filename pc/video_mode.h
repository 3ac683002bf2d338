// The adapter's display modes: the VESA mode numbers the BIOS sets, their pixel formats, memory
// needs and the frame geometry the CRTC runs them with.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

struct VideoMode {
    std::uint16_t vesa = 0x12;
    std::uint16_t width = 640;
    std::uint16_t height = 480;
    // 4, 8, 15, 16 or 24 (24 is packed, three bytes a pixel).
    std::uint8_t bits = 4;

    bool operator==(VideoMode const&) const = default;
};

// What the adapter shows before anything sets a mode: VGA mode 12h.
inline constexpr VideoMode VgaMode {};

// A mode the BIOS knows by number (flag bits 14 and 15 of a 4F02h request already removed),
// or nullptr.
VideoMode const* find_vesa_mode(std::uint16_t number);
// The BIOS mode of that size and depth, or nullptr.
VideoMode const* find_mode(int width, int height, int bits);
// Display memory the mode's frame buffer takes, in bytes.
std::uint32_t mode_bytes(VideoMode const& mode);
// Display memory a frame of any size takes at that depth (a virtual desktop can be larger
// than every mode).
std::uint64_t frame_bytes(int width, int height, int bits);

// Lines of one field (a frame, or half of an interlaced frame) and how many of them the
// vertical sync takes.
struct FieldGeometry {
    unsigned total_lines;
    unsigned sync_lines;
};
FieldGeometry field_geometry(VideoMode const& mode, bool interlaced);

}
