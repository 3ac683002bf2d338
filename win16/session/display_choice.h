// The display a Windows session comes up in, as SYSTEM.INI configures it: the [boot]
// display.drv driver and its [DISPLAY] keys, checked against the adapter's memory.
#pragma once

#include "win16/gdi/display.h"

#include <cstdint>
#include <string>

namespace win16::session {

struct DisplayChoice {
    // The driver file name in lower case ("vga.drv", "s3trio.drv", ...).
    std::string driver;
    // What the programs see: the screen (a virtual desktop under norr.drv), depth and dpi.
    gdi::DisplayConfig config;
    // The mode set through INT 10h 4F02h: the physical picture the monitor shows.
    std::uint16_t vesa = 0x12;
    int mode_width = 640;
    int mode_height = 480;
    // "16", "256", "32K", "64K" or "16.7M".
    std::string colours = "16";
    // Why an S3 mode was refused and VGA taken instead; empty when nothing fell back.
    std::string fallback;
};

// The 640x480 16-colour VGA display of the standard driver.
DisplayChoice vga_display();

// Reads SYSTEM.INI through the profile calls of the current DOS and decides the display
// for an adapter with `memory_kb` of display memory.
DisplayChoice choose_display(unsigned memory_kb);

}
