// The GDI handle table, the stock objects and the object calls (create, delete, query).
// Handles are handed out in rising order and reused only after the 16-bit space wraps,
// so a stale handle almost always misses instead of hitting a newer object.
#include "win16/gdi/objects.h"
#include "win16/gdi/dc.h"
#include "win16/gdi/display.h"
#include "win16/gdi/icon.h"
#include "win16/gdi/ownership.h"

#include <cstring>
#include <unordered_map>

namespace win16::gdi {

namespace {

    // Owns the live objects. The values are unique_ptrs, so a GdiObject keeps its address when the
    // map rehashes, and a pointer from find_any_object stays good until that handle is removed.
    std::unordered_map<HANDLE, std::unique_ptr<GdiObject>> g_objects;
    // The DC closed last, kept out of the table with its storage for the next one opened:
    // a repaint opens and closes one every time.
    std::unordered_map<HANDLE, std::unique_ptr<GdiObject>>::node_type g_spare_dc;
    HANDLE g_next_handle = 0x0100;
    TaskQuery g_task_query = nullptr;
    HANDLE g_stock[17] = {};
    bool g_stock_made = false;

    constexpr int StockCount = 17;

    // The stock flag is what keeps the object from DeleteObject, the live counts and
    // release_task_objects. Owner 0 alone would not, since current_task also gives 0 without a
    // query.
    HANDLE make_stock(std::unique_ptr<GdiObject> object)
    {
        object->stock = true;
        object->owner = 0;
        return add_object(std::move(object));
    }

    std::unique_ptr<GdiObject> new_object(ObjectKind kind)
    {
        auto object = std::make_unique<GdiObject>();
        object->kind = kind;
        return object;
    }

    HANDLE stock_pen(UINT style, COLORREF colour)
    {
        auto o = new_object(ObjectKind::Pen);
        o->pen = { style, 1, colour };
        return make_stock(std::move(o));
    }

    HANDLE stock_brush(UINT style, COLORREF colour)
    {
        auto o = new_object(ObjectKind::Brush);
        o->brush = { style, colour, 0 };
        return make_stock(std::move(o));
    }

    HANDLE stock_font(char const* face, BYTE pitch_and_family, BYTE char_set)
    {
        auto o = new_object(ObjectKind::Font);
        o->font.logfont.lfWeight = FW_NORMAL;
        o->font.logfont.lfCharSet = char_set;
        o->font.logfont.lfPitchAndFamily = pitch_and_family;
        std::strncpy(o->font.logfont.lfFaceName, face, LF_FACESIZE - 1);
        return make_stock(std::move(o));
    }

    HANDLE g_stock_bitmap = 0;

    void make_stock_objects()
    {
        if (g_stock_made)
            return;
        g_stock_made = true;
        g_stock[WHITE_BRUSH] = stock_brush(BS_SOLID, RGB(255, 255, 255));
        g_stock[LTGRAY_BRUSH] = stock_brush(BS_SOLID, RGB(192, 192, 192));
        g_stock[GRAY_BRUSH] = stock_brush(BS_SOLID, RGB(128, 128, 128));
        g_stock[DKGRAY_BRUSH] = stock_brush(BS_SOLID, RGB(64, 64, 64));
        g_stock[BLACK_BRUSH] = stock_brush(BS_SOLID, RGB(0, 0, 0));
        g_stock[NULL_BRUSH] = stock_brush(BS_NULL, 0);
        g_stock[WHITE_PEN] = stock_pen(PS_SOLID, RGB(255, 255, 255));
        g_stock[BLACK_PEN] = stock_pen(PS_SOLID, RGB(0, 0, 0));
        g_stock[NULL_PEN] = stock_pen(PS_NULL, 0);
        g_stock[OEM_FIXED_FONT] = stock_font("Terminal", FIXED_PITCH | FF_MODERN, OEM_CHARSET);
        g_stock[ANSI_FIXED_FONT] = stock_font("Courier", FIXED_PITCH | FF_MODERN, ANSI_CHARSET);
        g_stock[ANSI_VAR_FONT] = stock_font("MS Sans Serif", VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET);
        g_stock[SYSTEM_FONT] = stock_font("System", VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET);
        g_stock[DEVICE_DEFAULT_FONT] = stock_font("System", VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET);
        g_stock[SYSTEM_FIXED_FONT] = stock_font("Fixedsys", FIXED_PITCH | FF_MODERN, ANSI_CHARSET);
        // A memory DC starts with a one-pixel monochrome bitmap selected.
        auto bitmap = new_object(ObjectKind::Bitmap);
        bitmap->bitmap.surface = std::make_unique<Surface>(1, 1);
        bitmap->bitmap.bits_per_pixel = 1;
        g_stock_bitmap = make_stock(std::move(bitmap));
    }

    // Last step of the create calls: records the running task as owner, which release_task_objects
    // later matches on. Returns 0 when no handle is free.
    HANDLE charge(std::unique_ptr<GdiObject> object)
    {
        object->owner = current_task();
        return add_object(std::move(object));
    }

    // Shared by the live counts and release_task_objects so that they agree on what an object is.
    // DCs and icons are left out, though release_task_objects still deletes them.
    bool counts_as_object(GdiObject const& o)
    {
        return !o.stock
            && (o.kind == ObjectKind::Pen || o.kind == ObjectKind::Brush || o.kind == ObjectKind::Font
                || o.kind == ObjectKind::Bitmap);
    }

    // The GetObject size rule: a null buffer asks for the size needed, otherwise at most `size`
    // bytes are written and their number returned. A caller passing 4 for a larger structure gets
    // its first 4 bytes and the result 4.
    template <typename T> int copy_out(T const& value, int size, LPVOID buffer)
    {
        if (!buffer)
            return static_cast<int>(sizeof(T));
        if (size <= 0)
            return 0;
        int n = size < static_cast<int>(sizeof(T)) ? size : static_cast<int>(sizeof(T));
        std::memcpy(buffer, &value, static_cast<size_t>(n));
        return n;
    }

}

HTASK current_task() { return g_task_query ? g_task_query() : 0; }

void set_task_query(TaskQuery query) { g_task_query = query; }

namespace {

    // Searches upward from g_next_handle. 65536 tries cover the whole 16-bit range, so 0 comes
    // back only when every usable handle is taken. After 0xFFFF the counter overflows to 0 and
    // restarts at 0x0100.
    HANDLE next_free_handle()
    {
        for (int tries = 0; tries < 0x10000; ++tries) {
            HANDLE h = g_next_handle;
            g_next_handle = static_cast<HANDLE>(g_next_handle + 1);
            if (g_next_handle == 0)
                g_next_handle = 0x0100;
            if (h != 0 && !g_objects.contains(h))
                return h;
        }
        return 0;
    }

}

HANDLE add_object(std::unique_ptr<GdiObject> object)
{
    HANDLE h = next_free_handle();
    if (h)
        g_objects.emplace(h, std::move(object));
    return h;
}

HANDLE add_dc_object(DeviceContext state)
{
    if (!g_spare_dc) {
        auto o = std::make_unique<GdiObject>();
        o->kind = ObjectKind::Dc;
        o->owner = current_task();
        o->dc = std::make_unique<DeviceContext>(std::move(state));
        return add_object(std::move(o));
    }
    // The handle is found before the spare is touched, so a full table leaves the spare in place
    // for a later call.
    HANDLE h = next_free_handle();
    if (!h)
        return 0;
    // Only owner, selections and the DC state need resetting: kind is still Dc, as
    // remove_dc_object keeps nothing else. The state is moved into the existing DeviceContext,
    // which saves that allocation too.
    auto& o = *g_spare_dc.mapped();
    o.owner = current_task();
    o.selections = 0;
    *o.dc = std::move(state);
    g_spare_dc.key() = h;
    g_objects.insert(std::move(g_spare_dc));
    return h;
}

void remove_dc_object(HANDLE handle)
{
    // extract takes the entry out whatever its kind, so the handle is stale from here. If two DCs
    // are closed in a row, the first becomes the spare and the second is freed with its node on
    // return.
    auto node = g_objects.extract(handle);
    if (node && !g_spare_dc && node.mapped()->kind == ObjectKind::Dc && node.mapped()->dc && !node.mapped()->stock)
        g_spare_dc = std::move(node);
}

GdiObject* find_any_object(HANDLE handle)
{
    if (handle == 0)
        return nullptr;
    auto it = g_objects.find(handle);
    return it == g_objects.end() ? nullptr : it->second.get();
}

GdiObject* find_object(HANDLE handle, ObjectKind kind)
{
    auto o = find_any_object(handle);
    return (o && o->kind == kind) ? o : nullptr;
}

void remove_object(HANDLE handle) { g_objects.erase(handle); }

HANDLE stock_object(int index)
{
    make_stock_objects();
    return (index >= 0 && index < StockCount) ? g_stock[index] : 0;
}

HBITMAP stock_bitmap()
{
    make_stock_objects();
    return g_stock_bitmap;
}

int live_object_count(HTASK task)
{
    int n = 0;
    for (auto& [h, o] : g_objects)
        n += (counts_as_object(*o) && o->owner == task) ? 1 : 0;
    return n;
}

// With owner 0 the object no longer matches its maker in release_task_objects. It stays in the
// overall live_object_count() but leaves that task's own count.
void disown_object(HGDIOBJ object)
{
    if (auto* o = find_any_object(object); o && !o->stock)
        o->owner = 0;
}

int live_object_count()
{
    int n = 0;
    for (auto& [h, o] : g_objects)
        n += counts_as_object(*o) ? 1 : 0;
    return n;
}

// Covers the DCs of every task. The spare is detached from the table, so a closed DC is not
// counted.
int live_dc_count()
{
    int n = 0;
    for (auto& [h, o] : g_objects)
        n += o->kind == ObjectKind::Dc ? 1 : 0;
    return n;
}

void deselect_all(DeviceContext& dc);

// Works in three passes: the task's own DCs go first, then DCs of other tasks are moved off its
// objects, then the objects are deleted. Deleting them earlier would leave a surviving DC with a
// dead handle or surface pointer.
int release_task_objects(HTASK task)
{
    // Handles are gathered first because erasing from the map inside a range loop would invalidate
    // its iterator.
    std::vector<HANDLE> dcs;
    std::vector<HANDLE> others;
    for (auto& [h, o] : g_objects) {
        if (o->stock || o->owner != task)
            continue;
        (o->kind == ObjectKind::Dc ? dcs : others).push_back(h);
    }
    for (HANDLE h : dcs) {
        deselect_all(*find_any_object(h)->dc);
        remove_object(h);
    }
    // An object of this task may still sit in another task's DC; put that DC back on the
    // stock object of the same kind so that it never refers to a deleted handle.
    for (auto& [h, o] : g_objects) {
        if (o->kind != ObjectKind::Dc)
            continue;
        auto& dc = *o->dc;
        auto owned = [&](HANDLE x) {
            auto obj = find_any_object(x);
            return obj && !obj->stock && obj->owner == task;
        };
        if (owned(dc.pen))
            dc.pen = stock_object(BLACK_PEN);
        if (owned(dc.brush))
            dc.brush = stock_object(WHITE_BRUSH);
        if (owned(dc.font))
            dc.font = stock_object(SYSTEM_FONT);
        // The DC also points straight at the bitmap's surface, which dies with the bitmap, so
        // surface must change along with the handle. The clip shrinks to the stock bitmap's single
        // pixel.
        if (owned(dc.bitmap)) {
            dc.bitmap = stock_bitmap();
            dc.surface = find_any_object(dc.bitmap)->bitmap.surface.get();
            dc.clip = { RECT { 0, 0, 1, 1 } };
        }
    }
    int released = 0;
    // Selection counts are not consulted here, unlike in DeleteObject, since the passes above have
    // dealt with the DCs. Icons are deleted too but add nothing to the result.
    for (HANDLE h : others) {
        released += counts_as_object(*find_any_object(h)) ? 1 : 0;
        remove_object(h);
    }
    return released;
}

HICON create_icon(IconImage const& image)
{
    // Both sides are known to be positive before the product is formed, so the casts to size_t
    // cannot turn a negative into a huge number.
    if (image.width <= 0 || image.height <= 0 || image.width > 256 || image.height > 256
        || image.pixels.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return 0;
    auto o = new_object(ObjectKind::Icon);
    o->icon.colour = std::make_unique<Surface>(image.width, image.height);
    o->icon.mask.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            auto i = static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x);
            // The alpha byte is dropped from the colour and reduced to 0 or 1 in the mask:
            // 0x80FF0000 gives 0xFF0000 and 1, 0x00FF0000 the same colour and 0.
            o->icon.colour->set_pixel(x, y, image.pixels[i] & 0xFFFFFF);
            o->icon.mask[i] = (image.pixels[i] >> 24) != 0;
        }
    }
    return charge(std::move(o));
}

bool destroy_icon(HICON icon)
{
    if (!find_object(icon, ObjectKind::Icon))
        return false;
    remove_object(icon);
    return true;
}

}

using namespace win16::gdi;

HGDIOBJ GetStockObject(int index) { return stock_object(index); }

// Styles are accepted as one contiguous range. A width below 1 is stored as 1, so GetObject
// reports 1 for a pen created with 0.
HPEN CreatePen(int style, int width, COLORREF colour)
{
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        return 0;
    auto o = new_object(ObjectKind::Pen);
    o->pen = { static_cast<UINT>(style), width < 1 ? 1 : width, colour };
    return charge(std::move(o));
}

HPEN CreatePenIndirect(LOGPEN const* pen)
{
    return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : 0;
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    auto o = new_object(ObjectKind::Brush);
    o->brush = { BS_SOLID, colour, 0 };
    return charge(std::move(o));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF colour)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return 0;
    auto o = new_object(ObjectKind::Brush);
    o->brush = { BS_HATCHED, colour, hatch };
    return charge(std::move(o));
}

HBRUSH CreateBrushIndirect(LOGBRUSH const* brush)
{
    if (!brush)
        return 0;
    switch (brush->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(brush->lbColor);
    case BS_HATCHED:
        return CreateHatchBrush(brush->lbHatch, brush->lbColor);
    case BS_NULL: {
        auto o = new_object(ObjectKind::Brush);
        o->brush = { BS_NULL, 0, 0 };
        return charge(std::move(o));
    }
    default:
        // FIXME: pattern brushes (BS_PATTERN) are not made.
        return 0;
    }
}

HFONT CreateFontIndirect(LOGFONT const* font)
{
    if (!font)
        return 0;
    auto o = new_object(ObjectKind::Font);
    o->font.logfont = *font;
    // The caller's name may fill the whole array without a terminator; forcing one here keeps
    // later string reads inside the field.
    o->font.logfont.lfFaceName[LF_FACESIZE - 1] = '\0';
    return charge(std::move(o));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
    BYTE underline, BYTE strike_out, BYTE char_set, BYTE out_precision, BYTE clip_precision, BYTE quality,
    BYTE pitch_and_family, LPCSTR face)
{
    LOGFONT lf {};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strike_out;
    lf.lfCharSet = char_set;
    lf.lfOutPrecision = out_precision;
    lf.lfClipPrecision = clip_precision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitch_and_family;
    if (face)
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height)
{
    if (!find_dc(hdc))
        return 0;
    // A zero side gives the shared stock bitmap, and is tested before negative sides, so 0 x -5
    // gives it too. DeleteObject answers TRUE for it without freeing it, so the caller can treat
    // it like a bitmap of its own.
    if (width == 0 || height == 0)
        return stock_bitmap();
    if (width < 0 || height < 0 || width > 4096 || height > 4096)
        return 0;
    auto o = new_object(ObjectKind::Bitmap);
    o->bitmap.surface = std::make_unique<Surface>(width, height);
    // Zero: the display's own format, whatever depth the session runs at.
    o->bitmap.bits_per_pixel = 0;
    return charge(std::move(o));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, LPCVOID bits)
{
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || planes != 1)
        return 0;
    if (bits_per_pixel != 1 && bits_per_pixel != 32)
        return 0;
    auto o = new_object(ObjectKind::Bitmap);
    o->bitmap.surface = std::make_unique<Surface>(width, height);
    o->bitmap.bits_per_pixel = static_cast<int>(bits_per_pixel);
    if (bits) {
        auto bytes = static_cast<std::uint8_t const*>(bits);
        // Win16 bitmap rows are padded to a whole number of 16-bit words.
        size_t stride = bits_per_pixel == 1 ? static_cast<size_t>((width + 15) / 16 * 2)
                                            : static_cast<size_t>(width) * 4;
        // At one bit per pixel a width of 17 gives (17 + 15) / 16 * 2 = 4 bytes a row; at 32 bits
        // a row is 68 bytes, already whole words.
        for (int y = 0; y < height; ++y) {
            auto row = bytes + stride * static_cast<size_t>(y);
            for (int x = 0; x < width; ++x) {
                std::uint32_t rgb;
                if (bits_per_pixel == 1) {
                    // The leftmost pixel is the high bit: x = 9 reads byte 1 with mask 0x40. Set
                    // bits become white, clear bits black.
                    rgb = (row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFF : 0;
                } else {
                    auto p = row + 4 * x;
                    // Bytes come blue, green, red, then one that is ignored: 0x10, 0x20, 0x30
                    // become 0x302010.
                    rgb = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
                        | (static_cast<std::uint32_t>(p[2]) << 16);
                }
                o->bitmap.surface->set_pixel(x, y, rgb);
            }
        }
    }
    return charge(std::move(o));
}

// The stock test comes before the selection test, so a stock object answers TRUE even while
// selected, and stays. DCs and icons are refused; an icon goes through destroy_icon.
BOOL DeleteObject(HGDIOBJ handle)
{
    auto o = find_any_object(handle);
    if (!o || o->kind == ObjectKind::Dc || o->kind == ObjectKind::Icon)
        return FALSE;
    if (o->stock)
        return TRUE;
    // Windows 3.1 keeps a selection count and refuses to free an object a DC still uses;
    // the object stays valid and the caller can deselect and try again.
    if (o->selections > 0)
        return FALSE;
    remove_object(handle);
    return TRUE;
}

int GetObject(HGDIOBJ handle, int size, LPVOID buffer)
{
    auto o = find_any_object(handle);
    if (!o)
        return 0;
    switch (o->kind) {
    case ObjectKind::Pen: {
        LOGPEN lp { o->pen.style, POINT { o->pen.width, 0 }, o->pen.colour };
        return copy_out(lp, size, buffer);
    }
    case ObjectKind::Brush: {
        LOGBRUSH lb { o->brush.style, o->brush.colour, o->brush.hatch };
        return copy_out(lb, size, buffer);
    }
    case ObjectKind::Font:
        return copy_out(o->font.logfont, size, buffer);
    case ObjectKind::Bitmap: {
        auto& s = *o->bitmap.surface;
        BITMAP bm {};
        bm.bmWidth = s.width();
        bm.bmHeight = s.height();
        int bits = o->bitmap.bits_per_pixel, planes = 1;
        // The display's format is looked up at query time. Depth 4 is reported as 4 planes of 1
        // bit, depth 15 as 1 plane of 16 bits, and any other depth as 1 plane of that many bits.
        if (bits == 0) {
            int depth = display_config().bits_per_pixel;
            bits = depth == 4 ? 1 : depth == 15 ? 16 : depth;
            planes = depth == 4 ? 4 : 1;
        }
        bm.bmPlanes = static_cast<BYTE>(planes);
        bm.bmBitsPixel = static_cast<BYTE>(bits);
        // Win16 bitmap rows are a whole number of 16-bit words.
        bm.bmWidthBytes = (s.width() * bits + 15) / 16 * 2;
        // bmWidthBytes is for one plane: a bitmap 10 pixels wide at depth 4 has (10 * 1 + 15) / 16
        // * 2 = 2.
        return copy_out(bm, size, buffer);
    }
    default:
        return 0;
    }
}

BOOL UnrealizeObject(HGDIOBJ handle) { return find_any_object(handle) ? TRUE : FALSE; }
