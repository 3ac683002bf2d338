// The display as programs see it: device capabilities per depth and dpi, and the colours
// each depth can show.
#include "gdi_test_support.h"

using namespace win16::gdi;
using win16::gdi::testing::SmallScreen;

using DeviceCapsTest = SmallScreen;

// The same DC is queried after each change of configuration, so capabilities must come from the
// current display settings and not from values kept when the DC was opened.
TEST_F(DeviceCapsTest, CapabilitiesFollowTheDisplayConfiguration)
{
    struct Row {
        int depth, dpi;
        int planes, bits, colours, raster_palette, size_palette;
    };
    // Depth 15 still occupies 16 bits per pixel. Above 8 bits NUMCOLORS is -1, the answer for too
    // many colours to count; at 8 bits it is the 20 fixed colours, although the palette has 256
    // entries.
    Row const rows[] = {
        { 4, 96, 4, 1, 16, 0, 0 },
        { 8, 96, 1, 8, 20, RC_PALETTE, 256 },
        { 15, 120, 1, 16, -1, 0, 0 },
        { 16, 120, 1, 16, -1, 0, 0 },
        { 24, 96, 1, 24, -1, 0, 0 },
        { 32, 96, 1, 32, -1, 0, 0 },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(::testing::Message() << "depth " << row.depth);
        set_display_config({ 1024, 768, row.depth, row.dpi });
        EXPECT_EQ(GetDeviceCaps(m_hdc, PLANES), row.planes);
        EXPECT_EQ(GetDeviceCaps(m_hdc, BITSPIXEL), row.bits);
        EXPECT_EQ(GetDeviceCaps(m_hdc, NUMCOLORS), row.colours);
        // The mask isolates the palette bit, since RASTERCAPS carries other flags as well.
        EXPECT_EQ(GetDeviceCaps(m_hdc, RASTERCAPS) & RC_PALETTE, row.raster_palette);
        EXPECT_EQ(GetDeviceCaps(m_hdc, SIZEPALETTE), row.size_palette);
        EXPECT_EQ(GetDeviceCaps(m_hdc, HORZRES), 1024);
        EXPECT_EQ(GetDeviceCaps(m_hdc, VERTRES), 768);
        EXPECT_EQ(GetDeviceCaps(m_hdc, LOGPIXELSX), row.dpi);
        EXPECT_EQ(GetDeviceCaps(m_hdc, LOGPIXELSY), row.dpi);
        EXPECT_NE(GetDeviceCaps(m_hdc, RASTERCAPS) & RC_BITBLT, 0);
    }
}

// Sizes of zero or less become 640 by 480, depth 7 becomes 8 and 100 dpi becomes 96.
TEST_F(DeviceCapsTest, UnsupportedConfigurationValuesBecomeTheNearestSupportedOnes)
{
    set_display_config({ 0, -5, 7, 100 });
    EXPECT_EQ(display_config().width, 640);
    EXPECT_EQ(display_config().height, 480);
    EXPECT_EQ(display_config().bits_per_pixel, 8);
    EXPECT_EQ(display_config().dpi, 96);
}

// At 4 and 8 bits a colour snaps to a fixed one: (200,10,10) is nearer to full red than to dark
// red. The 8-bit set has extra entries, so 0xC0DCC0 survives there but turns light grey at 4 bits.
TEST_F(DeviceCapsTest, ColoursAreReducedToWhatTheDepthShows)
{
    struct Row {
        int depth;
        COLORREF in;
        std::uint32_t out;
    };
    // At 15 and 16 bits the upper bits are kept and repeated in the low ones. Blue 0x56 keeps five
    // bits, 01010, and widens to 0x52. Green 0x34 survives with six bits, but with five it becomes
    // 00110 and widens to 0x31.
    Row const rows[] = {
        { 4, RGB(0, 0, 255), 0x0000FF },
        { 4, RGB(192, 192, 192), 0xC0C0C0 },
        { 4, RGB(200, 10, 10), 0xFF0000 },
        { 4, RGB(100, 100, 100), 0x808080 },
        { 4, RGB(192, 220, 192), 0xC0C0C0 },
        { 8, RGB(192, 220, 192), 0xC0DCC0 },
        { 8, RGB(160, 160, 160), 0xA0A0A4 },
        { 8, PALETTEINDEX(16), 0x0000FF },
        { 16, RGB(0x12, 0x34, 0x56), 0x103452 },
        { 15, RGB(0x12, 0x34, 0x56), 0x103152 },
        { 24, RGB(0x12, 0x34, 0x56), 0x123456 },
        { 32, RGB(0x12, 0x34, 0x56), 0x123456 },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(::testing::Message() << "depth " << row.depth << " colour " << std::hex << row.in);
        set_display_config({ Width, Height, row.depth, 96 });
        // Direct conversion, the value SetPixel returns, the stored pixel and GetNearestColor must
        // all agree.
        EXPECT_EQ(device_colour(row.in), row.out);
        EXPECT_EQ(SetPixel(m_hdc, 3, 3, row.in), to_colorref(row.out));
        EXPECT_EQ(m_surface.pixel(3, 3), row.out);
        EXPECT_EQ(GetNearestColor(m_hdc, row.in), to_colorref(row.out));
    }
}

// Inverting the RGB value 0x808080 gives 0x7F7F7F, as in the 32-bit row. Palette depths complement
// the index instead, which lands on the other grey, 0xC0C0C0.
TEST_F(DeviceCapsTest, InvertingOnPaletteDevicesWorksOnColourIndexes)
{
    struct Row {
        int depth;
        std::uint32_t before, after;
    };
    Row const rows[] = {
        { 4, 0x808080, 0xC0C0C0 },
        { 4, 0x800000, 0x00FFFF },
        { 8, 0x808080, 0xC0C0C0 },
        { 8, 0xC0DCC0, 0xA0A0A4 },
        { 32, 0x808080, 0x7F7F7F },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(::testing::Message() << "depth " << row.depth << " pixel " << std::hex << row.before);
        set_display_config({ Width, Height, row.depth, 96 });
        clear(row.before);
        RECT r { 0, 0, 1, 1 };
        InvertRect(m_hdc, &r);
        EXPECT_EQ(m_surface.pixel(0, 0), row.after);
        // A second inversion must bring back the exact starting colour, so the mapping has to work
        // in both directions.
        InvertRect(m_hdc, &r);
        EXPECT_EQ(m_surface.pixel(0, 0), row.before);
    }
}
