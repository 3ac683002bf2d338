// The EDID FILE that edid, new --edid and monitor-info --edid take from the host.
#include "app/edid_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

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

namespace {

    // sysfs files report a size of 0, so they are read to their end; a cap keeps a
    // made-up tree from feeding an endless stream.
    constexpr size_t MaxHostEdid = 64 * 1024;

    std::optional<std::string> read_small(std::filesystem::path const& p)
    {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(p, ec))
            return std::nullopt;
        std::ifstream in(p, std::ios::binary);
        if (!in)
            return std::nullopt;
        std::string out(MaxHostEdid + 1, '\0');
        in.read(out.data(), static_cast<std::streamsize>(out.size()));
        out.resize(static_cast<size_t>(in.gcount()));
        return out;
    }

}

std::optional<std::vector<char>> read_host_edid(std::string const& connector, std::string& error)
{
    namespace fs = std::filesystem;
    char const* env = std::getenv("Q472_DRM_ROOT");
    fs::path root = env && *env ? fs::path(env) : fs::path("/sys/class/drm");
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code e2;
        if (fs::is_regular_file(it->path() / "status", e2))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::string found;
    for (auto const& name : names) {
        auto dash = name.find('-');
        bool named = connector.empty() || name == connector
            || (name.starts_with("card") && dash != std::string::npos && name.substr(dash + 1) == connector);
        auto status = read_small(root / name / "status").value_or("");
        while (!status.empty() && (status.back() == '\n' || status.back() == ' '))
            status.pop_back();
        std::string what = status;
        if (status == "connected") {
            auto edid = read_small(root / name / "edid");
            if (!edid || edid->empty())
                what += ", no EDID";
            else if (edid->size() > MaxHostEdid)
                what += ", EDID larger than 64 KiB";
            else if (edid->size() < 128)
                what += ", EDID of " + std::to_string(edid->size()) + " bytes";
            else if (named)
                return std::vector<char>(edid->begin(), edid->end());
        }
        found += (found.empty() ? "" : ", ") + name + " (" + what + ")";
    }
    std::string const wanted = connector.empty() ? "no connected monitor with an EDID" : "connector '" + connector
            + "' has no connected monitor with an EDID";
    error = wanted + " in " + root.string() + "; found: " + (found.empty() ? std::string("no connectors") : found);
    return std::nullopt;
}

}
