// The board's rate tables. The clock synthesiser cannot reach every rate at every pixel
// depth, so a field value beyond what a depth supports gives the fastest rate it has.
#include "pc/refresh_decode.h"

namespace pc {

namespace {

// Turns a mode and two register values into a vertical rate. refresh_field joins the registers
// into 16 bits and takes the three that belong to the mode's width; decode_refresh uses them to
// pick a column in the row for that width and depth. A mode without a field gets the fixed rate of
// its width, or 60 Hz if none is listed. The tables are constant, and nothing is kept between
// calls.
constexpr RefreshRate Hz(unsigned hz) { return { hz, false }; }
constexpr RefreshRate Interlaced(unsigned hz) { return { hz, true }; }

enum class Depth { Planar4, Packed8, High16, True24 };

// Rounds up to the next class, so 15 bits per pixel counts as High16 and 32 as True24.
Depth depth_of(std::uint8_t bits)
{
    if (bits <= 4)
        return Depth::Planar4;
    if (bits <= 8)
        return Depth::Packed8;
    if (bits <= 16)
        return Depth::High16;
    return Depth::True24;
}

struct FieldLayout {
    std::uint16_t width;
    // Position of the field's lowest bit in CR41 * 256 + CR52.
    unsigned shift;
};
// The fields lie side by side from bit 4 to bit 15. The one for 800 crosses the registers: bit 7
// of CR52 is its lowest bit, and bits 0 and 1 of CR41 are the upper two.
constexpr FieldLayout Fields[] = {
    { 640, 4 },
    { 800, 7 },
    { 1024, 10 },
    { 1280, 13 },
};

struct RateRow {
    std::uint16_t width;
    Depth depth;
    // A field value of 0 to 7 indexes this without a bounds check, so all eight places are needed.
    RefreshRate by_field[8];
};

constexpr RefreshRate I87 = Interlaced(87);
constexpr RateRow Rates[] = {
    { 640, Depth::Planar4, { Hz(60), Hz(60), Hz(60), Hz(60), Hz(60), Hz(60), Hz(60), Hz(60) } },
    { 640, Depth::Packed8, { Hz(60), Hz(72), Hz(75), Hz(85), Hz(85), Hz(85), Hz(85), Hz(85) } },
    { 640, Depth::High16, { Hz(60), Hz(72), Hz(75), Hz(75), Hz(75), Hz(75), Hz(75), Hz(75) } },
    { 640, Depth::True24, { Hz(60), Hz(60), Hz(60), Hz(60), Hz(60), Hz(60), Hz(60), Hz(60) } },
    { 800, Depth::Planar4, { Hz(56), Hz(60), Hz(72), Hz(75), Hz(85), Hz(85), Hz(85), Hz(85) } },
    { 800, Depth::Packed8, { Hz(56), Hz(60), Hz(72), Hz(75), Hz(85), Hz(85), Hz(85), Hz(85) } },
    { 800, Depth::High16, { Hz(60), Hz(60), Hz(72), Hz(75), Hz(75), Hz(75), Hz(75), Hz(75) } },
    { 800, Depth::True24, { Hz(60), Hz(60), Hz(72), Hz(75), Hz(75), Hz(75), Hz(75), Hz(75) } },
    { 1024, Depth::Planar4, { I87, I87, Hz(60), Hz(70), Hz(75), Hz(75), Hz(75), Hz(75) } },
    { 1024, Depth::Packed8, { I87, I87, Hz(60), Hz(70), Hz(75), Hz(75), Hz(75), Hz(75) } },
    { 1024, Depth::High16, { I87, I87, I87, I87, I87, I87, I87, I87 } },
    { 1024, Depth::True24, { I87, I87, I87, I87, I87, I87, I87, I87 } },
    { 1280, Depth::Planar4, { I87, I87, I87, I87, Hz(60), Hz(72), Hz(75), Hz(75) } },
    { 1280, Depth::Packed8, { I87, I87, I87, I87, Hz(60), Hz(60), Hz(60), Hz(60) } },
    { 1280, Depth::High16, { I87, I87, I87, I87, I87, I87, I87, I87 } },
    { 1280, Depth::True24, { I87, I87, I87, I87, I87, I87, I87, I87 } },
};

// Resolutions without a field run at one fixed timing.
struct FixedRate {
    std::uint16_t width;
    RefreshRate rate;
};
constexpr FixedRate FixedRates[] = {
    { 1152, Hz(60) },
    { 1600, Interlaced(98) },
};

}

std::string RefreshRate::text() const { return std::to_string(hz) + (interlaced ? " Hz(I)" : " Hz"); }

int refresh_field(VideoMode const& mode, std::uint8_t cr41, std::uint8_t cr52)
{
    // VGA mode 12h is a standard VGA timing; the extended fields do not apply to it.
    if (mode.vesa < 0x100)
        return -1;
    // With CR41=0x08 and CR52=0x20, v is 0x0820. Width 640 gives 0x82 & 7 = 2, which is 75 Hz at 8
    // bits; width 1024 also gives 2, but there it means 60 Hz.
    unsigned v = unsigned(cr41) << 8 | cr52;
    for (auto const& f : Fields)
        if (f.width == mode.width)
            return int((v >> f.shift) & 7);
    return -1;
}

RefreshRate decode_refresh(VideoMode const& mode, std::uint8_t cr41, std::uint8_t cr52)
{
    int field = refresh_field(mode, cr41, cr52);
    if (field < 0) {
        for (auto const& f : FixedRates)
            if (f.width == mode.width)
                return f.rate;
        return Hz(60);
    }
    Depth depth = depth_of(mode.bits);
    for (auto const& row : Rates)
        if (row.width == mode.width && row.depth == depth)
            return row.by_field[field];
    // Rates has a row for each width in Fields at each depth, so this is reached only if the two
    // tables fall out of step.
    return Hz(60);
}

}
