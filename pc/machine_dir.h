// The machine directory: machine.ini (hardware), state.ini (what survives between
// commands), cmos.bin, the C/ drive and the floppies/ library of one simulated PC.
#pragma once

#include "pc/ini.h"
#include "pc/machine.h"
#include "pc/profile.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace pc {

class MachineDir {
public:
    // $XDG_DATA_HOME/q472/default, or ~/.local/share/q472/default.
    static std::filesystem::path default_path();

    // Opens an existing directory; nullopt with a message naming the file, key and value.
    static std::optional<MachineDir> open(std::filesystem::path const& root, std::string& error);
    // Makes a new machine from the built-in template (template_root holds C/ and floppies/
    // to copy; it may be empty while the template is still being filled).
    static bool create(std::filesystem::path const& root, Profile const& profile,
        std::filesystem::path const& template_root, std::string& error);

    // A new machine is built in a directory beside its place (so that a failure half way
    // leaves nothing a later command would take for a machine) and then moved there: an
    // empty directory or a machine (for --force) at `root` is replaced, anything else is
    // refused.
    static std::filesystem::path staging_path(std::filesystem::path const& root);
    static bool move_into_place(
        std::filesystem::path const& built, std::filesystem::path const& root, std::string& error);

    // One command at a time per machine: an advisory lock on ROOT.lock beside the directory
    // (it outlives a directory renamed into place), held while the returned object lives
    // (the kernel frees it when the process dies). `holder` describes this command for the
    // one that finds the lock taken; nullptr with a message naming the command and process
    // holding it.
    class Lock {
    public:
        explicit Lock(int fd)
            : m_fd(fd)
        {
        }
        ~Lock();
        Lock(Lock const&) = delete;
        Lock& operator=(Lock const&) = delete;

    private:
        int m_fd;
    };
    static std::unique_ptr<Lock> lock(std::filesystem::path const& root, std::string const& holder, std::string& error);

    std::filesystem::path const& root() const { return m_root; }
    Profile const& profile() const { return m_profile; }
    Ini& state() { return m_state; }
    std::filesystem::path drive_c() const { return m_root / "C"; }
    std::filesystem::path floppies() const { return m_root / "floppies"; }

    // Builds the machine with its EDID, CMOS and saved register state; does not power it on.
    // A missing EDID file is a monitor without DDC; nullptr with a message when the EDID
    // file is not a regular file, unreadable or over 64 KiB, or cmos.bin is unreadable or
    // not 128 bytes.
    std::unique_ptr<Machine> make_machine(std::string& error) const;
    // Writes state.ini and cmos.bin from the machine; false with a message on an I/O error.
    bool save(Machine const& machine, std::string& error);

private:
    std::filesystem::path m_root;
    Profile m_profile;
    Ini m_state;
};

}
