// The EDID FILE that edid, new --edid and monitor-info --edid take from the host.
#include "app/edid_file.h"
#include "pc/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace app {

// Size problems are errors, but a bad header or checksum only fills warning, so the caller must
// look at warning even when bytes come back.
std::optional<std::vector<char>> read_edid_file(std::string const& path, std::string& error, std::string& warning)
{
    // Read to the end (the kernel's DRM edid files report a size of 0), never past 64 KiB.
    auto read = pc::read_file_bounded(path, 64 * 1024);
    if (!read) {
        error = read.error + "; name an EDID file of 128 bytes to 64 KiB";
        return std::nullopt;
    }
    std::vector<char> bytes(read.bytes.begin(), read.bytes.end());
    warning.clear();
    if (bytes.size() >= 128) {
        static constexpr unsigned char Header[8] = { 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00 };
        // The last byte of an EDID block is chosen so that all 128 add up to a multiple of 256. A
        // sum of 5121, for example, leaves 1 and brings the warning. Blocks after the first are
        // not checked.
        unsigned sum = 0;
        for (size_t i = 0; i < 128; ++i)
            sum += static_cast<unsigned char>(bytes[i]);
        if (std::memcmp(bytes.data(), Header, sizeof Header) != 0)
            warning = path + ": the first block has no EDID header (00 FF FF FF FF FF FF 00); taken as it is";
        else if (sum % 256 != 0)
            warning = path + ": the first block's checksum is wrong (the bytes add up to "
                + std::to_string(sum % 256) + " modulo 256, not 0); taken as it is";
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
        // One byte beyond the cap is requested so that the caller can see an overrun: a 70000-byte
        // file comes back as 65537 bytes, which is more than MaxHostEdid.
        std::string out(MaxHostEdid + 1, '\0');
        // A shorter file sets the stream's fail state, which is expected here; gcount gives the
        // number of bytes that did arrive.
        in.read(out.data(), static_cast<std::streamsize>(out.size()));
        out.resize(static_cast<size_t>(in.gcount()));
        return out;
    }

}

std::optional<std::vector<char>> read_host_edid(std::string const& connector, std::string& error)
{
    namespace fs = std::filesystem;
    char const* env = std::getenv("Q472_DRM_ROOT");
    // A variable that is set but empty counts as unset.
    fs::path root = env && *env ? fs::path(env) : fs::path("/sys/class/drm");
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms keep a missing or unreadable root from throwing; the loop just ends
    // with the names gathered so far. The status test has its own e2, so a failure there does not
    // stop the walk.
    for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code e2;
        if (fs::is_regular_file(it->path() / "status", e2))
            names.push_back(it->path().filename().string());
    }
    // Directory order is unspecified, so sorting makes the choice repeatable. It goes by
    // characters: card10-... comes before card2-....
    std::sort(names.begin(), names.end());
    std::string found;
    for (auto const& name : names) {
        // The cut is at the first dash only, since connector names contain dashes themselves:
        // "card0-HDMI-A-1" yields "HDMI-A-1".
        auto dash = name.find('-');
        bool named = connector.empty() || name == connector
            || (name.starts_with("card") && dash != std::string::npos && name.substr(dash + 1) == connector);
        // The trailing newline has to go, or the exact comparison with "connected" would fail. An
        // unreadable status counts as empty.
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
        // Connectors that were not asked for are described too, so the error can show what else
        // could have been named.
        found += (found.empty() ? "" : ", ") + name + " (" + what + ")";
    }
    std::string const wanted = connector.empty() ? "no connected monitor with an EDID" : "connector '" + connector
            + "' has no connected monitor with an EDID";
    error = wanted + " in " + root.string() + "; found: " + (found.empty() ? std::string("no connectors") : found);
    return std::nullopt;
}

}
