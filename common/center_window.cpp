// Centring a window on the screen; the window keeps its size and is repainted where it lands.
#include "common/center_window.h"

void CenterWindow(HWND hWnd)
{
    RECT rcWindow;
    int nWidth;
    int nHeight;

    GetWindowRect(hWnd, &rcWindow);
    nWidth = rcWindow.right - rcWindow.left;
    nHeight = rcWindow.bottom - rcWindow.top;
    MoveWindow(hWnd, (GetSystemMetrics(SM_CXSCREEN) - nWidth) / 2,
        (GetSystemMetrics(SM_CYSCREEN) - nHeight) / 2, nWidth, nHeight, TRUE);
}
