// PERCENT.DLL: the library that gives programs the "PercentClass" child window, a bar that
// shows a percentage sent to it with message 1026.
#pragma once

#include "win16/kernel/module.h"

#include <windows.h>

namespace win16::percent {

inline constexpr char ModuleName[] = "PERCENT";
inline constexpr char ClassName[] = "PercentClass";
// WM_USER + 2: lParam's low byte is the percentage (0 to 100; more shows a full bar), the
// next byte a style that this bar does not use. Returns the percentage shown before.
inline constexpr UINT SetPercentMessage = WM_USER + 2;

// The colours of the part of the bar that is done and of the rest.
inline constexpr COLORREF DoneColour = RGB(0, 0, 128);
inline constexpr COLORREF RemainingColour = RGB(255, 255, 255);

// The library as the loader knows it: LoadLibrary("PERCENT.DLL") finds the module a
// PERCENT.DLL stub names once this record is registered.
extern kernel::Module const PercentModule;

// The width in pixels of the done part of a bar WIDTH pixels wide.
int done_width(int width, int percent);

}
