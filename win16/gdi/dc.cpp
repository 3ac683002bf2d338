// Device contexts: the ones USER opens on the screen, memory DCs, their attributes,
// object selection, clipping and the device capabilities of the session's display.
#include "win16/gdi/dc.h"
#include "win16/gdi/display.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace win16::gdi {

// Keeps device contexts behind HDC handles and gives drawing code its clipped pixel writes. The
// API functions turn a handle into its DeviceContext through find_dc and report a failure value
// when that finds nothing. A context holds a borrowed surface, an offset from logical to device
// coordinates and a list of clip rectangles in device coordinates. Creation cuts that list to the
// surface and later calls shrink it, which the unchecked row writes of fill_span rely on. Selected
// objects carry a use count that SelectObject moves and that deselect_all gives back before a
// context is removed.
RECT intersect(RECT const& a, RECT const& b)
{
    return RECT { std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
        std::min(a.bottom, b.bottom) };
}

// Rectangles are half-open, so equal edges hold no pixels. Disjoint inputs make intersect return
// crossed edges, which count as empty here too; test its result before using the coordinates.
bool is_empty(RECT const& r) { return r.left >= r.right || r.top >= r.bottom; }

namespace {

    // Backgrounds are the bulk of a repaint: four pixels a store where the row allows.
    void fill_pixels(std::uint32_t* out, int count, std::uint32_t rgb)
    {
        using Quad = std::uint32_t __attribute__((vector_size(16)));
        // The stores go through memcpy because a span may start at any pixel, not just on a
        // 16-byte boundary. A count of 23 is written as one block of 16, one of 4 and 3 single
        // pixels.
        Quad const quad { rgb, rgb, rgb, rgb };
        int i = 0;
        for (; i + 16 <= count; i += 16) {
            std::memcpy(out + i, &quad, sizeof quad);
            std::memcpy(out + i + 4, &quad, sizeof quad);
            std::memcpy(out + i + 8, &quad, sizeof quad);
            std::memcpy(out + i + 12, &quad, sizeof quad);
        }
        for (; i + 4 <= count; i += 4)
            std::memcpy(out + i, &quad, sizeof quad);
        for (; i < count; ++i)
            out[i] = rgb;
    }

}

// An empty clip list makes every pixel invisible; it does not mean unclipped.
bool DeviceContext::visible(int dx, int dy) const
{
    for (auto& r : clip) {
        if (dx >= r.left && dx < r.right && dy >= r.top && dy < r.bottom)
            return true;
    }
    return false;
}

void DeviceContext::put(int dx, int dy, std::uint32_t rgb)
{
    if (visible(dx, dy))
        surface->set_pixel(dx, dy, rgb);
}

void DeviceContext::plot(int dx, int dy, std::uint32_t rgb)
{
    if (!visible(dx, dy))
        return;
    // Copying the pen needs no look at the destination and R2_NOP leaves it alone, so the read and
    // the raster operation are kept for the other modes.
    if (rop2 == R2_COPYPEN)
        surface->set_pixel(dx, dy, rgb);
    else if (rop2 != R2_NOP)
        surface->set_pixel(dx, dy, apply_rop2(surface->pixel(dx, dy), rgb, rop2));
}

void DeviceContext::fill_span(int dy, int x0, int x1, std::uint32_t rgb)
{
    for (auto& r : clip) {
        if (dy < r.top || dy >= r.bottom)
            continue;
        // The span is cut to each clip rectangle in turn. With clips [0, 10) and [20, 30), a span
        // from 5 to 25 fills 5 to 9 and 20 to 24.
        int a = std::max(x0, r.left), b = std::min(x1, r.right);
        if (a >= b)
            continue;
        fill_pixels(surface->row(dy) + a, b - a, rgb);
    }
}

RECT clip_bounds(DeviceContext const& dc)
{
    // An empty clip has no front rectangle to start from, so it answers with an empty one.
    if (dc.clip.empty())
        return RECT { 0, 0, 0, 0 };
    RECT b = dc.clip.front();
    for (auto& r : dc.clip) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

namespace {

    std::vector<RECT> clipped_to_surface(std::vector<RECT> const& clip, Surface const& surface)
    {
        std::vector<RECT> out;
        RECT whole { 0, 0, surface.width(), surface.height() };
        for (auto& r : clip) {
            auto c = intersect(r, whole);
            if (!is_empty(c))
                out.push_back(c);
        }
        return out;
    }

    // Adjusts the use count by which SelectObject tells whether a bitmap is already in a DC. Each
    // +1 must meet its -1, or the bitmap stays refused elsewhere.
    void hold(HGDIOBJ h, int delta)
    {
        if (auto o = find_any_object(h))
            o->selections += delta;
    }

    HDC make_dc(std::unique_ptr<DeviceContext> dc)
    {
        // The caller has already set surface, clip and, for a memory DC, bitmap. All four handles
        // are counted here because deselect_all later releases all four.
        dc->pen = stock_object(BLACK_PEN);
        dc->brush = stock_object(WHITE_BRUSH);
        dc->font = stock_object(SYSTEM_FONT);
        hold(dc->pen, 1);
        hold(dc->brush, 1);
        hold(dc->font, 1);
        hold(dc->bitmap, 1);
        auto o = std::make_unique<GdiObject>();
        o->kind = ObjectKind::Dc;
        o->owner = current_task();
        o->dc = std::move(dc);
        return add_object(std::move(o));
    }

    int clip_result(DeviceContext const& dc)
    {
        // The answer goes by the number of rectangles, not by the shape they form: two that touch
        // and together make a plain rectangle still report COMPLEXREGION.
        return dc.clip.empty() ? NULLREGION : dc.clip.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
    }

}

bool hatch_line(int hatch, int x, int y)
{
    // Masking rather than taking a remainder keeps the pattern unbroken left of and above zero: -1
    // becomes 7, where -1 % 8 would give -1.
    x &= 7;
    y &= 7;
    switch (hatch) {
    case HS_HORIZONTAL:
        return y == 0;
    case HS_VERTICAL:
        return x == 0;
    case HS_FDIAGONAL:
        return x == y;
    case HS_BDIAGONAL:
        return ((x + y) & 7) == 7;
    case HS_CROSS:
        return x == 0 || y == 0;
    // Both diagonals are drawn for HS_DIAGCROSS and for any value not listed above.
    default:
        return x == y || ((x + y) & 7) == 7;
    }
}

void brush_pixel(DeviceContext& dc, BrushData const& brush, int dx, int dy)
{
    switch (brush.style) {
    case BS_SOLID:
        dc.put(dx, dy, device_colour(brush.colour));
        break;
    case BS_HATCHED:
        if (hatch_line(brush.hatch, dx, dy))
            dc.put(dx, dy, device_colour(brush.colour));
        else if (dc.bk_mode == OPAQUE)
            dc.put(dx, dy, device_colour(dc.bk_colour));
        break;
    default:
        break;
    }
}

void fill_device_rect(DeviceContext& dc, RECT const& r, BrushData const& brush)
{
    if (is_empty(r) || brush.style == BS_NULL)
        return;
    // A solid colour is reduced once and written by spans, which do their own clipping. Hatches
    // are decided pixel by pixel.
    if (brush.style == BS_SOLID) {
        auto rgb = device_colour(brush.colour);
        for (int y = r.top; y < r.bottom; ++y)
            dc.fill_span(y, r.left, r.right, rgb);
        return;
    }
    // Restricting the loop to the clip's bounding box saves visiting pixels that cannot show. Gaps
    // between clip rectangles are still inside the box and are rejected by put.
    auto bounds = intersect(r, clip_bounds(dc));
    for (int y = bounds.top; y < bounds.bottom; ++y) {
        for (int x = bounds.left; x < bounds.right; ++x)
            brush_pixel(dc, brush, x, y);
    }
}

void fill_device_rect(DeviceContext& dc, RECT const& r, HBRUSH brush)
{
    if (auto b = find_object(brush, ObjectKind::Brush))
        fill_device_rect(dc, r, b->brush);
}

// The pointer is borrowed from the object table entry that owns the context, so it must not be
// used after remove_object on the same handle.
DeviceContext* find_dc(HDC hdc)
{
    auto o = find_object(hdc, ObjectKind::Dc);
    return o ? o->dc.get() : nullptr;
}

// Has to run before remove_object, while the handles can still be read from the context. Zeroing
// them leaves nothing to release a second time.
void deselect_all(DeviceContext& dc)
{
    hold(dc.pen, -1);
    hold(dc.brush, -1);
    hold(dc.font, -1);
    hold(dc.bitmap, -1);
    dc.pen = dc.brush = dc.font = dc.bitmap = 0;
}

HDC open_dc(DcTarget const& target)
{
    if (!target.surface)
        return 0;
    auto dc = std::make_unique<DeviceContext>();
    dc->surface = target.surface;
    dc->origin = target.origin;
    // The target's clip may reach past the surface, for instance for a window partly off screen;
    // those parts are dropped here.
    dc->clip = clipped_to_surface(target.clip, *target.surface);
    return make_dc(std::move(dc));
}

void retarget_dc(HDC hdc, DcTarget const& target)
{
    auto dc = find_dc(hdc);
    // A memory DC draws on its selected bitmap, so it is left alone. For other DCs, pen, brush,
    // colours, viewport and position survive the move, while any clipping added by
    // IntersectClipRect or ExcludeClipRect is replaced.
    if (!dc || dc->memory || !target.surface)
        return;
    dc->surface = target.surface;
    dc->origin = target.origin;
    dc->clip = clipped_to_surface(target.clip, *target.surface);
}

bool close_dc(HDC hdc)
{
    auto dc = find_dc(hdc);
    // Memory DCs are refused here and belong to DeleteDC, which in turn refuses the ones from
    // open_dc.
    if (!dc || dc->memory)
        return false;
    deselect_all(*dc);
    remove_object(hdc);
    return true;
}

}

using namespace win16::gdi;

HDC CreateCompatibleDC(HDC hdc)
{
    // The given DC is checked but none of its attributes are copied; 0 is accepted as well.
    if (hdc != 0 && !find_dc(hdc))
        return 0;
    auto dc = std::make_unique<DeviceContext>();
    dc->memory = true;
    dc->bitmap = stock_bitmap();
    dc->surface = find_any_object(dc->bitmap)->bitmap.surface.get();
    // Drawing is held to one pixel until SelectObject brings in a bitmap and widens the clip to
    // its size.
    dc->clip = { RECT { 0, 0, 1, 1 } };
    return make_dc(std::move(dc));
}

BOOL DeleteDC(HDC hdc)
{
    auto dc = find_dc(hdc);
    if (!dc || !dc->memory)
        return FALSE;
    deselect_all(*dc);
    remove_object(hdc);
    return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle)
{
    auto dc = find_dc(hdc);
    auto o = find_any_object(handle);
    if (!dc || !o)
        return 0;
    HANDLE* slot = nullptr;
    switch (o->kind) {
    case ObjectKind::Pen:
        slot = &dc->pen;
        break;
    case ObjectKind::Brush:
        slot = &dc->brush;
        break;
    case ObjectKind::Font:
        slot = &dc->font;
        break;
    // Stock bitmaps are exempt from the count, since every new memory DC starts with the stock one
    // and several may hold it at once.
    case ObjectKind::Bitmap:
        // A bitmap goes only into a memory DC, and into one DC at a time.
        if (!dc->memory || (o->selections > 0 && !o->stock && dc->bitmap != handle))
            return 0;
        slot = &dc->bitmap;
        break;
    default:
        return 0;
    }
    HANDLE previous = *slot;
    // Selecting what is already there changes no counts and, for a bitmap, keeps the current clip
    // instead of resetting it.
    if (previous == handle)
        return previous;
    hold(previous, -1);
    hold(handle, 1);
    *slot = handle;
    // A new bitmap brings its own surface, so the old clip no longer fits and is replaced by the
    // whole bitmap. The viewport origin is kept.
    if (o->kind == ObjectKind::Bitmap) {
        dc->surface = o->bitmap.surface.get();
        dc->clip = { RECT { 0, 0, dc->surface->width(), dc->surface->height() } };
        dc->origin = { 0, 0 };
    }
    return previous;
}

COLORREF SetTextColor(HDC hdc, COLORREF colour)
{
    auto dc = find_dc(hdc);
    if (!dc)
        return CLR_INVALID;
    // The colour is stored as given, without reduction to the display's depth, so GetTextColor
    // returns exactly what was set.
    return std::exchange(dc->text_colour, colour);
}

COLORREF GetTextColor(HDC hdc)
{
    auto dc = find_dc(hdc);
    return dc ? dc->text_colour : CLR_INVALID;
}

COLORREF SetBkColor(HDC hdc, COLORREF colour)
{
    auto dc = find_dc(hdc);
    if (!dc)
        return CLR_INVALID;
    return std::exchange(dc->bk_colour, colour);
}

COLORREF GetBkColor(HDC hdc)
{
    auto dc = find_dc(hdc);
    return dc ? dc->bk_colour : CLR_INVALID;
}

int SetBkMode(HDC hdc, int mode)
{
    auto dc = find_dc(hdc);
    // Both valid modes are nonzero, so a result of 0 means failure and never a previous mode.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return std::exchange(dc->bk_mode, mode);
}

int GetBkMode(HDC hdc)
{
    auto dc = find_dc(hdc);
    return dc ? dc->bk_mode : 0;
}

int SetROP2(HDC hdc, int mode)
{
    auto dc = find_dc(hdc);
    // Rejecting values outside 1 to 16 also keeps 0 free as the failure result.
    if (!dc || mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    return std::exchange(dc->rop2, mode);
}

int GetROP2(HDC hdc)
{
    auto dc = find_dc(hdc);
    return dc ? dc->rop2 : 0;
}

UINT SetTextAlign(HDC hdc, UINT align)
{
    auto dc = find_dc(hdc);
    if (!dc)
        return 0;
    return std::exchange(dc->text_align, align);
}

UINT GetTextAlign(HDC hdc)
{
    auto dc = find_dc(hdc);
    return dc ? dc->text_align : 0;
}

DWORD GetCurrentPosition(HDC hdc)
{
    auto dc = find_dc(hdc);
    // x goes in the low word and y in the high one, each cut to 16 bits: (10, 20) gives
    // 0x0014000A, and the caller must read the words as signed to get negatives back.
    return dc ? MAKELONG(static_cast<WORD>(dc->position.x), static_cast<WORD>(dc->position.y)) : 0;
}

DWORD SetViewportOrg(HDC hdc, int x, int y)
{
    auto dc = find_dc(hdc);
    if (!dc)
        return 0;
    auto old = dc->viewport;
    // Later logical coordinates shift by the new origin; the clip is in device coordinates and
    // stays where it is.
    dc->viewport = { x, y };
    return MAKELONG(static_cast<WORD>(old.x), static_cast<WORD>(old.y));
}

DWORD GetViewportOrg(HDC hdc)
{
    auto dc = find_dc(hdc);
    return dc ? MAKELONG(static_cast<WORD>(dc->viewport.x), static_cast<WORD>(dc->viewport.y)) : 0;
}

int GetClipBox(HDC hdc, LPRECT rect)
{
    auto dc = find_dc(hdc);
    if (!dc || !rect)
        return ERROR;
    auto b = clip_bounds(*dc);
    // The device position of logical 0 is the whole offset, so subtracting it undoes device_x and
    // device_y. With origin 100 and viewport 10, a device edge at 150 is reported as 40.
    int ox = dc->device_x(0), oy = dc->device_y(0);
    *rect = RECT { b.left - ox, b.top - oy, b.right - ox, b.bottom - oy };
    return clip_result(*dc);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    auto dc = find_dc(hdc);
    if (!dc)
        return ERROR;
    // Crossed edges, such as left greater than right, meet no clip rectangle and leave the clip
    // empty.
    RECT r { dc->device_x(left), dc->device_y(top), dc->device_x(right), dc->device_y(bottom) };
    std::vector<RECT> out;
    for (auto& c : dc->clip) {
        auto i = intersect(c, r);
        if (!is_empty(i))
            out.push_back(i);
    }
    dc->clip = std::move(out);
    return clip_result(*dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    auto dc = find_dc(hdc);
    if (!dc)
        return ERROR;
    RECT x { dc->device_x(left), dc->device_y(top), dc->device_x(right), dc->device_y(bottom) };
    std::vector<RECT> out;
    for (auto& c : dc->clip) {
        auto cut = intersect(c, x);
        // An empty cut can have crossed edges, so no pieces may be computed from it; the rectangle
        // is kept whole.
        if (is_empty(cut)) {
            out.push_back(c);
            continue;
        }
        // What is left of c around the cut: a band above, one below, and the two sides.
        RECT pieces[4] = {
            { c.left, c.top, c.right, cut.top },
            { c.left, cut.bottom, c.right, c.bottom },
            { c.left, cut.top, cut.left, cut.bottom },
            { cut.right, cut.top, c.right, cut.bottom },
        };
        // Excluding (2, 3, 5, 6) from (0, 0, 10, 10) leaves (0, 0, 10, 3), (0, 6, 10, 10), (0, 3,
        // 2, 6) and (5, 3, 10, 6). The pieces never overlap, and those without area are dropped,
        // so a complete cover leaves none.
        for (auto& p : pieces) {
            if (!is_empty(p))
                out.push_back(p);
        }
    }
    dc->clip = std::move(out);
    return clip_result(*dc);
}

COLORREF GetNearestColor(HDC hdc, COLORREF colour)
{
    if (!find_dc(hdc))
        return CLR_INVALID;
    return to_colorref(device_colour(colour));
}

int GetDeviceCaps(HDC hdc, int index)
{
    if (!find_dc(hdc))
        return 0;
    auto const& d = display_config();
    bool planar = d.bits_per_pixel == 4;
    bool palette = d.bits_per_pixel == 8;
    // Programs see a 15-bit display as 16 bits per pixel, the storage size; 4 bits are reported as
    // four planes of one bit.
    int bits = d.bits_per_pixel == 15 ? 16 : d.bits_per_pixel;
    switch (index) {
    case DRIVERVERSION:
        return 0x030A;
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZSIZE:
        // Millimetres are pixels / dpi * 25.4, in integers and rounded by adding half the divisor:
        // 800 pixels at 96 dpi are 203680 / 960, which gives 212.
        return (d.width * 254 + d.dpi * 5) / (d.dpi * 10);
    case VERTSIZE:
        return (d.height * 254 + d.dpi * 5) / (d.dpi * 10);
    case HORZRES:
        return d.width;
    case VERTRES:
        return d.height;
    case BITSPIXEL:
        return planar ? 1 : bits;
    case PLANES:
        return planar ? 4 : 1;
    case NUMBRUSHES:
        return -1;
    case NUMPENS:
        return planar ? 16 : palette ? 20 : -1;
    case NUMCOLORS:
        return planar ? 16 : palette ? 20 : -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT
            | RC_STRETCHBLT | (palette ? RC_PALETTE : 0);
    case CLIPCAPS:
        return 1;
    case ASPECTX:
    case ASPECTY:
        return 36;
    case ASPECTXY:
        // The diagonal of the two aspects above: 36 times the square root of 2, rounded.
        return 51;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return d.dpi;
    case SIZEPALETTE:
        return palette ? 256 : 0;
    case NUMRESERVED:
        return palette ? 20 : 0;
    case COLORRES:
        return palette ? 18 : 0;
    default:
        return 0;
    }
}
