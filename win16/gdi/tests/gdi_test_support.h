// A small screen with one DC open on all of it, and helpers that read its pixels back.
#pragma once

#include "win16/gdi/display.h"
#include "win16/gdi/surface.h"
#include <windows.h>

#include <gtest/gtest.h>

namespace win16::gdi::testing {

// Gives each test a white 64 by 48 surface and a DC open on all of it, so that a test can draw
// through GDI calls and judge the result by its pixels. SetUp sets the display configuration and
// then opens the DC; TearDown closes the DC and then puts the default configuration back. The
// clear, count and lit_box helpers work on the surface itself, so the DC's clip, origin and raster
// operation have no effect on them.
class SmallScreen : public ::testing::Test {
protected:
    static constexpr int Width = 64;
    static constexpr int Height = 48;

    void SetUp() override
    {
        set_display_config({ Width, Height, 32, 96 });
        m_hdc = open_dc(DcTarget { &m_surface, { 0, 0 }, { RECT { 0, 0, Width, Height } } });
        ASSERT_NE(m_hdc, 0);
        clear(0xFFFFFF);
    }
    void TearDown() override
    {
        close_dc(m_hdc);
        set_display_config({});
    }
    void clear(std::uint32_t rgb)
    {
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x)
                m_surface.set_pixel(x, y, rgb);
        }
    }
    int count(std::uint32_t rgb) const
    {
        int n = 0;
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x)
                n += m_surface.pixel(x, y) == rgb ? 1 : 0;
        }
        return n;
    }
    // The smallest rectangle (right and bottom excluded) holding every pixel unlike `background`.
    RECT lit_box(std::uint32_t background = 0xFFFFFF) const
    {
        // Starts inside out so that the first differing pixel sets all four sides: a lone pixel at
        // (3, 5) gives { 3, 5, 4, 6 }. If every pixel is background, the box stays { 64, 48, 0, 0
        // }, with right less than left.
        RECT box { Width, Height, 0, 0 };
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                if (m_surface.pixel(x, y) == background)
                    continue;
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
        return box;
    }

    Surface m_surface { Width, Height };
    HDC m_hdc = 0;
};

}
