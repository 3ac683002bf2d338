// One DOS drive over a host folder: case-insensitive 8.3 lookup that never leaves the
// folder, per-file attributes kept in the folder's ".attrib" file, and the faults a test
// or a small disk can cause (capacity, a chosen write that fails).
#pragma once

#include "pc/dos/dos_error.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pc::dos {

enum Attribute : std::uint8_t {
    AttrReadOnly = 0x01,
    AttrHidden = 0x02,
    AttrSystem = 0x04,
    AttrVolume = 0x08,
    AttrDirectory = 0x10,
    AttrArchive = 0x20,
};

struct DirEntry {
    std::string name; // the upper-case 8.3 name
    std::filesystem::path host;
    bool directory = false;
    std::uint8_t attributes = 0;
    std::uint64_t size = 0;
    std::uint16_t time = 0; // DOS packed time and date of the last write
    std::uint16_t date = 0;
};

class Drive {
public:
    // fixed: a hard disk (C:), else a floppy drive that may be empty.
    Drive(char letter, bool fixed);

    char letter() const { return m_letter; }
    bool fixed() const { return m_fixed; }
    bool has_disk() const { return !m_root.empty(); }
    std::filesystem::path const& root() const { return m_root; }
    // The floppy folder's name when a disk is in the drive.
    std::string const& disk_id() const { return m_disk_id; }

    // Makes folder the drive's contents (for C: at set-up, for a floppy when it is put in).
    void insert(std::filesystem::path const& folder, std::string id = {});
    void eject();

    // What a disk image brings beyond its files; insert and eject clear them all.
    // The label DIR shows; empty for none.
    std::string const& volume_label() const { return m_volume_label; }
    void set_volume_label(std::string label) { m_volume_label = std::move(label); }
    // A disk that must stay as it is (a damaged image): every change fails with
    // WriteProtect, as on a floppy with its write-protect tab open.
    bool write_protected() const { return m_write_protected; }
    void set_write_protected(bool on) { m_write_protected = on; }
    // A disk DOS cannot read at all (an image with an unusable boot sector): every access
    // fails with GeneralFailure.
    bool unreadable() const { return m_unreadable; }
    void set_unreadable(bool on) { m_unreadable = on; }
    // Files whose bytes from an offset on cannot be read (their cluster chain leaves the
    // disk): a read that reaches there fails with SectorNotFound. Keys are relative DOS paths.
    void set_unreadable_from(std::map<std::string, std::uint64_t> offsets) { m_unreadable_from = std::move(offsets); }
    std::optional<std::uint64_t> unreadable_from(std::string const& relative) const;

    // No capacity means the host's free space is the limit.
    void set_capacity(std::optional<std::uint64_t> bytes) { m_capacity = bytes; }
    std::optional<std::uint64_t> capacity() const { return m_capacity; }
    // The n-th data write from now (1 = the next) fails with a write fault; 0 cancels.
    // Data writes are the handle writes and the whole-file replacements; creating,
    // renaming and deleting do not count.
    void fail_write(unsigned n) { m_fail_countdown = n; }
    // Counts one data write; false when this is the one chosen to fail.
    bool take_write();
    // Bytes in use, as the capacity counts them: every regular host file except the
    // dot-named bookkeeping files.
    std::uint64_t used_bytes();
    // How many of wanted more bytes fit before the capacity is reached.
    std::uint64_t room_for(std::uint64_t wanted);
    // Keeps the usage count in step after a write grew a file, or a structural change.
    void note_growth(std::uint64_t bytes);
    void note_change(std::uint64_t size_before, std::uint64_t size_after);
    void forget_usage() { m_used.reset(); }

    // Looks up a directory by its folded names: its host path, or an error
    // (PathNotFound, NotReady).
    Error find_directory(
        std::vector<std::string> const& names, size_t count, std::filesystem::path& host) const;
    // The visible entries of a host directory of this drive, sorted by name. Host files
    // that are not 8.3 names, that are neither files nor folders, or symbolic links
    // leading out of the drive are left out.
    std::vector<DirEntry> list(std::filesystem::path const& host_dir, std::string const& dos_dir);
    // One entry of a directory by folded name.
    std::optional<DirEntry> entry(
        std::filesystem::path const& host_dir, std::string const& dos_dir, std::string const& name);

    // Attributes of the file at the DOS-relative path ("WINDOWS\SYSTEM.INI").
    std::uint8_t attributes(std::string const& relative, bool directory);
    bool set_attributes(std::string const& relative, std::uint8_t attributes);
    bool forget_attributes(std::string const& relative);
    bool move_attributes(std::string const& from, std::string const& to);

private:
    std::optional<DirEntry> make_entry(
        std::filesystem::path const& host, std::string const& dos_dir, std::string name);
    bool inside_root(std::filesystem::path const& p) const;
    void load_attributes();
    bool save_attributes();

    char m_letter;
    bool m_fixed;
    std::filesystem::path m_root;
    std::filesystem::path m_root_canonical;
    std::string m_disk_id;
    std::string m_volume_label;
    bool m_write_protected = false;
    bool m_unreadable = false;
    std::map<std::string, std::uint64_t> m_unreadable_from;
    std::optional<std::uint64_t> m_capacity;
    std::optional<std::uint64_t> m_used;
    unsigned m_fail_countdown = 0;
    // Upper-case relative path to attribute bits; a file missing here has only the
    // archive bit, as a file fresh from a copy has. On disk, .attrib in the drive's
    // folder holds one line per file, "PATH=FLAGS": the path from the drive's root
    // ("WINDOWS\SYSTEM.INI"), the flags any of R, H, S and A ("IO.SYS=RHS").
    std::map<std::string, std::uint8_t> m_attributes;
    std::filesystem::file_time_type m_attributes_time {};
    bool m_attributes_loaded = false;
};

// DOS packed date and time of a host time stamp (UTC; DOS has no time zones, and
// determinism matters more here than the host's zone).
void dos_time(std::filesystem::file_time_type t, std::uint16_t& time, std::uint16_t& date);

}
