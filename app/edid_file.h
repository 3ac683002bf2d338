// The EDID FILE that edid, new --edid and monitor-info --edid take from the host: read whole,
// or refused with a message that names the problem.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// The file's bytes when it can be read and holds at least one 128-byte block; otherwise
// nullopt, with error saying why, starting with the path (a usage error, exit 2).
std::optional<std::vector<char>> read_edid_file(std::string const& path, std::string& error);

}
