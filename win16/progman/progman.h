// Program Manager: the shell task with its group windows and items, and the DDE server
// for application "PROGMAN", topic "PROGMAN". Groups live in PROGMAN.INI and .GRP files.
#pragma once

#include "win16/kernel/module.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win16::progman {

inline constexpr char ProgmanModuleName[] = "PROGMAN";
inline constexpr char ProgmanClass[] = "Progman";
inline constexpr char ProgmanTitle[] = "Program Manager";
// The class of the group windows inside the main window.
inline constexpr char GroupClass[] = "PMGroup";

// The PROGMAN built-in module; PROGMAN.EXE stubs name it. A session registers it when it
// starts (progman_module), again each time in case another module took the name.
extern kernel::Module const ProgmanModule;
kernel::Module const* progman_module();

// How Exit Windows ends the session. The session installs its ExitWindows when it starts;
// without one (Program Manager alone, as in its tests) the command only asks.
using ExitWindowsProc = BOOL (*)(DWORD dwReturnCode, UINT reserved);
void set_exit_windows(ExitWindowsProc proc);

// What the running Program Manager shows: its groups in window order with their items.
struct ItemView {
    std::string title;
    std::string command_line;
    std::string directory;
};
struct GroupView {
    std::string name;
    std::string file;
    HWND window = 0;
    bool minimized = false;
    std::vector<ItemView> items;
};
// Empty when Program Manager is not running.
std::vector<GroupView> shown_groups();

// The screen point a double click must hit to open the item with this title (compared
// ignoring case) in a group window that is shown, not minimised, and not covered there;
// groups are searched from the top of the window order. nullopt when there is none.
std::optional<POINT> item_screen_point(std::string_view title);

// The command line and working directory of the last item Program Manager started, and
// what WinExec returned for it.
struct ItemLaunch {
    std::string command_line;
    std::string directory;
    UINT result = 0;
};
std::optional<ItemLaunch> last_item_launch();

// Conversations Program Manager is holding with DDE clients whose windows still exist.
size_t dde_conversation_count();

}
