// The 3-D dialog-controls kit: a task registers, asks for its dialogs to be subclassed
// automatically, passes on system colour changes and unregisters before it ends.
#pragma once

#include <win16/types.h>

#define CTL3D_BUTTONS 0x0001
#define CTL3D_LISTBOXES 0x0002
#define CTL3D_EDITS 0x0004
#define CTL3D_COMBOS 0x0008
#define CTL3D_STATICTEXTS 0x0010
#define CTL3D_STATICFRAMES 0x0020
#define CTL3D_ALL 0xFFFF

BOOL Ctl3dRegister(HINSTANCE hInstance);
BOOL Ctl3dUnregister(HINSTANCE hInstance);
BOOL Ctl3dAutoSubclass(HINSTANCE hInstance);
BOOL Ctl3dColorChange();
BOOL Ctl3dSubclassDlg(HWND hDlg, WORD grbit);
BOOL Ctl3dSubclassDlgEx(HWND hDlg, DWORD grbit);
BOOL Ctl3dSubclassCtl(HWND hWnd);
// What the kit answers to WM_CTLCOLOR: the face brush, with the DC's colours set.
HBRUSH Ctl3dCtlColor(HDC hdc, LONG lParam);
HBRUSH Ctl3dCtlColorEx(UINT wm, WPARAM wParam, LPARAM lParam);
BOOL Ctl3dEnabled();
WORD Ctl3dGetVer();
