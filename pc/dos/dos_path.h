// DOS path names: a typed path (absolute, drive-relative or relative to the current
// directory, with "." and "..") turned into a drive and a list of folded 8.3 names.
#pragma once

#include "pc/dos/dos_error.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pc::dos {

// A full path is at most 66 characters ("C:\" and 63 more): the 67-byte current-directory
// field of DOS, with its terminator, is where every path is made canonical.
inline constexpr size_t MaxPathLength = 66;

// The current drive and the current directory of every drive, as one DOS program or one
// Windows task sees them. Directories are kept without drive and leading backslash
// ("WINDOWS\SYSTEM"; empty for the root).
struct DosProcess {
    char drive = 'C';
    std::array<std::string, 26> directories {};

    std::string const& directory(char letter) const { return directories[static_cast<size_t>(letter - 'A')]; }
    std::string& directory(char letter) { return directories[static_cast<size_t>(letter - 'A')]; }
};

struct DosPath {
    char drive = 'C';
    // Folded names from the root down; the last one may hold wildcards when asked for.
    std::vector<std::string> names;
    // The path ended in a backslash (or named a root): it can only name a directory.
    bool trailing_separator = false;
    // The last name is a reserved device name (NUL, CON, ...), whatever directory it is in.
    std::string device;

    // "C:\WINDOWS\SYSTEM.INI"; the root is "C:\".
    std::string text() const;
    // Without drive and leading backslash: "WINDOWS\SYSTEM.INI".
    std::string relative() const;
};

// Parses a path for the given process. '/' counts as a backslash, as DOS lets it. A NUL
// or other control character, a bad name, ".." above the root or a canonical path longer
// than MaxPathLength is an error (3, path not found; 2 when only the last name is bad;
// 15 for a drive letter outside A to Z).
Error parse_path(std::string_view text, DosProcess const& process, bool wildcards_in_last, DosPath& out);

}
