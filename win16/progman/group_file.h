// Program groups and their .GRP files. Our files are DOS text, not the binary layout of
// Windows 3.1: a signature line, then "Key=value" lines, each item opened by a line
// "[Item]". Values run verbatim to the end of the line, so they may hold any character
// but CR and LF; unknown keys are skipped, so later versions can add some.
//
//     Q472 Program Group 1
//     Name=Vistrel Q472 Utilities
//     ShowCommand=1
//     [Item]
//     Command=C:\WINDOWS\SYSTEM\VQ472A.EXE SETUP
//     Title=Setup
//     IconFile=C:\WINDOWS\SYSTEM\VQ472A.EXE
//     IconIndex=0
//     Position=0 0
//     Directory=
//     HotKey=0
//     Minimize=0
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win16::progman {

inline constexpr std::string_view GroupFileSignature = "Q472 Program Group 1";

struct ProgramItem {
    std::string command_line;
    std::string title;
    std::string icon_path;
    int icon_index = 0;
    // Top-left of the item's cell in the group window's client area.
    POINT position { 0, 0 };
    // Working directory; empty means the program's own directory.
    std::string directory;
    WORD hot_key = 0;
    bool minimize = false;
};

struct ProgramGroup {
    std::string name;
    // Full DOS path of the .GRP file.
    std::string file;
    // The N of its GroupN entry in PROGMAN.INI.
    int number = 0;
    // The ShowGroup code the group was last shown with (1 normal, 2 minimised ...).
    int show_command = SW_SHOWNORMAL;
    std::vector<ProgramItem> items;
};

// A value a group file can hold: no CR, LF or other control character.
bool is_storable_text(std::string_view text);

// Reads a group file on the current DOS; nullopt when it is missing, has no signature or
// has no group name. `file` and `number` are left for the caller.
std::optional<ProgramGroup> read_group_file(char const* dos_path);
// Writes the whole file anew; false when the file cannot be written completely.
bool write_group_file(ProgramGroup const& group);

}
