// The EDID FILE that edid, new --edid and monitor-info --edid take from the host: read whole,
// or refused with a message that names the problem.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// The file's bytes when it is a regular file of 128 bytes to 64 KiB; otherwise nullopt,
// with error saying why, starting with the path (a usage error, exit 2). A first block
// with a bad header or checksum is still taken (a monitor may send one): `warning` then
// says what is wrong with it.
std::optional<std::vector<char>> read_edid_file(std::string const& path, std::string& error, std::string& warning);

// The EDID of a monitor connected to this computer, from the kernel's DRM connectors
// (/sys/class/drm/CONNECTOR/status and edid; Q472_DRM_ROOT names another root, for tests).
// connector names one ("card0-HDMI-A-1", or "HDMI-A-1" without the card); empty takes the
// first connected one in name order. nullopt with error listing what was found (exit 1).
std::optional<std::vector<char>> read_host_edid(std::string const& connector, std::string& error);

}
