// The meeting point of USER and GDI: a 32-bit XRGB framebuffer, and device contexts that
// USER opens onto part of it (a window's client or whole area) with a visible clip.
#pragma once

#include <win16/types.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace win16::gdi {

class Surface {
public:
    Surface(int width, int height)
        : m_width(width)
        , m_height(height)
        , m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0)
    {
    }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Writable pixels; every call counts as a change (see generation()).
    std::uint32_t* row(int y)
    {
        ++m_generation;
        return m_pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
    }
    std::uint32_t const* row(int y) const
    {
        return m_pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
    }
    // 0x00RRGGBB; reads outside the surface give 0, writes outside are dropped.
    std::uint32_t pixel(int x, int y) const
    {
        return (x < 0 || y < 0 || x >= m_width || y >= m_height) ? 0 : row(y)[x];
    }
    void set_pixel(int x, int y, std::uint32_t rgb)
    {
        if (x >= 0 && y >= 0 && x < m_width && y < m_height)
            row(y)[x] = rgb;
    }
    // Moves on whenever the pixels may have been written, so that a host that shows the
    // surface compares it again only when this differs from what it last showed.
    std::uint64_t generation() const { return m_generation; }

private:
    int m_width;
    int m_height;
    std::vector<std::uint32_t> m_pixels;
    std::uint64_t m_generation = 0;
};

// Where a DC draws: logical (0,0) is `origin` on the surface, and only pixels inside one of
// the clip rectangles (surface coordinates, right and bottom excluded) are touched.
struct DcTarget {
    Surface* surface = nullptr;
    POINT origin { 0, 0 };
    std::vector<RECT> clip;
};

// USER's side: GetDC, BeginPaint and friends open a DC here and close it when done.
HDC open_dc(DcTarget target);
void retarget_dc(HDC hdc, DcTarget const& target);
bool close_dc(HDC hdc);

}
