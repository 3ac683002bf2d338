// Wiring the DOS drives to a machine directory.
#include "pc/dos/dos_env.h"
#include "pc/ini.h"
#include "pc/machine_dir.h"

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;

namespace pc::dos {

namespace {

char drive_letter(char d)
{
    if (d >= 'a' && d <= 'z')
        d = static_cast<char>(d - 'a' + 'A');
    return d;
}

char const* state_key(char d) { return d == 'A' ? "a" : "b"; }

std::string lower_ascii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A floppy is a folder of the library itself: a link in the library could lead the drive
// anywhere on the host.
bool library_folder(fs::path const& p)
{
    std::error_code ec;
    return fs::symlink_status(p, ec).type() == fs::file_type::directory;
}

// Longer than any label a disk has; a bigger .label is cut there.
constexpr std::streamsize MaxLabelBytes = 256;

}

std::string floppy_label(fs::path const& folder)
{
    // Only a plain file is read: a FIFO would never end and a link could lead out of the
    // machine directory.
    fs::path file = folder / ".label";
    std::error_code ec;
    if (fs::symlink_status(file, ec).type() != fs::file_type::regular)
        return {};
    std::ifstream in(file, std::ios::binary);
    std::string line(static_cast<size_t>(MaxLabelBytes), '\0');
    in.read(line.data(), MaxLabelBytes);
    line.resize(static_cast<size_t>(in.gcount()));
    line = line.substr(0, line.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}

std::vector<Floppy> list_floppies(fs::path const& library)
{
    std::vector<Floppy> out;
    std::error_code ec;
    for (auto it = fs::directory_iterator(library, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        auto name = it->path().filename().string();
        // A name with a control character in it cannot be typed and would break the list's
        // lines apart.
        bool control = std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
        if (name.empty() || name[0] == '.' || control || !library_folder(it->path()))
            continue;
        out.push_back(Floppy { name, floppy_label(it->path()) });
    }
    std::sort(out.begin(), out.end(), [](Floppy const& a, Floppy const& b) { return a.id < b.id; });
    return out;
}

std::optional<Floppy> find_floppy(fs::path const& library, std::string_view text)
{
    auto all = list_floppies(library);
    for (auto const& f : all)
        if (f.id == text)
            return f;
    auto want = lower_ascii(text);
    for (auto const& f : all)
        if (lower_ascii(f.id) == want)
            return f;
    for (auto const& f : all)
        if (!f.label.empty() && lower_ascii(f.label) == want)
            return f;
    return std::nullopt;
}

std::string inserted_floppy(MachineDir& dir, char drive)
{
    drive = drive_letter(drive);
    if (drive != 'A' && drive != 'B')
        return {};
    return dir.state().get("drives", state_key(drive));
}

std::unique_ptr<DosSystem> make_dos(MachineDir& dir)
{
    auto dos = std::make_unique<DosSystem>();
    auto const& profile = dir.profile();
    Drive* c = dos->drive('C');
    c->insert(dir.drive_c());
    if (profile.drive_c_kb)
        c->set_capacity(static_cast<std::uint64_t>(*profile.drive_c_kb) * 1024);
    for (char d : { 'A', 'B' }) {
        Drive* drv = dos->drive(d);
        drv->set_capacity(
            static_cast<std::uint64_t>(d == 'A' ? profile.floppy_a_kb : profile.floppy_b_kb) * 1024);
        auto id = inserted_floppy(dir, d);
        if (id.empty() || id.find('/') != std::string::npos || id == "." || id == "..")
            continue;
        fs::path folder = dir.floppies() / id;
        if (library_folder(folder))
            drv->insert(folder, id);
    }
    return dos;
}

bool insert_floppy(MachineDir& dir, DosSystem* dos, char drive, std::string_view text, std::string& error)
{
    drive = drive_letter(drive);
    if (drive != 'A' && drive != 'B') {
        error = std::string("drive ") + drive + ": is no floppy drive; use A: or B:";
        return false;
    }
    auto f = find_floppy(dir.floppies(), text);
    if (!f) {
        error = "no floppy with the id or label '" + std::string(text) + "'; 'disk list' shows them";
        return false;
    }
    // One disk cannot be in two drives at once.
    char other = drive == 'A' ? 'B' : 'A';
    if (inserted_floppy(dir, other) == f->id) {
        dir.state().set("drives", state_key(other), "");
        if (dos)
            dos->drive(other)->eject();
    }
    dir.state().set("drives", state_key(drive), f->id);
    if (dos)
        dos->drive(drive)->insert(dir.floppies() / f->id, f->id);
    return true;
}

bool eject_floppy(MachineDir& dir, DosSystem* dos, char drive, std::string& error)
{
    drive = drive_letter(drive);
    if (drive != 'A' && drive != 'B') {
        error = std::string("drive ") + drive + ": is no floppy drive; use A: or B:";
        return false;
    }
    dir.state().set("drives", state_key(drive), "");
    if (dos)
        dos->drive(drive)->eject();
    return true;
}

}
