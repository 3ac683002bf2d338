// Loads the window's shared object on demand; headless commands never come here.
#include "app/sdl_window.h"

#include "app/run_time_files.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace app {

std::filesystem::path window_library_path() { return run_time_files().plugin_dir / "libq472_window.so"; }

std::unique_ptr<ScreenSink> open_sdl_window(int width, int height, std::string& error)
{
#ifdef __EMSCRIPTEN__
    // The page draws on its own canvas.
    (void)width;
    (void)height;
    error = "the page has no host window";
    return nullptr;
#else
    auto path = window_library_path();
    // Kept loaded for the life of the process: the window's code runs until exit.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        char const* why = dlerror();
        error = "cannot load the window (" + std::string(why ? why : path.string())
            + "); a build without SDL2 has none; run headless: --headless --script FILE";
        return nullptr;
    }
    auto open = reinterpret_cast<OpenWindowFn>(dlsym(lib, OpenWindowSymbol));
    if (!open) {
        error = "cannot load the window (" + path.string() + " has no " + OpenWindowSymbol + ")";
        return nullptr;
    }
    return std::unique_ptr<ScreenSink>(open(width, height, &error));
#endif
}

}
