// The simulated MS-DOS file system: drives A:, B: and C:, the open-file table, the
// directory search, names and attributes, and the current drive and directory of the
// running program. Everything is reached through DOS paths; nothing resolves outside a
// drive's folder.
#pragma once

#include "pc/dos/dos_error.h"
#include "pc/dos/dos_path.h"
#include "pc/dos/drive.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pc::dos {

class ImageDisk;

enum class Access { Read, Write, ReadWrite };

struct FindResult {
    std::string name;
    std::uint8_t attributes = 0;
    std::uint32_t size = 0;
    std::uint16_t time = 0;
    std::uint16_t date = 0;
};

class DosSystem {
public:
    DosSystem();
    ~DosSystem();
    DosSystem(DosSystem const&) = delete;
    DosSystem& operator=(DosSystem const&) = delete;

    // 'A', 'B' or 'C'; nullptr for any other letter.
    Drive* drive(char letter);

    // The current drive and directories belong to the running program. Each DOS program
    // and each Windows task owns a DosProcess; whoever switches programs (COMMAND.COM, the
    // Windows scheduler) makes the new one current with set_current_process. nullptr goes
    // back to the system's own process, the one of the DOS prompt. The object must outlive
    // its time as the current process.
    void set_current_process(DosProcess* process);
    DosProcess& current_process() { return m_process ? *m_process : m_prompt; }

    Error parse(std::string_view path, DosPath& out, bool wildcards = false);

    // Handles. open/create give the handle (5 and up) or -1 with the error.
    int open(std::string_view path, Access access, Error& error);
    // Creates or empties a file and gives it the attributes (read-only, hidden, system);
    // the archive bit is always set. The handle is open for reading and writing.
    int create(std::string_view path, std::uint8_t attributes, Error& error);
    // Returns the bytes read, or -1.
    long read(int handle, std::span<std::uint8_t> buffer, Error& error);
    // Returns the bytes written: fewer than asked when the disk is full, -1 on a fault.
    long write(int handle, std::span<std::uint8_t const> data, Error& error);
    // origin 0 start, 1 current, 2 end. Returns the new position or -1.
    long seek(int handle, long offset, int origin, Error& error);
    Error close(int handle);
    // Writes the handle's file through to the host disk.
    Error commit(int handle);
    bool is_open(int handle) const;
    // The full DOS path the handle was opened with ("C:\WINDOWS\WIN.INI", or "NUL").
    std::string handle_path(int handle) const;

    Error remove(std::string_view path);
    Error rename(std::string_view from, std::string_view to);
    Error make_directory(std::string_view path);
    Error remove_directory(std::string_view path);
    Error change_directory(std::string_view path);
    Error set_current_drive(char letter);
    // "C:\WINDOWS" for the given drive (0 = current).
    Error current_directory(char letter, std::string& out);
    Error get_attributes(std::string_view path, std::uint8_t& attributes);
    Error set_attributes(std::string_view path, std::uint8_t attributes);
    // Whether a path names an existing file or directory, with its entry.
    Error stat(std::string_view path, DirEntry& out);

    // Directory search. A search is remembered under an id so that find_next can go on;
    // the oldest of many unfinished searches are forgotten, as the DTA of a long-gone
    // search is simply overwritten under DOS.
    Error find_first(std::string_view pattern, std::uint8_t mask, FindResult& out, std::uint32_t& search);
    Error find_next(std::uint32_t search, FindResult& out);

    // Whole-file services for the profile writer: reads a file, and replaces one (or
    // creates it) so that it holds either the old bytes or all the new ones, never a part.
    // The attributes stay; the archive bit is set. A read-only file, a missing directory,
    // a full disk or a write fault leave the old file exactly as it was.
    Error read_file(std::string_view path, std::string& out);
    Error replace_file(std::string_view path, std::string_view bytes);
    // Writes a file and its directory through to the host disk.
    Error commit_file(std::string_view path);

    // Floppy images opened during this command, by disk id. Their working copies live as
    // long as the DosSystem, so a disk taken out and put back keeps its changes until they
    // are committed or dropped.
    std::map<std::string, std::unique_ptr<ImageDisk>>& image_disks() { return m_image_disks; }

    // What programs wrote to the CON device.
    std::string const& console_output() const { return m_console; }
    void clear_console_output() { m_console.clear(); }

private:
    struct OpenFile;
    struct Search;
    struct Located;

    Error locate(DosPath const& path, Located& out);
    // Parses TEXT and, unless it names a device (path.device), finds it on its drive.
    Error resolve(std::string_view text, DosPath& path, Located& at);
    // A file record for PATH: the device it names, or the drive file AT found.
    static std::unique_ptr<OpenFile> open_file(Access access, DosPath const& path, Located const& at);
    int add_handle(std::unique_ptr<OpenFile> file, Error& error);
    OpenFile* file(int handle);
    Error host_write_all(int fd, std::string_view bytes);

    std::array<std::unique_ptr<Drive>, 3> m_drives;
    DosProcess m_prompt;
    DosProcess* m_process = nullptr;
    std::vector<std::unique_ptr<OpenFile>> m_files;
    std::map<std::uint32_t, Search> m_searches;
    std::uint32_t m_next_search = 1;
    std::string m_console;
    std::map<std::string, std::unique_ptr<ImageDisk>> m_image_disks;
};

// The DOS of the machine the running programs use (like pc::current_machine for ports).
DosSystem* current_dos();
class DosScope {
public:
    explicit DosScope(DosSystem& dos);
    ~DosScope();
    DosScope(DosScope const&) = delete;
    DosScope& operator=(DosScope const&) = delete;

private:
    DosSystem* m_previous;
};

}
