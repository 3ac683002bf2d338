// The picture the window shows: the monitor's viewport of the screen with the mouse cursor
// drawn over it, the arrow by its tip and the hourglass by its middle.
#include "app/front_end.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t Grey = 0x808080;
constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t White = 0xFFFFFF;

win16::host::Surface grey_screen(int w, int h)
{
    win16::host::Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.set_pixel(x, y, Grey + static_cast<std::uint32_t>(x));
    return s;
}

TEST(FrontEndFrame, TheCursorIsDrawnOverTheViewportWithoutTouchingTheScreen)
{
    auto screen = grey_screen(64, 48);
    struct Case {
        char const* what;
        RECT viewport;
        POINT cursor;
        bool wait;
        POINT black; // frame coordinates
        POINT white;
        POINT untouched;
    } const cases[] = {
        { "arrow at its tip", { 0, 0, 64, 48 }, { 10, 10 }, false, { 10, 10 }, { 11, 12 }, { 9, 10 } },
        { "arrow in a panned viewport", { 16, 8, 48, 32 }, { 20, 10 }, false, { 4, 2 }, { 5, 4 }, { 3, 2 } },
        { "hourglass by its middle", { 0, 0, 64, 48 }, { 20, 20 }, true, { 15, 13 }, { 16, 14 }, { 20, 12 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto frame = app::compose_frame(screen, c.viewport, c.cursor, c.wait);
        ASSERT_EQ(frame.width(), c.viewport.right - c.viewport.left);
        ASSERT_EQ(frame.height(), c.viewport.bottom - c.viewport.top);
        EXPECT_EQ(frame.pixel(c.black.x, c.black.y), Black);
        EXPECT_EQ(frame.pixel(c.white.x, c.white.y), White);
        EXPECT_EQ(frame.pixel(c.untouched.x, c.untouched.y),
            screen.pixel(c.viewport.left + c.untouched.x, c.viewport.top + c.untouched.y));
        // The far corner shows the screen under the viewport.
        int fx = frame.width() - 1, fy = frame.height() - 1;
        EXPECT_EQ(frame.pixel(fx, fy), screen.pixel(c.viewport.left + fx, c.viewport.top + fy));
    }
    // Screenshots and programs keep seeing the screen without a cursor.
    EXPECT_EQ(screen.pixel(10, 10), Grey + 10);
}

TEST(FrontEndFrame, ACursorOutsideTheViewportLeavesThePictureAsItIs)
{
    auto screen = grey_screen(64, 48);
    RECT v { 0, 0, 32, 24 };
    auto frame = app::compose_frame(screen, v, { 40, 30 }, false);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            ASSERT_EQ(frame.pixel(x, y), screen.pixel(x, y)) << x << "," << y;
}

}
