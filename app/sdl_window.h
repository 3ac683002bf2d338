// The host window that shows the simulated monitor, loaded from its shared object only when
// a window session opens one, so that headless commands never load SDL.
#pragma once

#include "app/screen_sink.h"

#include <filesystem>
#include <memory>
#include <string>

namespace app {

// Where the window's shared object is looked for: beside the other files the tool loads.
std::filesystem::path window_library_path();

// Opens the window; nullptr with a message when the shared object is missing (a build
// without SDL2) or there is no display to open it on.
std::unique_ptr<ScreenSink> open_sdl_window(int width, int height, std::string& error);

}
