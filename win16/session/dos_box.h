// The window a DOS application started from Windows runs in: a plain top-level window
// titled as the command, showing the program's output lines in the OEM fixed font.
#pragma once

#include "win16/kernel/loader.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace win16::session {

inline constexpr char DosBoxClass[] = "WinOldAp";

// Registers the window class (once) and gives the factory the loader opens DOS boxes with.
kernel::DosBoxFactory dos_box_factory();

// The lines a DOS box window shows, oldest first; empty for any other window.
std::vector<std::string> dos_box_lines(HWND hwnd);

}
