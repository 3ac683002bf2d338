// The session's display configuration and the colour reduction each depth implies.
// Solid colours are matched, never dithered, so the same drawing gives the same pixels.
#include "win16/gdi/display.h"
#include <win16/gdi.h>

#include <cstddef>
#include <initializer_list>

namespace win16::gdi {

namespace {

    // Holds the one display configuration and turns colours and raster operations into pixels that
    // its depth can show. A COLORREF goes through device_colour to device_pixel, which matches it
    // against a colour table, quantises its channels or passes it on, depending on the depth.
    // Raster operations all end in apply_rop3, with binary ones first translated to a ternary
    // code. Everything reads the configuration at the time of the call, so pixels drawn before
    // set_display_config changes the depth are not converted.
    DisplayConfig g_config;

    // The order matters: apply_rop3 combines positions in this table, not colours. Inverting entry
    // 8, dark grey, gives 7, light grey.
    constexpr std::uint32_t VgaColours[16] = {
        0x000000,
        0x800000,
        0x008000,
        0x808000,
        0x000080,
        0x800080,
        0x008080,
        0xC0C0C0,
        0x808080,
        0xFF0000,
        0x00FF00,
        0xFFFF00,
        0x0000FF,
        0xFF00FF,
        0x00FFFF,
        0xFFFFFF,
    };

    // The static entries of the 256-colour system palette: the first ten and the last ten.
    constexpr std::uint32_t StaticColours[20] = {
        0x000000,
        0x800000,
        0x008000,
        0x808000,
        0x000080,
        0x800080,
        0x008080,
        0xC0C0C0,
        0xC0DCC0,
        0xA6CAF0,
        0xFFFBF0,
        0xA0A0A4,
        0x808080,
        0xFF0000,
        0x00FF00,
        0xFFFF00,
        0x0000FF,
        0xFF00FF,
        0x00FFFF,
        0xFFFFFF,
    };

    template <std::size_t N> std::uint32_t nearest_uncached(std::uint32_t const (&table)[N], std::uint32_t rgb)
    {
        int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        std::uint32_t best = table[0];
        int best_distance = 1 << 30;
        for (auto c : table) {
            int dr = r - static_cast<int>((c >> 16) & 0xFF);
            int dg = g - static_cast<int>((c >> 8) & 0xFF);
            int db = b - static_cast<int>(c & 0xFF);
            int d = dr * dr + dg * dg + db * db;
            // The strict comparison lets the earlier table entry win a tie, so the order of a
            // table also settles equal distances.
            if (d < best_distance) {
                best_distance = d;
                best = c;
            }
        }
        return best;
    }

    // Every brush, pen and text colour of a repaint on a palette display is matched here; a
    // session uses a handful of colours, so the last answers are kept, each by its table.
    template <std::size_t N> std::uint32_t nearest(std::uint32_t const (&table)[N], std::uint32_t rgb)
    {
        struct Entry {
            // Null marks an unused slot. Without it, a lookup of black would match the zeroed
            // entry before anything had been computed.
            std::uint32_t const* table = nullptr;
            std::uint32_t rgb = 0;
            std::uint32_t best = 0;
        };
        static Entry cache[16];
        // The slot is the XOR of the low four bits of the three channels: 0x123456 gives 6 ^ 4 ^ 2
        // = 0. Colours that share a slot simply replace each other.
        auto& e = cache[(rgb ^ (rgb >> 8) ^ (rgb >> 16)) & 15];
        if (e.table != table || e.rgb != rgb)
            e = { table, rgb, nearest_uncached(table, rgb) };
        return e.best;
    }

    // Widening a reduced channel repeats its top bits, as a RAMDAC lookup of the value would.
    std::uint32_t quantise(std::uint32_t channel, int bits)
    {
        // With 5 bits, 135 becomes 16 and widens to 128 | 4 = 132, while 255 stays 255. The second
        // shift needs at least 4 bits, or its count would be negative.
        std::uint32_t v = channel >> (8 - bits);
        return ((v << (8 - bits)) | (v >> (2 * bits - 8))) & 0xFF;
    }

    int nearest_allowed(int value, std::initializer_list<int> allowed)
    {
        int best = *allowed.begin();
        for (int a : allowed) {
            // A tie keeps the earlier value, so 20 bits becomes 16 rather than 24. The list must
            // not be empty.
            if ((value > a ? value - a : a - value) < (value > best ? value - best : best - value))
                best = a;
        }
        return best;
    }

}

void set_display_config(DisplayConfig const& config)
{
    g_config = config;
    // Width and height fall back separately, and to the default size rather than to the nearest
    // limit.
    if (g_config.width < 1 || g_config.width > 4096)
        g_config.width = 640;
    if (g_config.height < 1 || g_config.height > 4096)
        g_config.height = 480;
    g_config.bits_per_pixel = nearest_allowed(config.bits_per_pixel, { 4, 8, 15, 16, 24, 32 });
    // 108 is halfway between the two supported values.
    g_config.dpi = config.dpi >= 108 ? 120 : 96;
}

DisplayConfig const& display_config() { return g_config; }

std::uint32_t device_pixel(std::uint32_t rgb)
{
    // Drops the top byte so that table lookups compare colour alone. Reducing an already reduced
    // pixel returns it unchanged.
    rgb &= 0xFFFFFF;
    switch (g_config.bits_per_pixel) {
    case 4:
        return nearest(VgaColours, rgb);
    case 8:
        return nearest(StaticColours, rgb);
    case 15:
        return (quantise((rgb >> 16) & 0xFF, 5) << 16) | (quantise((rgb >> 8) & 0xFF, 5) << 8)
            | quantise(rgb & 0xFF, 5);
    case 16:
        return (quantise((rgb >> 16) & 0xFF, 5) << 16) | (quantise((rgb >> 8) & 0xFF, 6) << 8)
            | quantise(rgb & 0xFF, 5);
    default:
        return rgb;
    }
}

namespace {

    std::uint32_t rop_bits(std::uint32_t d, std::uint32_t s, std::uint32_t p, int code)
    {
        std::uint32_t r = 0;
        for (int i = 0; i < 8; ++i) {
            if (!(code & (1 << i)))
                continue;
            // Each set bit of the code selects one combination of pattern, source and destination
            // bits, worked out for all 32 bit positions at once. Code 0xCC has bits 2, 3, 6 and 7,
            // which together give the source. The complements can set high bits, so callers mask
            // the result.
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        }
        return r;
    }

    template <std::size_t N> int index_of(std::uint32_t const (&table)[N], std::uint32_t rgb)
    {
        for (std::size_t i = 0; i < N; ++i) {
            if (table[i] == rgb)
                return static_cast<int>(i);
        }
        // A pixel outside the table is reduced first. The result is a table entry, so the second
        // call finds it and the recursion ends.
        auto n = nearest(table, rgb);
        return index_of(table, n);
    }

    // The 20 static colours sit at hardware indexes 0-9 and 246-255.
    int static_hardware_index(std::uint32_t rgb)
    {
        int i = index_of(StaticColours, rgb);
        // Entry 10 maps to 246 and entry 19 to 255.
        return i < 10 ? i : 236 + i;
    }

}

std::uint32_t apply_rop3(std::uint32_t d, std::uint32_t s, std::uint32_t p, int code)
{
    code &= 0xFF;
    switch (g_config.bits_per_pixel) {
    case 4: {
        auto r = rop_bits(static_cast<std::uint32_t>(index_of(VgaColours, d)),
            static_cast<std::uint32_t>(index_of(VgaColours, s)),
            static_cast<std::uint32_t>(index_of(VgaColours, p)), code);
        return VgaColours[r & 15];
    }
    case 8: {
        auto r = rop_bits(static_cast<std::uint32_t>(static_hardware_index(d)),
                     static_cast<std::uint32_t>(static_hardware_index(s)),
                     static_cast<std::uint32_t>(static_hardware_index(p)), code)
            & 0xFF;
        if (r < 10)
            return StaticColours[r];
        if (r >= 246)
            return StaticColours[r - 236];
        // An index from 10 to 245 has no static colour, so the operation is repeated on the colour
        // values and matched. XOR of entries 7 and 8 gives index 15; the colours give 0x001C00,
        // which becomes black.
        return nearest(StaticColours, rop_bits(d, s, p, code) & 0xFFFFFF);
    }
    default:
        return device_pixel(rop_bits(d, s, p, code) & 0xFFFFFF);
    }
}

std::uint32_t apply_rop2(std::uint32_t d, std::uint32_t pen, int mode)
{
    if (mode < R2_BLACK || mode > R2_WHITE)
        mode = R2_COPYPEN;
    // The mode less one is a four-bit truth table, indexed by twice the pen bit plus the
    // destination bit.
    int f = mode - 1;
    // Spread the pen/destination truth table over the pattern/destination bits of a ROP3.
    int code = 0;
    // Both source values get the same answer, which is why 0 can be passed as the source below.
    // R2_XORPEN is 7, so f is 6 and the code becomes 0x5A; R2_COPYPEN gives 0xF0.
    for (int i = 0; i < 8; ++i) {
        int pbit = (i >> 2) & 1, dbit = i & 1;
        if (f & (1 << ((pbit << 1) | dbit)))
            code |= 1 << i;
    }
    return apply_rop3(d, 0, pen, code);
}

std::uint32_t device_colour(COLORREF colour)
{
    // A high byte of 1 marks a PALETTEINDEX value. Indexes of 20 and above fall back to entry 0,
    // black, and the chosen entry is still reduced to the display's depth.
    if ((colour >> 24) == 0x01) {
        auto index = colour & 0xFFFF;
        return device_pixel(StaticColours[index < 20 ? index : 0]);
    }
    return device_pixel(to_rgb(colour & 0xFFFFFF));
}

}
