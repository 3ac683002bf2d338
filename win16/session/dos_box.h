// The window a DOS application started from Windows runs in: a plain top-level window
// titled as the command, 80 by 25 character cells in the OEM fixed font, showing what the
// program prints; at COMMAND.COM's prompt it takes the keyboard for the line being typed.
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

// The rows a DOS box window shows, top first (the typed line last while one is typed);
// empty for any other window.
std::vector<std::string> dos_box_lines(HWND hwnd);

}
