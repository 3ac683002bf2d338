// The main window's picture: a grey face, a sunken frame close round each child inside a
// raised one, and the bar filling from the left as the delay passes.
#include "dimwell_fixture.h"

namespace {

using dimwelltest::DimwellMachine;

constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t Shadow = 0x808080;
constexpr std::uint32_t Face = 0xC0C0C0;
constexpr std::uint32_t Done = 0x000080;

// A sunken frame is dark at the top and left and white at the bottom and right; a raised one is
// the reverse. The same geometry is checked around both children.
TEST_F(DimwellMachine, FramesAreSunkenInsideRaisedAroundBothChildren)
{
    start();
    struct Px {
        int x, y;
        std::uint32_t colour;
        char const* what;
    };
    // The inner frame lies one pixel outside the child and the outer one three pixels further. For
    // the countdown, whose left edge is 40, that gives columns 39 and 36, with face colour between
    // them. The top line owns the top right corner and the bottom line the bottom left.
    const Px pixels[] = {
        { 100, 23, Shadow, "countdown inner top" },
        { 39, 30, Shadow, "countdown inner left" },
        { 100, 42, White, "countdown inner bottom" },
        { 152, 30, White, "countdown inner right" },
        { 152, 23, Shadow, "countdown inner top right corner" },
        { 39, 42, White, "countdown inner bottom left corner" },
        { 100, 20, White, "countdown outer top" },
        { 36, 30, White, "countdown outer left" },
        { 100, 45, Shadow, "countdown outer bottom" },
        { 155, 30, Shadow, "countdown outer right" },
        { 37, 30, Face, "between the countdown frames" },
        { 100, 63, Shadow, "bar inner top" },
        { 19, 70, Shadow, "bar inner left" },
        { 100, 77, White, "bar inner bottom" },
        { 172, 70, White, "bar inner right" },
        { 100, 60, White, "bar outer top" },
        { 16, 70, White, "bar outer left" },
        { 100, 80, Shadow, "bar outer bottom" },
        { 175, 70, Shadow, "bar outer right" },
        { 5, 5, Face, "face" },
        { 100, 52, Face, "face between the frames" },
        { 40, 30, 0x000000, "countdown border" },
        { 20, 70, 0x000000, "bar border" },
    };
    for (auto const& p : pixels) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(client_pixel(p.x, p.y), p.colour);
    }
}

TEST_F(DimwellMachine, BarFillsFromTheLeftWithThePercentage)
{
    quenlo("[StandBy]\r\nMinute=1\r\nSecond=3\r\n");
    start();
    press_key();
    // The bar's client area starts inside its border at (21, 65) and is 150 pixels wide.
    EXPECT_EQ(client_pixel(21, 70), White);
    // 45 of 90 ticks fill half of the 150 pixels: offsets 0 to 74 are filled and offset 75 is the
    // first empty one.
    ticks(45);
    EXPECT_EQ(client_pixel(21, 70), Done);
    EXPECT_EQ(client_pixel(21 + 74, 70), Done);
    EXPECT_EQ(client_pixel(21 + 75, 70), White);
    ticks(45);
    EXPECT_EQ(client_pixel(21 + 149, 70), Done);
    // An input empties the bar at once, down to its first column.
    press_key();
    EXPECT_EQ(client_pixel(21, 70), White);
}

}
