// The blue title band painted at the top of the caption-less dialogs of the mode utility
// and the installer.
#pragma once

#include <windows.h>

// Edges of the band inside the client area, in pixels.
#define TITLE_BAND_INSET 10
#define TITLE_BAND_TOP 12
#define TITLE_BAND_BOTTOM 42
#define TITLE_TEXT_COLOR RGB(0, 0, 255)

// Handles WM_PAINT of the window: draws the text in the font, centred across the band.
void PaintTitle(HWND hWnd, HFONT hFont, LPCSTR lpszTitle);
