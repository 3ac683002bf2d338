// The session's screen: the framebuffer every window paints into, and its size as the
// screen metrics report it.
#pragma once

#include "win16/gdi/surface.h"

namespace win16::user {

// Replaces the screen with a new one of the given size (a session start does this).
void set_screen_size(int width, int height);
gdi::Surface& screen();

}
