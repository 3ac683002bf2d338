// GDI's handle table: pens, brushes, fonts, bitmaps, device contexts and icons share one
// 16-bit handle space, and every call looks its handle up here before touching anything.
#pragma once

#include "win16/gdi/surface.h"
#include <windows.h>

#include <memory>

namespace win16::gdi {

class FontInstance;
struct DeviceContext;

enum class ObjectKind {
    Pen,
    Brush,
    Font,
    Bitmap,
    Dc,
    Icon,
};

struct PenData {
    UINT style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};

struct BrushData {
    UINT style = BS_SOLID;
    COLORREF colour = 0;
    int hatch = 0;
};

struct FontData {
    LOGFONT logfont {};
    FontInstance const* realised = nullptr;
};

struct BitmapData {
    std::unique_ptr<Surface> surface;
    int planes = 1;
    int bits_per_pixel = 32;
};

struct IconData {
    std::unique_ptr<Surface> colour;
    // One byte per pixel: non-zero where the icon is opaque.
    std::vector<std::uint8_t> mask;
};

struct GdiObject {
    ObjectKind kind;
    HTASK owner = 0;
    bool stock = false;
    // DCs this object is selected into; an object in use cannot be deleted.
    int selections = 0;
    PenData pen;
    BrushData brush;
    FontData font;
    BitmapData bitmap;
    IconData icon;
    std::unique_ptr<DeviceContext> dc;
};

HANDLE add_object(std::unique_ptr<GdiObject> object);
// A DC object with the given state, owned by the current task; it takes over the storage
// of the DC removed last by remove_dc_object, so that opening and closing one per repaint
// allocates nothing. Handles are the same as add_object would give.
HANDLE add_dc_object(DeviceContext state);
void remove_dc_object(HANDLE handle);
// Null for 0, a stale handle or a handle of another kind.
GdiObject* find_object(HANDLE handle, ObjectKind kind);
GdiObject* find_any_object(HANDLE handle);
void remove_object(HANDLE handle);
HTASK current_task();
HANDLE stock_object(int index);
HBITMAP stock_bitmap();
// Drops the DC's hold on its selected objects (before the DC goes away).
void deselect_all(DeviceContext& dc);

}
