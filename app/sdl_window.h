// The host window that shows the simulated monitor: the picture scaled to fit, the
// monitor's power state, and the keyboard and mouse of the host turned into PC input.
#pragma once

#include "app/screen_sink.h"

#include <memory>
#include <string>

namespace app {

// Opens the window; nullptr with a message when there is no display to open it on.
std::unique_ptr<ScreenSink> open_sdl_window(int width, int height, std::string& error);

}
