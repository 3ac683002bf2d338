// Wiring the DOS drives to a machine directory.
#include "pc/dos/dos_env.h"
#include "pc/dos/floppy_image.h"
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

bool library_file(fs::path const& p)
{
    std::error_code ec;
    return fs::symlink_status(p, ec).type() == fs::file_type::regular;
}

// Longer than any label a disk has; a bigger label file is cut there.
constexpr std::streamsize MaxLabelBytes = 256;

// The first line of a label file. Only a plain file is read: a FIFO would never end and a
// link could lead out of the machine directory.
std::optional<std::string> read_label(fs::path const& file)
{
    if (!library_file(file))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string line(static_cast<size_t>(MaxLabelBytes), '\0');
    in.read(line.data(), MaxLabelBytes);
    line.resize(static_cast<size_t>(in.gcount()));
    line = line.substr(0, line.find('\n'));
    while (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

}

std::string floppy_label(fs::path const& folder) { return read_label(folder / ".label").value_or(""); }

namespace {

    std::string image_label(fs::path const& library, std::string const& id)
    {
        if (auto side = read_label(library / (id + ".label")))
            return *side;
        std::error_code ec;
        if (fs::file_size(library / (id + ".img"), ec) > fat::MaxImageBytes || ec)
            return {};
        std::ifstream in(library / (id + ".img"), std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string why;
        auto v = fat::read_volume(bytes, why);
        return v ? v->label : std::string();
    }

}

std::vector<Floppy> list_floppies(fs::path const& library)
{
    std::vector<Floppy> out;
    std::vector<std::string> images;
    std::error_code ec;
    for (auto it = fs::directory_iterator(library, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        auto name = it->path().filename().string();
        // A name with a control character in it cannot be typed and would break the list's
        // lines apart.
        bool control = std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
        if (name.empty() || name[0] == '.' || control)
            continue;
        // Links are left out: a disk is the library's own folder or image, never a place the
        // link leads to.
        if (library_folder(it->path()))
            out.push_back(Floppy { name, floppy_label(it->path()) });
        else if (name.size() > 4 && name.ends_with(".img") && library_file(it->path()))
            images.push_back(name.substr(0, name.size() - 4));
    }
    for (auto const& id : images) {
        if (std::none_of(out.begin(), out.end(), [&id](Floppy const& f) { return f.id == id; }))
            out.push_back(Floppy { id, image_label(library, id), true });
    }
    std::sort(out.begin(), out.end(), [](Floppy const& a, Floppy const& b) { return a.id < b.id; });
    return out;
}

fs::path image_work_folder(fs::path const& library, std::string const& id) { return library / ("." + id + ".work"); }

namespace {

    // Puts a library disk into a drive: a folder as it is, an image through its working copy,
    // opened once per command.
    void mount(DosSystem& dos, Drive& drive, fs::path const& library, Floppy const& f, std::uint64_t capacity)
    {
        drive.set_capacity(capacity);
        if (!f.image) {
            drive.insert(library / f.id, f.id);
            return;
        }
        auto& open = dos.image_disks();
        auto it = open.find(f.id);
        if (it == open.end()) {
            std::string why;
            auto disk = ImageDisk::open(library / (f.id + ".img"), image_work_folder(library, f.id), why);
            if (!disk) {
                // The host cannot give the file: to DOS the disk cannot be read.
                drive.insert(library, f.id);
                drive.set_unreadable(true);
                drive.set_write_protected(true);
                return;
            }
            it = open.emplace(f.id, std::move(disk)).first;
        }
        it->second->mount(drive, f.id);
    }

}

bool commit_floppy_images(DosSystem& dos, std::string& error)
{
    bool ok = true;
    for (auto& [id, disk] : dos.image_disks()) {
        std::string why;
        if (!disk->commit(why)) {
            error += (error.empty() ? "" : "; ") + why;
            ok = false;
        }
    }
    return ok;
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
        if (id.empty() || id.find('/') != std::string::npos || id[0] == '.')
            continue;
        for (auto const& f : list_floppies(dir.floppies()))
            if (f.id == id)
                mount(*dos, *drv, dir.floppies(), f, *drv->capacity());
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
        mount(*dos, *dos->drive(drive), dir.floppies(), *f,
            static_cast<std::uint64_t>(drive == 'A' ? dir.profile().floppy_a_kb : dir.profile().floppy_b_kb) * 1024);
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
