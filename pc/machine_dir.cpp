// Loading, creating and saving machine directories.
#include "pc/machine_dir.h"
#include "pc/cmos.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace pc {

fs::path MachineDir::default_path()
{
    if (char const* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "q472" / "default";
    char const* home = std::getenv("HOME");
    return fs::path(home ? home : ".") / ".local" / "share" / "q472" / "default";
}

static std::optional<std::vector<std::uint8_t>> read_bytes(fs::path const& p)
{
    // A directory opens like a file and fails only when read; it counts as no file.
    std::error_code ec;
    if (fs::is_directory(p, ec))
        return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::optional<MachineDir> MachineDir::open(fs::path const& root, std::string& error)
{
    std::error_code ec;
    // The hint names the directory: a bare 'q472 new' would make the default machine instead.
    std::string const make_one = "make one with 'q472 --machine " + root.string() + " new'";
    if (!fs::exists(root, ec)) {
        error = root.string() + ": no such machine directory (" + make_one + ")";
        return std::nullopt;
    }
    if (!fs::is_directory(root, ec)) {
        error = root.string() + ": is not a directory; --machine names a machine directory";
        return std::nullopt;
    }
    if (!fs::exists(root / "machine.ini", ec)) {
        error = root.string() + ": not a machine directory, it has no machine.ini (" + make_one + ")";
        return std::nullopt;
    }
    auto ini = Ini::load((root / "machine.ini").string());
    if (!ini) {
        error = (root / "machine.ini").string() + ": cannot be read";
        return std::nullopt;
    }
    std::string why;
    Profile profile = Profile::from_ini(*ini, why);
    if (!why.empty()) {
        error = (root / why).string();
        return std::nullopt;
    }
    MachineDir dir;
    dir.m_root = root;
    dir.m_profile = profile;
    if (auto state = Ini::load((root / "state.ini").string()))
        dir.m_state = *state;
    return dir;
}

bool MachineDir::create(fs::path const& root, Profile const& profile, fs::path const& template_root,
    std::string& error)
{
    std::error_code ec;
    // A machine made without its template would start with empty drives and look fine.
    if (!template_root.empty() && !fs::is_directory(template_root, ec)) {
        error = "the machine template " + template_root.string()
            + " is missing: reinstall q472, or set Q472_TEMPLATE to a template folder";
        return false;
    }
    fs::create_directories(root, ec);
    if (ec) {
        error = root.string() + ": cannot create: " + ec.message();
        return false;
    }
    for (char const* sub : { "C", "floppies" }) {
        fs::path from = template_root / sub;
        fs::path to = root / sub;
        fs::remove_all(to, ec);
        if (!template_root.empty() && fs::is_directory(from))
            fs::copy(from, to, fs::copy_options::recursive, ec);
        else
            fs::create_directories(to, ec);
        if (ec) {
            error = to.string() + ": cannot create: " + ec.message();
            return false;
        }
    }
    if (!profile.to_ini().save((root / "machine.ini").string())) {
        error = (root / "machine.ini").string() + ": cannot be written";
        return false;
    }
    Ini state;
    state.set("power", "on", "no");
    if (!state.save((root / "state.ini").string())) {
        error = (root / "state.ini").string() + ": cannot be written";
        return false;
    }
    std::ofstream cmos(root / "cmos.bin", std::ios::binary | std::ios::trunc);
    std::string zeros(128, '\0');
    cmos.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    if (!cmos) {
        error = (root / "cmos.bin").string() + ": cannot be written";
        return false;
    }
    return true;
}

std::unique_ptr<Machine> MachineDir::make_machine(std::string& error) const
{
    std::vector<std::uint8_t> edid;
    if (!m_profile.monitor_edid.empty()) {
        auto bytes = read_bytes(m_root / m_profile.monitor_edid);
        // A monitor whose EDID file went missing behaves as one without DDC.
        if (bytes)
            edid = std::move(*bytes);
    }
    auto machine = std::make_unique<Machine>(m_profile, std::move(edid));
    // A missing cmos.bin is a battery gone flat: the CMOS starts empty.
    if (auto cmos = read_bytes(m_root / "cmos.bin"))
        machine->cmos().load(cmos->data(), cmos->size());
    machine->load_state(m_state);
    return machine;
}

bool MachineDir::save(Machine const& machine, std::string& error)
{
    machine.save_state(m_state);
    if (!m_state.save((m_root / "state.ini").string())) {
        error = (m_root / "state.ini").string() + ": cannot be written";
        return false;
    }
    auto const& bytes = machine.cmos().bytes();
    fs::path cmos_path = m_root / "cmos.bin";
    fs::path temp = m_root / "cmos.bin.new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = cmos_path.string() + ": cannot be written";
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, cmos_path, ec);
    if (ec) {
        error = cmos_path.string() + ": cannot be written: " + ec.message();
        return false;
    }
    return true;
}

}
