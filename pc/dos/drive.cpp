// Host folder behind a DOS drive.
#include "pc/dos/drive.h"
#include "pc/dos/file_time.h"
#include "pc/dos/dos_name.h"
#include "pc/file_io.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace pc::dos {

namespace {

// Maps a host folder onto a DOS drive and gives out its files as directory entries with packed
// times and attribute bits. Lookups walk down from the drive's root one folded name at a time, and
// the relative DOS path built on the way is the key into the attribute table. That table is cached
// in memory, reread when its file's time stamp changes and written back whole after a change. The
// count of used bytes is also cached: it is computed on first need, then adjusted by the note
// functions until something resets it.
constexpr char AttributeFile[] = ".attrib";

// Folds ASCII letters only, so attribute keys don't depend on the host's locale.
std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// No bits at all gives an empty string, saved as "PATH=". That differs from having no line, which
// means the archive bit alone.
std::string flags_text(std::uint8_t a)
{
    std::string s;
    if (a & AttrReadOnly)
        s += 'R';
    if (a & AttrHidden)
        s += 'H';
    if (a & AttrSystem)
        s += 'S';
    if (a & AttrArchive)
        s += 'A';
    return s;
}

}

// Packs hours, minutes and two-second steps into the time, and years since 1980, month and day
// into the date. For 1995-08-24 13:45:30 the time is 13<<11 | 45<<5 | 15 = 0x6DAF and the date is
// 15<<9 | 8<<5 | 24 = 0x1F18.
void dos_time(fs::file_time_type t, std::uint16_t& time, std::uint16_t& date)
{
    auto sys = to_system_time(t);
    std::time_t tt
        = std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::seconds>(sys));
    std::tm tm {};
    gmtime_r(&tt, &tm);
    // The year field has seven bits, so only 1980 to 2107 fit; without the clamp an earlier year
    // would go negative before the shift.
    int year = std::clamp(tm.tm_year + 1900, 1980, 2107);
    time = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    date = static_cast<std::uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

Drive::Drive(char letter, bool fixed)
    : m_letter(letter)
    , m_fixed(fixed)
{
}

// Resets what belonged to the previous disk, including the cached usage and attributes. The
// capacity and the write-fault countdown stay as they were.
void Drive::insert(fs::path const& folder, std::string id)
{
    m_volume_label.clear();
    m_write_protected = false;
    m_unreadable = false;
    m_unreadable_from.clear();
    std::error_code ec;
    m_root = folder;
    // Resolved once here because inside_root compares against it; a root that is itself reached
    // through a link would otherwise match none of its own files.
    m_root_canonical = fs::weakly_canonical(folder, ec);
    if (ec)
        m_root_canonical = folder;
    m_disk_id = std::move(id);
    m_used.reset();
    m_attributes.clear();
    m_attributes_loaded = false;
}

void Drive::eject()
{
    m_volume_label.clear();
    m_write_protected = false;
    m_unreadable = false;
    m_unreadable_from.clear();
    m_root.clear();
    m_root_canonical.clear();
    m_disk_id.clear();
    m_used.reset();
    m_attributes.clear();
    m_attributes_loaded = false;
}

// Only the asked path is folded, so the stored keys must already be upper case. An offset of 0 is
// a real answer, unlike nullopt.
std::optional<std::uint64_t> Drive::unreadable_from(std::string const& relative) const
{
    auto it = m_unreadable_from.find(upper(relative));
    if (it == m_unreadable_from.end())
        return std::nullopt;
    return it->second;
}

bool Drive::take_write()
{
    if (m_fail_countdown == 0)
        return true;
    // With a countdown of 2, the first call leaves 1 and succeeds, the second reaches 0 and fails,
    // and later calls succeed again because 0 means off.
    return --m_fail_countdown != 0;
}

std::uint64_t Drive::used_bytes()
{
    if (m_used)
        return *m_used;
    std::uint64_t sum = 0;
    std::error_code ec;
    if (has_disk()) {
        for (auto it = fs::recursive_directory_iterator(m_root, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            std::error_code e2;
            // The dot-named bookkeeping files (.attrib, .label, replacements in flight)
            // are no DOS files and take no room on the simulated disk.
            if (it->path().filename().string().starts_with('.')) {
                if (it->is_directory(e2))
                    it.disable_recursion_pending();
                continue;
            }
            // is_regular_file follows links, so the second test is what keeps a linked file's size
            // out of the sum.
            if (it->is_regular_file(e2) && !it->is_symlink(e2))
                sum += it->file_size(e2);
        }
    }
    m_used = sum;
    return sum;
}

// With a capacity of 1000 and 900 bytes used, a request for 300 gets 100. A disk already at or
// over its capacity gets 0, which also keeps the subtraction from wrapping.
std::uint64_t Drive::room_for(std::uint64_t wanted)
{
    if (!m_capacity)
        return wanted;
    std::uint64_t used = used_bytes();
    if (used >= *m_capacity)
        return 0;
    return std::min(wanted, *m_capacity - used);
}

void Drive::note_change(std::uint64_t size_before, std::uint64_t size_after)
{
    // The min stops the unsigned count from wrapping below zero: 100 used, 150 before and 40 after
    // gives 40. With no cached count there is nothing to adjust, since the next used_bytes scans
    // the folder.
    if (m_used)
        *m_used = *m_used - std::min(size_before, *m_used) + size_after;
}

void Drive::note_growth(std::uint64_t bytes)
{
    if (m_used)
        *m_used += bytes;
}

bool Drive::inside_root(fs::path const& p) const
{
    std::error_code ec;
    fs::path target = fs::weakly_canonical(p, ec);
    if (ec)
        return false;
    auto r = m_root_canonical.begin();
    auto t = target.begin();
    // Compares whole path components, not characters, so a sibling folder "disk2" does not pass as
    // being inside "disk".
    for (; r != m_root_canonical.end(); ++r, ++t) {
        if (t == target.end() || *r != *t)
            return false;
    }
    return true;
}

std::optional<DirEntry> Drive::make_entry(fs::path const& host, std::string const& dos_dir, std::string name)
{
    std::error_code ec;
    // symlink_status looks at the link itself, so a link is noticed and checked against the root
    // before its target is examined.
    auto st = fs::symlink_status(host, ec);
    if (ec)
        return std::nullopt;
    if (fs::is_symlink(st)) {
        if (!inside_root(host))
            return std::nullopt;
        st = fs::status(host, ec);
        if (ec)
            return std::nullopt;
    }
    DirEntry d;
    if (fs::is_directory(st))
        d.directory = true;
    else if (!fs::is_regular_file(st))
        return std::nullopt;
    d.name = std::move(name);
    d.host = host;
    d.size = d.directory ? 0 : fs::file_size(host, ec);
    dos_time(fs::last_write_time(host, ec), d.time, d.date);
    // The attribute key is the path from the drive's root, without a leading backslash:
    // "SYSTEM.INI" in the root, "WINDOWS\SYSTEM.INI" below it.
    d.attributes = attributes(dos_dir.empty() ? d.name : dos_dir + "\\" + d.name, d.directory);
    return d;
}

std::vector<DirEntry> Drive::list(fs::path const& host_dir, std::string const& dos_dir)
{
    std::vector<DirEntry> out;
    std::error_code ec;
    for (auto it = fs::directory_iterator(host_dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        auto name = host_name_to_dos(it->path().filename().string());
        if (!name)
            continue;
        if (auto d = make_entry(it->path(), dos_dir, *name))
            out.push_back(std::move(*d));
    }
    // Two host names that differ only in case are one DOS name; the first in host byte
    // order wins, so that the choice never depends on the directory's order.
    std::sort(out.begin(), out.end(), [](DirEntry const& a, DirEntry const& b) {
        return a.name != b.name ? a.name < b.name : a.host.filename().string() < b.host.filename().string();
    });
    // unique keeps the first of each run of equal names, so it relies on the sort just above.
    out.erase(std::unique(out.begin(), out.end(),
                  [](DirEntry const& a, DirEntry const& b) { return a.name == b.name; }),
        out.end());
    return out;
}

std::optional<DirEntry> Drive::entry(
    fs::path const& host_dir, std::string const& dos_dir, std::string const& name)
{
    // Of the host names that fold to the wanted one, the first in host byte order that DOS
    // can see wins, as in list(). Upper-case letters sort before lower-case ones, so the
    // all-upper-case name, the one DOS itself creates, wins whenever it is there.
    if (auto d = make_entry(host_dir / name, dos_dir, name))
        return d;
    std::vector<std::string> candidates;
    std::error_code ec;
    for (auto it = fs::directory_iterator(host_dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        auto host_name = it->path().filename().string();
        if (auto n = host_name_to_dos(host_name); n && *n == name)
            candidates.push_back(std::move(host_name));
    }
    std::sort(candidates.begin(), candidates.end());
    // Goes on to the next candidate when one is refused, so a link leading out of the drive
    // doesn't hide a usable file of the same DOS name.
    for (auto const& c : candidates)
        if (auto d = make_entry(host_dir / c, dos_dir, name))
            return d;
    return std::nullopt;
}

// Walks the first count names, which must not exceed the size of names; a count of 0 gives the
// root itself. On an error, host may hold a partly walked path.
Error Drive::find_directory(std::vector<std::string> const& names, size_t count, fs::path& host) const
{
    if (!has_disk())
        return Error::NotReady;
    if (m_unreadable)
        return Error::GeneralFailure;
    host = m_root;
    std::string dos_dir;
    // Looking up an entry may refresh the attribute cache, so entry is not const.
    auto* self = const_cast<Drive*>(this);
    for (size_t i = 0; i < count; ++i) {
        auto e = self->entry(host, dos_dir, names[i]);
        if (!e || !e->directory)
            return Error::PathNotFound;
        host = e->host;
        dos_dir = dos_dir.empty() ? names[i] : dos_dir + "\\" + names[i];
    }
    return Error::None;
}

void Drive::load_attributes()
{
    fs::path file = m_root / AttributeFile;
    std::error_code ec;
    auto t = fs::last_write_time(file, ec);
    // Once loaded, the table is reread only if the file exists with a different time stamp, so
    // edits made on the host are picked up. If the file can't be examined, the table in memory
    // stays.
    if (m_attributes_loaded && (ec || t == m_attributes_time))
        return;
    m_attributes.clear();
    m_attributes_loaded = true;
    m_attributes_time = ec ? fs::file_time_type {} : t;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        auto eq = line.find('=');
        if (eq == std::string::npos || eq == 0)
            continue;
        std::uint8_t a = 0;
        for (char c : line.substr(eq + 1)) {
            switch (c) {
            case 'R':
            case 'r':
                a |= AttrReadOnly;
                break;
            case 'H':
            case 'h':
                a |= AttrHidden;
                break;
            case 'S':
            case 's':
                a |= AttrSystem;
                break;
            case 'A':
            case 'a':
                a |= AttrArchive;
                break;
            default:
                break;
            }
        }
        // "IO.SYS=RHS" stores 0x07, with the archive bit off because no A is given. If a path
        // appears twice, the later line wins.
        m_attributes[upper(line.substr(0, eq))] = a;
    }
}

bool Drive::save_attributes()
{
    std::ostringstream text;
    for (auto const& [path, a] : m_attributes)
        text << path << '=' << flags_text(a) << "\n";
    fs::path file = m_root / AttributeFile;
    std::string error;
    if (!write_file_atomically(file, text.str(), error))
        return false;
    std::error_code ec;
    // Remembers the new time stamp so that the next load doesn't reread what was just written.
    m_attributes_time = fs::last_write_time(file, ec);
    return true;
}

std::uint8_t Drive::attributes(std::string const& relative, bool directory)
{
    load_attributes();
    auto it = m_attributes.find(upper(relative));
    std::uint8_t base = directory ? AttrDirectory : AttrArchive;
    if (it == m_attributes.end())
        return base;
    // A directory never shows the archive bit: stored bits 0x23 come out as 0x10 | 0x03 = 0x13.
    return directory ? static_cast<std::uint8_t>(AttrDirectory | (it->second & ~AttrArchive)) : it->second;
}

bool Drive::set_attributes(std::string const& relative, std::uint8_t a)
{
    load_attributes();
    // The directory and volume bits are dropped, as they are not stored: 0x30 becomes 0x20.
    a &= AttrReadOnly | AttrHidden | AttrSystem | AttrArchive;
    auto key = upper(relative);
    auto it = m_attributes.find(key);
    // The archive bit alone is the default for a missing entry, so the entry is erased and the
    // file lists only exceptions. Where nothing changes, the file isn't rewritten.
    if (a == AttrArchive) {
        if (it == m_attributes.end())
            return true;
        m_attributes.erase(it);
    } else {
        if (it != m_attributes.end() && it->second == a)
            return true;
        m_attributes[key] = a;
    }
    return save_attributes();
}

bool Drive::forget_attributes(std::string const& relative)
{
    load_attributes();
    auto key = upper(relative);
    bool changed = false;
    for (auto it = m_attributes.begin(); it != m_attributes.end();) {
        // Takes a directory's contents along with it. The added backslash keeps "WIN" from
        // matching "WINDOWS\SYSTEM.INI".
        if (it->first == key || it->first.starts_with(key + "\\")) {
            it = m_attributes.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    return !changed || save_attributes();
}

bool Drive::move_attributes(std::string const& from, std::string const& to)
{
    load_attributes();
    auto f = upper(from);
    auto t = upper(to);
    // Renamed entries are gathered apart, so the loop can't meet one again when the new path
    // begins with the old one.
    std::map<std::string, std::uint8_t> moved;
    for (auto it = m_attributes.begin(); it != m_attributes.end();) {
        if (it->first == f || it->first.starts_with(f + "\\")) {
            // Keeps what follows the old prefix: moving "OLD" to "NEW" turns "OLD\A.TXT" into
            // "NEW\A.TXT", and the entry for "OLD" itself into "NEW".
            moved[t + it->first.substr(f.size())] = it->second;
            it = m_attributes.erase(it);
        } else {
            ++it;
        }
    }
    if (moved.empty())
        return true;
    m_attributes.merge(moved);
    return save_attributes();
}

}
