// The copy dialog's progress bar: a raised grey bar filled in red by the share of the
// source bytes copied, with the percentage written across its middle.
#include "install/install.h"

namespace install {

// Paints from back to front: the grey face, a one-pixel bevel, the red share and the text. The
// share is worked out afresh from BytesDone and BytesTotal, so a repaint at any moment shows the
// current state.
#define BAR_LIGHT RGB(224, 224, 224)
#define BAR_DARK RGB(128, 128, 128)
#define BAR_FILL RGB(255, 0, 0)

void PaintProgress(HDC hDC, LPCRECT lprcItem)
{
    RECT rc;
    RECT rcFill;
    HPEN hLightPen;
    HPEN hDarkPen;
    HGDIOBJ hOldPen;
    HBRUSH hFillBrush;
    LONG lPercent;
    char szPercent[16];

    rc = *lprcItem;
    FillRect(hDC, &rc, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));

    // FillRect leaves out the right and bottom edges, so the pen lines must move in by one pixel
    // to stay on the face.
    rc.right--;
    rc.bottom--;
    hLightPen = CreatePen(PS_SOLID, 1, BAR_LIGHT);
    hDarkPen = CreatePen(PS_SOLID, 1, BAR_DARK);
    hOldPen = SelectObject(hDC, hLightPen);
    MoveTo(hDC, rc.left, rc.bottom);
    LineTo(hDC, rc.left, rc.top);
    LineTo(hDC, rc.right, rc.top);
    SelectObject(hDC, hDarkPen);
    LineTo(hDC, rc.right, rc.bottom);
    LineTo(hDC, rc.left, rc.bottom);
    SelectObject(hDC, hOldPen);
    DeleteObject(hLightPen);
    DeleteObject(hDarkPen);

    rc.left++;
    rc.top++;
    lPercent = 0;
    // The copy dialog opens before the list is built, so the total can still be 0; the bar then
    // stays empty at 0%.
    if (BytesTotal != 0) {
        // Fractions are dropped: 500 of 1,500 bytes give 33, and an inner width of 200 then gets
        // 66 red pixels.
        lPercent = BytesDone * 100 / BytesTotal;
        rcFill = rc;
        rcFill.right = rc.left + static_cast<int>(lPercent * (rc.right - rc.left) / 100);
        hFillBrush = CreateSolidBrush(BAR_FILL);
        FillRect(hDC, &rcFill, hFillBrush);
        DeleteObject(hFillBrush);
    }

    wsprintf(szPercent, "%d%%", static_cast<int>(lPercent));
    SetTextColor(hDC, RGB(0, 0, 0));
    SetBkMode(hDC, TRANSPARENT);
    DrawText(hDC, szPercent, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}
