// The EDID FILE that edid, new --edid and monitor-info --edid take from the host.
#include "app/edid_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace app {

std::optional<std::vector<char>> read_edid_file(std::string const& path, std::string& error)
{
    std::error_code ec;
    // A directory opens like a file on Linux and fails only when read, so it is refused first.
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a directory; name an EDID file";
        return std::nullopt;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return std::nullopt;
    }
    std::vector<char> bytes;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    bool const failed = std::ferror(f) != 0;
    int const read_errno = errno;
    std::fclose(f);
    if (failed) {
        error = path + ": cannot be read: " + std::strerror(read_errno);
        return std::nullopt;
    }
    if (bytes.size() < 128) {
        error = path + ": " + std::to_string(bytes.size()) + " bytes; an EDID block has at least 128";
        return std::nullopt;
    }
    return bytes;
}

}
