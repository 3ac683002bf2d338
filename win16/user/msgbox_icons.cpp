// The message-box icons, drawn with GDI in 32 x 32 pixels: a red stop disc, a question
// mark and an information "i" on blue discs, and an exclamation mark on a yellow triangle.
#include "win16/user/msgbox.h"

namespace win16::user {

namespace {

    // The ellipse box runs from 1 to 31 both ways, leaving a pixel free at each side of the icon.
    void disc(HDC hdc, int x, int y, COLORREF fill)
    {
        HBRUSH brush = CreateSolidBrush(fill);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        HGDIOBJ old_brush = SelectObject(hdc, brush);
        HGDIOBJ old_pen = SelectObject(hdc, pen);
        Ellipse(hdc, x + 1, y + 1, x + 31, y + 31);
        // The old objects go back first: GDI does not delete a pen or brush that is still
        // selected.
        SelectObject(hdc, old_pen);
        SelectObject(hdc, old_brush);
        DeleteObject(pen);
        DeleteObject(brush);
    }

    // Right and bottom are excluded, as FillRect has it: 7 to 25 paints 18 columns.
    void bar(HDC hdc, int left, int top, int right, int bottom, COLORREF colour)
    {
        RECT r { left, top, right, bottom };
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(hdc, &r, brush);
        DeleteObject(brush);
    }

    void glyph(HDC hdc, int x, int y, char const* text, COLORREF colour)
    {
        // A negative height asks for 24-unit characters rather than a 24-unit cell.
        HFONT font = CreateFont(-24, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_ROMAN, "Times New Roman");
        HGDIOBJ old = SelectObject(hdc, font);
        int old_mode = SetBkMode(hdc, TRANSPARENT);
        COLORREF old_colour = SetTextColor(hdc, colour);
        RECT r { x, y + 2, x + 32, y + 30 };
        // DT_VCENTER works only together with DT_SINGLELINE.
        DrawText(hdc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SetTextColor(hdc, old_colour);
        SetBkMode(hdc, old_mode);
        SelectObject(hdc, old);
        DeleteObject(font);
    }

    void triangle(HDC hdc, int x, int y)
    {
        // Row by row from the apex, with a black outline on both slopes and the base.
        for (int row = 0; row < 28; ++row) {
            // Widens by a pixel per side every second row: row 0 gives 1, row 27 gives 14, which
            // spans x + 2 to x + 30.
            int half = row / 2 + 1;
            int cy = y + 2 + row;
            bar(hdc, x + 16 - half, cy, x + 16 + half, cy + 1, RGB(0, 0, 0));
            // Yellow stops a pixel short of each black edge. The first two rows have no room for
            // it, and row 27 stays black as the base.
            if (half > 1 && row < 27)
                bar(hdc, x + 17 - half, cy, x + 15 + half, cy + 1, RGB(255, 255, 0));
        }
    }

}

void draw_message_box_icon(HDC hdc, int x, int y, UINT icon)
{
    // Expects the style already masked with MB_ICONMASK; any extra bit would match no case.
    switch (icon) {
    case MB_ICONHAND:
        disc(hdc, x, y, RGB(255, 0, 0));
        bar(hdc, x + 7, y + 13, x + 25, y + 19, RGB(255, 255, 255));
        break;
    case MB_ICONQUESTION:
        disc(hdc, x, y, RGB(0, 0, 255));
        glyph(hdc, x, y, "?", RGB(255, 255, 255));
        break;
    case MB_ICONEXCLAMATION:
        triangle(hdc, x, y);
        // The stem takes 12 rows and the dot 3, with two yellow rows between them.
        bar(hdc, x + 15, y + 10, x + 18, y + 22, RGB(0, 0, 0));
        bar(hdc, x + 15, y + 24, x + 18, y + 27, RGB(0, 0, 0));
        break;
    case MB_ICONASTERISK:
        disc(hdc, x, y, RGB(0, 0, 255));
        bar(hdc, x + 14, y + 7, x + 18, y + 11, RGB(255, 255, 255));
        bar(hdc, x + 14, y + 13, x + 18, y + 25, RGB(255, 255, 255));
        break;
    }
}

}
