# The browser build: em++ with emscripten's own fibers (Asyncify), C++ exceptions (a task's
# end unwinds its stack) and no threads, so the page needs no special server headers.
# Build-time tools (the resource compiler, the font table maker) come from the native build
# named by Q472_HOST_BUILD, because they must run on this machine.
if(NOT Q472_HOST_BUILD)
    message(FATAL_ERROR "the browser build needs -DQ472_HOST_BUILD=<native build dir> for its build tools")
endif()

add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Files whose native version needs a library the page does not have, and what replaces them.
set(Q472_WEB_SWAPS
    "win16/gdi/png_writer.cpp=web/host/png_writer.cpp"
    "win16/gdi/font_engine.cpp=web/host/font_engine.cpp"
    "win16/kernel/fiber.cpp=web/host/fiber.cpp")

# Where the page finds what the native build reads from the source tree.
set(Q472_DATA_DIR "/q472")

# Only test programs use what pkg-config finds; the browser build has none.
find_package(PkgConfig QUIET)
