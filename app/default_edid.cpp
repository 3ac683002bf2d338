// Builds the default monitor's EDID 1.3 base block field by field.
#include "app/default_edid.h"

#include <cmath>
#include <cstring>

namespace app {

namespace {

// Three letters A-Z packed five bits each, big-endian, as the manufacturer id is stored.
void put_manufacturer(std::uint8_t* p, char const id[3])
{
    unsigned v = (unsigned(id[0] - 'A' + 1) << 10) | (unsigned(id[1] - 'A' + 1) << 5) | unsigned(id[2] - 'A' + 1);
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v & 0xFF);
}

unsigned chroma(double v) { return static_cast<unsigned>(std::lround(v * 1024.0)) & 0x3FF; }

struct Chromaticity {
    double rx, ry, gx, gy, bx, by, wx, wy;
};

void put_chromaticity(std::uint8_t* p, Chromaticity const& c)
{
    unsigned const v[8] = { chroma(c.rx), chroma(c.ry), chroma(c.gx), chroma(c.gy), chroma(c.bx), chroma(c.by),
        chroma(c.wx), chroma(c.wy) };
    p[0] = static_cast<std::uint8_t>(((v[0] & 3) << 6) | ((v[1] & 3) << 4) | ((v[2] & 3) << 2) | (v[3] & 3));
    p[1] = static_cast<std::uint8_t>(((v[4] & 3) << 6) | ((v[5] & 3) << 4) | ((v[6] & 3) << 2) | (v[7] & 3));
    for (int i = 0; i < 8; ++i)
        p[2 + i] = static_cast<std::uint8_t>(v[i] >> 2);
}

// A standard timing: horizontal pixels, aspect code (1 = 4:3, 2 = 5:4) and refresh in Hz.
void put_standard_timing(std::uint8_t* p, unsigned width, unsigned aspect, unsigned hz)
{
    p[0] = static_cast<std::uint8_t>(width / 8 - 31);
    p[1] = static_cast<std::uint8_t>((aspect << 6) | (hz - 60));
}

struct DetailedTiming {
    unsigned clock_khz;
    unsigned h_active, h_blank, h_front, h_sync;
    unsigned v_active, v_blank, v_front, v_sync;
    unsigned width_mm, height_mm;
    std::uint8_t flags;
};

void put_detailed_timing(std::uint8_t* p, DetailedTiming const& t)
{
    unsigned const clock = t.clock_khz / 10;
    p[0] = static_cast<std::uint8_t>(clock & 0xFF);
    p[1] = static_cast<std::uint8_t>(clock >> 8);
    p[2] = static_cast<std::uint8_t>(t.h_active & 0xFF);
    p[3] = static_cast<std::uint8_t>(t.h_blank & 0xFF);
    p[4] = static_cast<std::uint8_t>(((t.h_active >> 8) << 4) | (t.h_blank >> 8));
    p[5] = static_cast<std::uint8_t>(t.v_active & 0xFF);
    p[6] = static_cast<std::uint8_t>(t.v_blank & 0xFF);
    p[7] = static_cast<std::uint8_t>(((t.v_active >> 8) << 4) | (t.v_blank >> 8));
    p[8] = static_cast<std::uint8_t>(t.h_front & 0xFF);
    p[9] = static_cast<std::uint8_t>(t.h_sync & 0xFF);
    p[10] = static_cast<std::uint8_t>(((t.v_front & 0xF) << 4) | (t.v_sync & 0xF));
    p[11] = static_cast<std::uint8_t>(((t.h_front >> 8) << 6) | ((t.h_sync >> 8) << 4) | ((t.v_front >> 4) << 2)
        | (t.v_sync >> 4));
    p[12] = static_cast<std::uint8_t>(t.width_mm & 0xFF);
    p[13] = static_cast<std::uint8_t>(t.height_mm & 0xFF);
    p[14] = static_cast<std::uint8_t>(((t.width_mm >> 8) << 4) | (t.height_mm >> 8));
    p[15] = 0;
    p[16] = 0;
    p[17] = t.flags;
}

// A text descriptor (name 0xFC, serial 0xFF): up to 13 characters, a line feed after a
// shorter text and spaces after that.
void put_text_descriptor(std::uint8_t* p, std::uint8_t tag, char const* text)
{
    std::memset(p, 0, 18);
    p[3] = tag;
    std::size_t n = std::strlen(text);
    if (n > 13)
        n = 13;
    std::memcpy(p + 5, text, n);
    if (n < 13) {
        p[5 + n] = 0x0A;
        for (std::size_t i = n + 1; i < 13; ++i)
            p[5 + i] = 0x20;
    }
}

struct RangeLimits {
    unsigned v_min_hz, v_max_hz, h_min_khz, h_max_khz, clock_max_mhz;
};

// Range limits with the default GTF flag, as an EDID 1.3 monitor that supports GTF gives them.
void put_range_limits(std::uint8_t* p, RangeLimits const& r)
{
    std::memset(p, 0, 18);
    p[3] = 0xFD;
    p[5] = static_cast<std::uint8_t>(r.v_min_hz);
    p[6] = static_cast<std::uint8_t>(r.v_max_hz);
    p[7] = static_cast<std::uint8_t>(r.h_min_khz);
    p[8] = static_cast<std::uint8_t>(r.h_max_khz);
    p[9] = static_cast<std::uint8_t>(r.clock_max_mhz / 10);
    p[10] = 0x00;
    p[11] = 0x0A;
    for (int i = 12; i < 18; ++i)
        p[i] = 0x20;
}

}

std::array<std::uint8_t, 128> default_edid()
{
    std::array<std::uint8_t, 128> e {};
    std::uint8_t* p = e.data();

    static constexpr std::uint8_t header[8] = { 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00 };
    std::memcpy(p, header, sizeof header);
    put_manufacturer(p + 0x08, "QXV");
    p[0x0A] = 0x95; // product code 0x1595, little-endian
    p[0x0B] = 0x15;
    p[0x0C] = 0x72; // serial number 0x00000472
    p[0x0D] = 0x04;
    p[0x0E] = 0x00;
    p[0x0F] = 0x00;
    p[0x10] = 37; // week of manufacture
    p[0x11] = 1995 - 1990;
    p[0x12] = 1; // EDID 1.3
    p[0x13] = 3;

    // Analogue input, 0.700/0.300 V levels, separate and composite sync and sync on green.
    p[0x14] = 0x0E;
    p[0x15] = 28; // 28 x 21 cm viewable: a 15-inch tube
    p[0x16] = 21;
    p[0x17] = 220 - 100; // gamma 2.20
    // Stand-by, suspend and active-off; RGB colour; preferred timing first; GTF supported.
    p[0x18] = 0x80 | 0x40 | 0x20 | 0x08 | 0x02 | 0x01;
    put_chromaticity(p + 0x19, { 0.625, 0.340, 0.285, 0.605, 0.150, 0.065, 0.283, 0.298 });

    // Established timings: 640x480 at 60, 72 and 75 Hz, 800x600 at 56 and 60 Hz ...
    p[0x23] = 0x20 | 0x08 | 0x04 | 0x02 | 0x01;
    // ... 800x600 at 72 and 75 Hz, 1024x768 at 60, 70 and 75 Hz.
    p[0x24] = 0x80 | 0x40 | 0x08 | 0x04 | 0x02;
    p[0x25] = 0x00;

    put_standard_timing(p + 0x26, 640, 1, 85);
    put_standard_timing(p + 0x28, 800, 1, 85);
    put_standard_timing(p + 0x2A, 1024, 1, 85);
    put_standard_timing(p + 0x2C, 1152, 1, 75);
    put_standard_timing(p + 0x2E, 1280, 2, 60);
    for (int off = 0x30; off < 0x36; off += 2) {
        p[off] = 0x01;
        p[off + 1] = 0x01;
    }

    // Preferred: 1024x768 at 75 Hz (78.75 MHz, 60.0 kHz), both syncs positive.
    put_detailed_timing(p + 0x36, { 78750, 1024, 288, 16, 96, 768, 32, 1, 3, 280, 210, 0x1E });
    put_range_limits(p + 0x48, { 50, 120, 30, 70, 110 });
    put_text_descriptor(p + 0x5A, 0xFC, "QXV 15SE");
    put_text_descriptor(p + 0x6C, 0xFF, "5370001138");

    p[0x7E] = 0; // no extension blocks
    unsigned sum = 0;
    for (int i = 0; i < 127; ++i)
        sum += p[i];
    p[0x7F] = static_cast<std::uint8_t>((256 - sum % 256) % 256);
    return e;
}

}
