// DOS 8.3 file names: which host names DOS can see, how a typed name is folded to its
// stored form, and the field-by-field wildcard match of the directory search.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pc::dos {

// True for a character DOS accepts inside a name field (letters of either case, digits and
// the punctuation ! # $ % & ' ( ) - @ ^ _ ` { } ~).
bool is_name_char(char c);

// The upper-case 8.3 form of a host file name, or nullopt when the host name is not a
// valid 8.3 name exactly (too long, two dots, a blank, a leading dot): such files are
// invisible to DOS.
std::optional<std::string> host_name_to_dos(std::string_view host_name);

// A name as a program passes it: upper-cased, each field cut to its 8 or 3 characters as
// DOS cuts them. With wildcards allowed, '*' and '?' may appear. nullopt for an empty name,
// a forbidden character, or "." and ".." (handled by the path parser).
std::optional<std::string> fold_name(std::string_view name, bool wildcards);

// The reserved device names, with or without an extension ("NUL", "nul.txt", "COM1").
bool is_device_name(std::string_view name);
// The device's own name ("NUL" for "nul.txt"), empty when the name is no device.
std::string device_name(std::string_view name);

// DOS wildcard match on folded names: both are split at the last '.' into an 8-character
// name and a 3-character extension padded with blanks; '?' matches any character or the
// padding, '*' matches the rest of its field and the characters after it in that field are
// ignored; a pattern without '.' has a blank extension.
bool wildcard_match(std::string_view pattern, std::string_view name);
bool has_wildcards(std::string_view name);

}
