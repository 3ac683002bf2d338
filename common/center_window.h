// Centring a top-level window on the screen, as the mode dialog, the disk prompt and the
// installer's dialogs do when they open.
#pragma once

#include <windows.h>

void CenterWindow(HWND hWnd);
