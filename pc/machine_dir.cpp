// Loading, creating and saving machine directories.
#include "pc/machine_dir.h"
#include "pc/cmos.h"
#include "pc/file_io.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace pc {

namespace {

    // The EDID the machine's monitor holds: its EEPROM is 256 bytes at most, and a file far
    // larger than that is no EDID.
    constexpr std::size_t MaxEdidFile = 64 * 1024;
    constexpr std::size_t EdidEeprom = 256;

    std::string fault_text(ReadResult const& r, char const* what)
    {
        return r.error + " (" + what + ")";
    }

    // Works on the text of the path alone, so spellings that differ only in dots or trailing
    // slashes share one lock: "vm/./pc//" normalizes to "vm/pc/" and gives "vm/pc.lock". The size
    // test keeps a lone "/" from being stripped to nothing.
    std::string lock_path(fs::path const& root)
    {
        std::string p = root.lexically_normal().string();
        while (p.size() > 1 && p.back() == '/')
            p.pop_back();
        return p + ".lock";
    }

}

fs::path MachineDir::default_path()
{
    // The XDG rules: a relative XDG_DATA_HOME is invalid and is ignored.
    if (char const* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return fs::path(xdg) / "q472" / "default";
    char const* home = std::getenv("HOME");
    return fs::path(home ? home : ".") / ".local" / "share" / "q472" / "default";
}

// Closing the descriptor releases the flock. The lock file stays on disk, so the next command
// opens and locks the same file.
MachineDir::Lock::~Lock() { ::close(m_fd); }

std::unique_ptr<MachineDir::Lock> MachineDir::lock(fs::path const& root, std::string const& holder, std::string& error)
{
    std::string const path = lock_path(root);
    std::error_code ec;
    // The first machine may be made before its parent directory exists. An error here is not
    // checked, since the open below then fails and reports it.
    if (auto parent = fs::path(path).parent_path(); !parent.empty())
        fs::create_directories(parent, ec);
    // There is no O_TRUNC: the lock is not held yet, and truncating would erase the holder's text
    // that a refused command wants to read. O_NOFOLLOW refuses a symbolic link as the last
    // component of the path.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = path + ": cannot be opened to lock the machine: " + std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = path + ": is not a regular file; it is the machine's lock file";
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is kept at once because the pread and close that follow may overwrite it, and the
        // choice of message depends on it.
        int const e = errno;
        char buf[256] = {};
        ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
        ::close(fd);
        std::string who = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
        while (!who.empty() && (who.back() == '\n' || who.back() == '\r'))
            who.pop_back();
        // EWOULDBLOCK means that someone else holds the lock; other values mean that locking
        // itself failed, so no holder is named.
        if (e != EWOULDBLOCK) {
            error = path + ": cannot be locked: " + std::strerror(e);
            return nullptr;
        }
        error = root.string() + ": in use by " + (who.empty() ? std::string("another command") : who)
            + "; wait for it to end, or give another --machine";
        return nullptr;
    }
    std::string text = holder + "\n";
    // Written only once the lock is held. The result is ignored because the text serves just the
    // message above; the flock does the excluding, and an empty file reads as "another command".
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, text.data(), text.size(), 0);
    return std::make_unique<Lock>(fd);
}

fs::path MachineDir::staging_path(fs::path const& root)
{
    // With process 4242, both "vm/pc" and "vm/pc/" give "vm/.pc.new-4242". The trailing slash
    // leaves an empty filename, hence the step to the parent. The result is a sibling of root, as
    // the final rename needs both names on one file system.
    fs::path r = root.lexically_normal();
    if (!r.has_filename())
        r = r.parent_path();
    return r.parent_path() / ("." + r.filename().string() + ".new-" + std::to_string(::getpid()));
}

bool MachineDir::move_into_place(fs::path const& built, fs::path const& root, std::string& error)
{
    std::error_code ec;
    fs::path old;
    // symlink_status looks at the link itself, so a root that is a symbolic link is refused as not
    // being a directory, even when it points to one.
    if (fs::exists(fs::symlink_status(root, ec))) {
        if (!fs::is_directory(fs::symlink_status(root, ec))) {
            error = root.string() + ": is not a directory; --machine names a machine directory";
            return false;
        }
        if (fs::exists(root / "machine.ini", ec)) {
            // The old machine is set aside as, for example, "vm/.pc.new-4242-old" and deleted only
            // after the new one is in place, so a failed rename can put it back.
            old = staging_path(root);
            old += "-old";
            // Clears leftovers under the same name, since a directory cannot be renamed onto one
            // that has contents. The rename resets ec, so only its own outcome is tested.
            fs::remove_all(old, ec);
            fs::rename(root, old, ec);
            if (ec) {
                error = root.string() + ": cannot be replaced: " + ec.message();
                return false;
            }
        } else if (!fs::is_empty(root, ec) || ec) {
            // A directory that cannot be listed is refused too, rather than being taken for empty.
            error = root.string() + ": is not empty and holds no machine; name a new or empty directory";
            return false;
        } else {
            fs::remove(root, ec);
        }
    }
    fs::rename(built, root, ec);
    if (ec) {
        error = root.string() + ": cannot be created: " + ec.message();
        // A separate error code is used for the way back; the caller hears why the new machine
        // could not be placed.
        if (!old.empty()) {
            std::error_code back;
            fs::rename(old, root, back);
        }
        return false;
    }
    if (!old.empty())
        fs::remove_all(old, ec);
    return true;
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
    std::string why;
    auto ini = Ini::load((root / "machine.ini").string(), &why);
    if (!ini) {
        error = why;
        return std::nullopt;
    }
    Profile profile = Profile::from_ini(*ini, why);
    // A profile comes back either way, so text in why is what marks it as rejected.
    if (!why.empty()) {
        error = (root / why).string();
        return std::nullopt;
    }
    MachineDir dir;
    dir.m_root = root;
    dir.m_profile = profile;
    // No state.ini is a machine never used; one that cannot be read is not taken for that,
    // or its drives and power state would be lost with the next save.
    bool missing = false;
    if (auto state = Ini::load((root / "state.ini").string(), &why, &missing))
        dir.m_state = *state;
    else if (!missing) {
        error = why;
        return std::nullopt;
    }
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
        // With an empty template_root this is just "C", relative to the working directory; the
        // emptiness test below keeps such a folder from being copied.
        fs::path from = template_root / sub;
        fs::path to = root / sub;
        // The copy does not overwrite, so a file already there would make it fail.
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
    // Comes after the drives because open() and move_into_place() recognize a machine by this
    // file; a copy that fails in a fresh directory leaves none.
    if (!profile.to_ini().save((root / "machine.ini").string(), &error))
        return false;
    Ini state;
    state.set("power", "on", "no");
    if (!state.save((root / "state.ini").string(), &error))
        return false;
    return write_file_atomically(root / "cmos.bin", std::string(Cmos::Size, '\0'), error);
}

std::unique_ptr<Machine> MachineDir::make_machine(std::string& error) const
{
    std::vector<std::uint8_t> edid;
    if (!m_profile.monitor_edid.empty()) {
        auto r = read_file_bounded(m_root / m_profile.monitor_edid, MaxEdidFile, Links::Refuse);
        // A missing file passes on to the code below, while other faults stop the build.
        if (!r && r.fault != ReadFault::Missing) {
            error = fault_text(r, "the monitor's EDID, [monitor] edid= in machine.ini; give it one with 'q472 edid FILE'");
            return nullptr;
        }
        edid.assign(r.bytes.begin(), r.bytes.end());
        // A 300-byte file keeps its first 256 bytes; a shorter one is passed on at its own length.
        if (edid.size() > EdidEeprom)
            edid.resize(EdidEeprom);
    }
    auto machine = std::make_unique<Machine>(m_profile, std::move(edid));
    // A missing cmos.bin is a battery gone flat: the CMOS starts empty.
    auto cmos = read_file_bounded(m_root / "cmos.bin", MaxEdidFile, Links::Refuse);
    if (cmos) {
        if (cmos.bytes.size() != Cmos::Size) {
            error = (m_root / "cmos.bin").string() + ": " + std::to_string(cmos.bytes.size()) + " bytes; the CMOS holds "
                + std::to_string(Cmos::Size) + " (delete the file to start with an empty CMOS)";
            return nullptr;
        }
        machine->cmos().load(reinterpret_cast<std::uint8_t const*>(cmos.bytes.data()), cmos.bytes.size());
    } else if (cmos.fault != ReadFault::Missing) {
        error = fault_text(cmos, "the CMOS; delete it to start with an empty CMOS");
        return nullptr;
    }
    // If the saved power is not "yes", this returns before touching the chip or monitor; otherwise
    // it resets both and then applies the saved values.
    machine->load_state(m_state);
    return machine;
}

bool MachineDir::save(Machine const& machine, std::string& error)
{
    // Updates the state that open() loaded instead of starting an empty one, so sections the
    // machine does not write are kept in the file.
    machine.save_state(m_state);
    if (!m_state.save((m_root / "state.ini").string(), &error))
        return false;
    auto const& bytes = machine.cmos().bytes();
    return write_file_atomically(
        m_root / "cmos.bin", std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()), error);
}

}
