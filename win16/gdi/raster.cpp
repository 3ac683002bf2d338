// Lines, rectangles, ellipses, raster operations, pixels, blits and icons. Every shape
// follows the Windows rule that right and bottom edges, and a line's end point, are left out.
#include "win16/gdi/dc.h"
#include "win16/gdi/display.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace win16::gdi;

namespace {

// Dash lengths in pixels, on then off, repeating; the same lengths Windows' display drivers
// give cosmetic styled pens.
struct DashPattern {
    // Number of entries of `lengths` in use. It is even in the styled rows, so an even index is
    // still an "on" run after the pattern wraps.
    int count;
    int lengths[6];
};

// Indexed directly by the pen style, PS_SOLID to PS_DASHDOTDOT, so the order of the rows matters.
// The solid row has a count of 0 and must not reach the modulo in `PenStroke::point`, which tests
// for PS_DASH or above first.
constexpr DashPattern Dashes[] = {
    { 0, {} },
    { 2, { 18, 6 } },
    { 2, { 3, 3 } },
    { 4, { 9, 6, 3, 6 } },
    { 6, { 9, 3, 3, 3, 3, 3 } },
};

// Draws with one pen and remembers how far along the dash pattern it is. Segments drawn through
// the same object continue the pattern, and a new object starts it again with a full dash.
class PenStroke {
public:
    PenStroke(DeviceContext& dc, PenData const& pen)
        : m_dc(dc)
        , m_pen(pen)
        , m_colour(device_colour(pen.colour))
        , m_gap(device_colour(dc.bk_colour))
    {
    }
    bool visible() const { return m_pen.style != PS_NULL; }
    // Advances the dash by one step per call, whether or not the pixel ends up visible, so
    // clipping does not shift the pattern. With PS_DOT (3 on, 3 off), calls 0 to 2 use the pen
    // colour, calls 3 to 5 are gap, and call 6 is on again.
    void point(int dx, int dy)
    {
        bool on = true;
        if (m_pen.width <= 1 && m_pen.style >= PS_DASH && m_pen.style <= PS_DASHDOTDOT) {
            auto const& d = Dashes[m_pen.style];
            on = (m_segment % 2) == 0;
            if (++m_step >= d.lengths[m_segment]) {
                m_step = 0;
                m_segment = (m_segment + 1) % d.count;
            }
        }
        // Gaps take the background colour in OPAQUE mode; otherwise what is already on the surface
        // shows through.
        if (!on) {
            if (m_dc.bk_mode == OPAQUE)
                m_dc.plot(dx, dy, m_gap);
            return;
        }
        if (m_pen.width <= 1) {
            m_dc.plot(dx, dy, m_colour);
            return;
        }
        // A wide pen stamps a square around the point. Width 3 covers -1 to +1; an even width
        // reaches one pixel further left and up, so width 4 covers -2 to +1.
        int o = m_pen.width / 2;
        for (int y = dy - o; y < dy - o + m_pen.width; ++y) {
            for (int x = dx - o; x < dx - o + m_pen.width; ++x)
                m_dc.plot(x, y, m_colour);
        }
    }
    // Device coordinates; the end point is not drawn.
    void line(int x0, int y0, int x1, int y1)
    {
        // Bresenham's algorithm with `dy` kept negative, so one error term serves all directions.
        // From (0,0) to (3,1) `err` starts at 3 - 1 = 2 and the points are (0,0), (1,0) and (2,1).
        // Equal start and end points draw nothing.
        int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        while (x0 != x1 || y0 != y1) {
            point(x0, y0);
            int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }

private:
    DeviceContext& m_dc;
    PenData m_pen;
    // Both colours are converted once, when the stroke is created; the background mode is read
    // from the DC at each gap pixel.
    std::uint32_t m_colour;
    std::uint32_t m_gap;
    int m_segment = 0;
    int m_step = 0;
};

// Null when the DC's handle does not name a pen. `LineTo` then still moves the position, while the
// shape functions return FALSE. The result points into the GDI object, so callers must not free
// it.
PenData const* selected_pen(DeviceContext const& dc)
{
    auto o = find_object(dc.pen, ObjectKind::Pen);
    return o ? &o->pen : nullptr;
}

BrushData const* selected_brush(DeviceContext const& dc)
{
    auto o = find_object(dc.brush, ObjectKind::Brush);
    return o ? &o->brush : nullptr;
}

// Maps the corners one by one without sorting them, so a reversed rectangle stays reversed.
// Callers that accept corners in either order go through `normalised` first.
RECT device_rect(DeviceContext const& dc, RECT const& r)
{
    return RECT { dc.device_x(r.left), dc.device_y(r.top), dc.device_x(r.right), dc.device_y(r.bottom) };
}

RECT normalised(int l, int t, int r, int b)
{
    return RECT { std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b) };
}

// Supplies the pattern operand of a raster operation. A missing or null brush counts as black (0),
// and hatch gaps take the background colour whatever the background mode. The hatch is computed
// from device coordinates, so neighbouring blits line up.
std::uint32_t pattern_pixel(DeviceContext const& dc, int dx, int dy)
{
    auto brush = selected_brush(dc);
    if (!brush || brush->style == BS_NULL)
        return 0;
    if (brush->style == BS_HATCHED) {
        bool line = hatch_line(brush->hatch, dx, dy);
        return device_colour(line ? brush->colour : dc.bk_colour);
    }
    return device_colour(brush->colour);
}

// A DC that is not a memory DC is never monochrome, whatever its bitmap handle holds.
bool is_monochrome(DeviceContext const& dc)
{
    if (!dc.memory)
        return false;
    auto o = find_object(dc.bitmap, ObjectKind::Bitmap);
    return o && o->bitmap.bits_per_pixel == 1;
}

}

// Returns the old position with x in the low word and y in the high word, each cut to 16 bits: -1
// comes back as 0xFFFF. A bad DC gives 0, which is also what an old position of (0,0) gives.
DWORD MoveTo(HDC hdc, int x, int y)
{
    auto dc = find_dc(hdc);
    if (!dc)
        return 0;
    auto old = dc->position;
    dc->position = { x, y };
    return MAKELONG(static_cast<WORD>(old.x), static_cast<WORD>(old.y));
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous)
{
    auto dc = find_dc(hdc);
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->position;
    dc->position = { x, y };
    return TRUE;
}

// The position moves even when the pen is missing or PS_NULL. As the end point is left out, a
// following LineTo starts on a pixel that is not yet drawn. Each call creates its own stroke, so
// dashes restart at every vertex, unlike in `Polyline`.
BOOL LineTo(HDC hdc, int x, int y)
{
    auto dc = find_dc(hdc);
    if (!dc)
        return FALSE;
    if (auto pen = selected_pen(*dc)) {
        PenStroke stroke(*dc, *pen);
        if (stroke.visible())
            stroke.line(
                dc->device_x(dc->position.x), dc->device_y(dc->position.y), dc->device_x(x), dc->device_y(y));
    }
    dc->position = { x, y };
    return TRUE;
}

// Neither reads nor moves the current position. One stroke runs through all segments, so dashes
// carry on round the corners, and each segment leaves its end point to the next one. The very last
// point stays undrawn.
BOOL Polyline(HDC hdc, POINT const* points, int count)
{
    auto dc = find_dc(hdc);
    if (!dc || !points || count < 2)
        return FALSE;
    auto pen = selected_pen(*dc);
    if (!pen)
        return FALSE;
    PenStroke stroke(*dc, *pen);
    if (!stroke.visible())
        return TRUE;
    for (int i = 1; i < count; ++i) {
        stroke.line(dc->device_x(points[i - 1].x), dc->device_y(points[i - 1].y), dc->device_x(points[i].x),
            dc->device_y(points[i].y));
    }
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    auto dc = find_dc(hdc);
    if (!dc)
        return FALSE;
    auto r = device_rect(*dc, normalised(left, top, right, bottom));
    auto pen = selected_pen(*dc);
    auto brush = selected_brush(*dc);
    if (!pen || !brush)
        return FALSE;
    if (pen->style == PS_NULL) {
        // Without a pen the filled area loses its right column and bottom row.
        fill_device_rect(*dc, RECT { r.left, r.top, r.right - 1, r.bottom - 1 }, *brush);
        return TRUE;
    }
    int w = pen->width;
    RECT outer = r;
    // A wide pen is centred on the outline, except for PS_INSIDEFRAME, which stays within the
    // rectangle. For columns 10 to 19 and width 3, `outer` runs from 9 to 21 (excluded), so the
    // sides cover 9 to 11 and 18 to 20.
    if (w > 1 && pen->style != PS_INSIDEFRAME) {
        int o = w / 2;
        outer = RECT { r.left - o, r.top - o, r.right - 1 - o + w, r.bottom - 1 - o + w };
    }
    fill_device_rect(*dc, RECT { outer.left + w, outer.top + w, outer.right - w, outer.bottom - w }, *brush);
    if (is_empty(r))
        return TRUE;
    if (w <= 1) {
        PenStroke stroke(*dc, *pen);
        int l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
        // A rectangle one pixel wide or high is a single run. `line` leaves out its end, so
        // `point` adds it; for a single pixel `line` draws nothing and `point` draws the whole
        // shape.
        if (l == rr || t == b) {
            stroke.line(l, t, rr, b);
            stroke.point(rr, b);
            return TRUE;
        }
        // Going round in one direction, each side leaves its last pixel to the next, so corners
        // are drawn once and the dash steps evenly. A 10 by 8 rectangle takes 9 + 7 + 9 + 7 = 32
        // points.
        stroke.line(l, t, rr, t);
        stroke.line(rr, t, rr, b);
        stroke.line(rr, b, l, b);
        stroke.line(l, b, l, t);
        return TRUE;
    }
    // Wide outlines are always solid: the frame is plotted directly, `w` pixels deep, without the
    // dash logic of `PenStroke`.
    auto colour = device_colour(pen->colour);
    for (int y = outer.top; y < outer.bottom; ++y) {
        for (int x = outer.left; x < outer.right; ++x) {
            bool band
                = x < outer.left + w || x >= outer.right - w || y < outer.top + w || y >= outer.bottom - w;
            if (band)
                dc->plot(x, y, colour);
        }
    }
    return TRUE;
}

// Tests each pixel of the bounding box against the ellipse equation. The outline is one pixel
// thick whatever the pen's width or dash style, and with PS_NULL the brush covers the edge pixels
// too.
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    auto dc = find_dc(hdc);
    if (!dc)
        return FALSE;
    auto r = device_rect(*dc, normalised(left, top, right, bottom));
    auto pen = selected_pen(*dc);
    auto brush = selected_brush(*dc);
    if (!pen || !brush)
        return FALSE;
    if (is_empty(r))
        return TRUE;
    // The ellipse fits the pixel centres of columns left..right-1 and rows top..bottom-1.
    double cx = (r.left + r.right - 1) / 2.0, cy = (r.top + r.bottom - 1) / 2.0;
    // The half axes cannot be zero here because empty rectangles have already returned. For a 4 by
    // 4 box the centre is 1.5 and both axes are 2: the corner gives 0.5625 + 0.5625 = 1.125 and is
    // outside, while (0,1) gives 0.625 and is inside.
    double a = (r.right - r.left) / 2.0, b = (r.bottom - r.top) / 2.0;
    auto inside = [&](int x, int y) {
        if (x < r.left || x >= r.right || y < r.top || y >= r.bottom)
            return false;
        double u = (x - cx) / a, v = (y - cy) / b;
        return u * u + v * v <= 1.0;
    };
    bool outline = pen->style != PS_NULL;
    auto pen_colour = device_colour(pen->colour);
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            if (!inside(x, y))
                continue;
            // An inside pixel belongs to the outline when one of its four direct neighbours is
            // outside.
            bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            if (edge && outline)
                dc->plot(x, y, pen_colour);
            else
                brush_pixel(*dc, *brush, x, y);
        }
    }
    return TRUE;
}

// The brush comes from the argument, not from the DC. An empty rectangle still returns 1; 0 means
// a bad DC, rectangle pointer or brush.
int FillRect(HDC hdc, RECT const* rect, HBRUSH brush)
{
    auto dc = find_dc(hdc);
    auto b = find_object(brush, ObjectKind::Brush);
    if (!dc || !rect || !b)
        return 0;
    fill_device_rect(*dc, device_rect(*dc, *rect), b->brush);
    return 1;
}

int FrameRect(HDC hdc, RECT const* rect, HBRUSH brush)
{
    auto dc = find_dc(hdc);
    auto b = find_object(brush, ObjectKind::Brush);
    if (!dc || !rect || !b)
        return 0;
    auto r = device_rect(*dc, *rect);
    if (is_empty(r))
        return 1;
    fill_device_rect(*dc, RECT { r.left, r.top, r.right, r.top + 1 }, b->brush);
    fill_device_rect(*dc, RECT { r.left, r.bottom - 1, r.right, r.bottom }, b->brush);
    // The side strips skip the top and bottom rows, which are already painted, so corners are not
    // filled twice.
    fill_device_rect(*dc, RECT { r.left, r.top + 1, r.left + 1, r.bottom - 1 }, b->brush);
    fill_device_rect(*dc, RECT { r.right - 1, r.top + 1, r.right, r.bottom - 1 }, b->brush);
    return 1;
}

void InvertRect(HDC hdc, RECT const* rect)
{
    auto dc = find_dc(hdc);
    if (!dc || !rect)
        return;
    auto r = intersect(device_rect(*dc, *rect), clip_bounds(*dc));
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            // `clip_bounds` only narrows the loop; the clip may have holes, so each pixel is
            // tested as well. Code 0x55 inverts the destination and ignores the two zero operands.
            // Using `apply_rop3` instead of a plain NOT lets palette depths invert colour indexes.
            if (dc->visible(x, y))
                dc->surface->set_pixel(x, y, apply_rop3(dc->surface->pixel(x, y), 0, 0, 0x55));
        }
    }
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop)
{
    auto dc = find_dc(hdc);
    if (!dc)
        return FALSE;
    // Negative sizes extend left or up: x = 10 with width -4 covers columns 6 to 9. `BitBlt`
    // refuses them instead.
    auto r = intersect(device_rect(*dc, normalised(x, y, x + width, y + height)), clip_bounds(*dc));
    // Bits 16 to 23 of a raster operation hold its truth table, for example 0xF0 in PATCOPY
    // (0x00F00021).
    int code = static_cast<int>((rop >> 16) & 0xFF);
    for (int dy = r.top; dy < r.bottom; ++dy) {
        for (int dx = r.left; dx < r.right; ++dx) {
            if (!dc->visible(dx, dy))
                continue;
            auto d = dc->surface->pixel(dx, dy);
            dc->surface->set_pixel(dx, dy, apply_rop3(d, 0, pattern_pixel(*dc, dx, dy), code));
        }
    }
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y, DWORD rop)
{
    auto dc = find_dc(dest);
    if (!dc || width < 0 || height < 0)
        return FALSE;
    int code = static_cast<int>((rop >> 16) & 0xFF);
    // In the truth table, mask 0x33 selects the results for a source bit of 0, and shifting by 2
    // brings those for 1 to the same places. If they differ, the source matters: 0xCC gives 0x33
    // against 0, while 0xF0 gives 0x30 on both sides. Operations without a source therefore accept
    // any source handle.
    bool uses_source = ((code >> 2) & 0x33) != (code & 0x33);
    auto src = uses_source ? find_dc(source) : nullptr;
    if (uses_source && !src)
        return FALSE;
    // Read the whole source block first, so that a blit onto an overlapping part of the
    // same surface copies what was there before.
    std::vector<std::uint32_t> block(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (src) {
        bool mono_src = is_monochrome(*src), mono_dst = is_monochrome(*dc);
        auto src_bk = device_colour(src->bk_colour);
        for (int j = 0; j < height; ++j) {
            for (int i = 0; i < width; ++i) {
                // The source's clip is not consulted, and positions off its surface read as 0.
                auto p = src->surface->pixel(src->device_x(source_x + i), src->device_y(source_y + j));
                // Monochrome to colour turns white into the destination's background colour
                // and black into its text colour; colour to monochrome keys on the source's
                // background colour.
                if (mono_src && !mono_dst)
                    p = device_colour(p ? dc->bk_colour : dc->text_colour);
                else if (!mono_src && mono_dst)
                    p = p == src_bk ? 0xFFFFFF : 0;
                block[static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(i)] = p;
            }
        }
    }
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            int dx = dc->device_x(x + i), dy = dc->device_y(y + j);
            if (!dc->visible(dx, dy))
                continue;
            auto s = block[static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(i)];
            auto d = dc->surface->pixel(dx, dy);
            // A plain copy stores the source value directly, skipping the pattern lookup and the
            // truth table for each pixel.
            dc->surface->set_pixel(
                dx, dy, code == 0xCC ? s : apply_rop3(d, s, pattern_pixel(*dc, dx, dy), code));
        }
    }
    return TRUE;
}

// Returns the colour actually stored, which can differ from the one asked for once it is reduced
// to the display depth. CLR_INVALID means a bad DC or a pixel outside the clip.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour)
{
    auto dc = find_dc(hdc);
    if (!dc)
        return CLR_INVALID;
    int dx = dc->device_x(x), dy = dc->device_y(y);
    if (!dc->visible(dx, dy))
        return CLR_INVALID;
    auto rgb = device_colour(colour);
    dc->surface->set_pixel(dx, dy, rgb);
    return to_colorref(rgb);
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    auto dc = find_dc(hdc);
    if (!dc)
        return CLR_INVALID;
    int dx = dc->device_x(x), dy = dc->device_y(y);
    if (!dc->visible(dx, dy))
        return CLR_INVALID;
    return to_colorref(dc->surface->pixel(dx, dy));
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon)
{
    auto dc = find_dc(hdc);
    auto o = find_object(icon, ObjectKind::Icon);
    if (!dc || !o)
        return FALSE;
    auto& image = *o->icon.colour;
    for (int j = 0; j < image.height(); ++j) {
        for (int i = 0; i < image.width(); ++i) {
            // The mask is row by row with the image's width, and non-zero means paint. Colours are
            // reduced here, at drawing time, so an icon follows a later change of display depth.
            if (o->icon.mask[static_cast<size_t>(j) * static_cast<size_t>(image.width())
                    + static_cast<size_t>(i)])
                dc->put(dc->device_x(x + i), dc->device_y(y + j), device_pixel(image.pixel(i, j)));
        }
    }
    return TRUE;
}
