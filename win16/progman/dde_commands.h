// The command language Program Manager executes over DDE: bracketed commands with
// parenthesised, comma-separated arguments, quoted or bare, in the session's code page.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win16::progman {

struct DdeCommand {
    std::string name;
    std::vector<std::string> args;
};

// Splits a command string such as "[CreateGroup(Tools)][ShowGroup(Tools,1)]" into its
// commands. Blanks between commands and around bare arguments are dropped; a quoted
// argument keeps everything between its quotes, brackets and commas included. The second
// byte of a double-byte character is never taken for punctuation (in Big5 it may be ']'
// or '\'). Returns nullopt when the string is not well formed; an empty string gives an
// empty list.
std::optional<std::vector<DdeCommand>> parse_dde_commands(std::string_view text, int code_page);

}
