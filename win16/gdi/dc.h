// A device context's state and the pixel access every drawing call goes through: logical
// coordinates move by the origin, and only pixels inside the clip rectangles change.
#pragma once

#include "win16/gdi/objects.h"

#include <vector>

namespace win16::gdi {

struct DeviceContext {
    Surface* surface = nullptr;
    // Device position of logical (0, 0): USER's origin plus the viewport origin.
    POINT origin { 0, 0 };
    POINT viewport { 0, 0 };
    std::vector<RECT> clip;
    bool memory = false;
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    HBITMAP bitmap = 0;
    COLORREF text_colour = RGB(0, 0, 0);
    COLORREF bk_colour = RGB(255, 255, 255);
    int bk_mode = OPAQUE;
    int rop2 = R2_COPYPEN;
    UINT text_align = TA_LEFT | TA_TOP;
    POINT position { 0, 0 };

    int device_x(int x) const { return x + origin.x + viewport.x; }
    int device_y(int y) const { return y + origin.y + viewport.y; }
    bool visible(int dx, int dy) const;
    // Applies the DC's ROP2 mode with an already reduced pen colour at a device position.
    void plot(int dx, int dy, std::uint32_t rgb);
    // Sets a device pixel without the ROP2 mode (brush fills, text, blits).
    void put(int dx, int dy, std::uint32_t rgb);
    // Fills [x0, x1) on device row dy, clipped.
    void fill_span(int dy, int x0, int x1, std::uint32_t rgb);
};

DeviceContext* find_dc(HDC hdc);
// The rectangle that bounds every clip rectangle, in device coordinates.
RECT clip_bounds(DeviceContext const& dc);
RECT intersect(RECT const& a, RECT const& b);
bool is_empty(RECT const& r);
// True where a hatch brush's 8 x 8 pattern, aligned on the surface, has a line.
bool hatch_line(int hatch, int x, int y);
// Applies a brush to device pixel (dx, dy): solid colour, hatch line or gap (left alone
// when the background mode is TRANSPARENT).
void brush_pixel(DeviceContext& dc, BrushData const& brush, int dx, int dy);
void fill_device_rect(DeviceContext& dc, RECT const& device_rect, HBRUSH brush);
void fill_device_rect(DeviceContext& dc, RECT const& device_rect, BrushData const& brush);

}
