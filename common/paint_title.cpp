// The title band: blue text on whatever the window's background is, centred across a band
// near the top of the client area. An iconic window gets nothing but its paint validated.
#include "common/paint_title.h"

void PaintTitle(HWND hWnd, HFONT hFont, LPCSTR lpszTitle)
{
    PAINTSTRUCT ps;
    RECT rcBand;
    HDC hDC;
    HGDIOBJ hOldFont;

    hDC = BeginPaint(hWnd, &ps);
    if (!IsIconic(hWnd)) {
        GetClientRect(hWnd, &rcBand);
        rcBand.left += TITLE_BAND_INSET;
        rcBand.right -= TITLE_BAND_INSET;
        rcBand.bottom = rcBand.top + TITLE_BAND_BOTTOM;
        rcBand.top += TITLE_BAND_TOP;
        hOldFont = SelectObject(hDC, hFont);
        SetTextColor(hDC, TITLE_TEXT_COLOR);
        SetBkMode(hDC, TRANSPARENT);
        DrawText(hDC, lpszTitle, -1, &rcBand, DT_CENTER | DT_SINGLELINE);
        SelectObject(hDC, hOldFont);
    }
    EndPaint(hWnd, &ps);
}
