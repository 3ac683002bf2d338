// Small text helpers of COMMAND.COM: case folding, argument splitting and the messages
// for DOS errors.
#pragma once

#include "pc/dos/dos_error.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc::dos {

inline char upper_char(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = upper_char(c);
    return out;
}

inline std::string_view trim_left(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

// Words split at blanks and tabs, as a DOS program's argv sees them; a quoted
// part keeps its blanks.
std::vector<std::string> split_arguments(std::string_view tail);

// What VER prints and $V shows.
std::string version_text();
// The date and time of a moment, in milliseconds since 1 January 1980 (DOS's first day), as
// DATE ("Mon 04-06-1992") and TIME (" 8:00:00.00a") show them.
std::string date_text(std::uint64_t ms);
std::string time_text(std::uint64_t ms);

// The message COMMAND.COM prints for a failed file operation on `name`, with its line end.
std::string error_text(Error error, std::string_view name);

}
