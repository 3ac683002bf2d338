// The DOS file system over the drives' host folders.
#include "pc/dos/dos_system.h"
#include "pc/dos/dos_name.h"
#include "pc/dos/floppy_image.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace pc::dos {

namespace {

// Handles 0 to 4 are the standard ones and have no slot in m_files; slot 0 is handle 5.
constexpr int FirstHandle = 5;
// FILES=40 in CONFIG.SYS, less the five standard handles.
constexpr size_t MaxOpenFiles = 35;
// A search leaves the table when find_next runs past its end. One that a program abandons would
// stay for good, so find_first caps the table at this size.
constexpr size_t MaxSearches = 64;

// Takes errno as the failed call left it. A value with no closer DOS code, such as EACCES or
// EROFS, becomes access denied.
Error host_error(int err)
{
    switch (err) {
    case ENOENT:
        return Error::FileNotFound;
    case ENOTDIR:
        return Error::PathNotFound;
    case EMFILE:
    case ENFILE:
        return Error::TooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
        return Error::DiskFull;
    case EIO:
        return Error::WriteFault;
    default:
        return Error::AccessDenied;
    }
}

}

// One open handle, in one of two forms. A device has its name in device, no descriptor and a null
// drive; a disk file has a descriptor and a drive. Code must therefore test device before it
// touches drive or fd.
struct DosSystem::OpenFile {
    int fd = -1;
    Drive* drive = nullptr;
    std::string dos_path;
    // The path without its drive, under which the drive looks up attributes and unreadable
    // sectors.
    std::string relative;
    std::string device;
    Access access = Access::Read;
    // Set once the archive attribute has been dealt with through this handle, so that later writes
    // skip the lookup.
    bool archived = false;

    // Owning the descriptor here lets open() and create() return early, or fail to get a handle,
    // without leaking it.
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The matches are collected once by find_first; find_next only walks the list, so files created or
// deleted in between do not disturb a running search.
struct DosSystem::Search {
    std::vector<FindResult> results;
    size_t next = 0;
};

// What locate() found for a path. The parent directory exists, but entry is empty when the last
// name does not, which is the normal case for create() and make_directory(). For the root, entry
// is set and name is empty.
struct DosSystem::Located {
    Drive* drive = nullptr;
    fs::path parent_host;
    std::string parent_dos;
    std::string name;
    std::optional<DirEntry> entry;
    bool root = false;

    std::string relative() const { return parent_dos.empty() ? name : parent_dos + "\\" + name; }
    // An existing file is reached by its own host path, which may be spelled in lower case;
    // joining the folded name instead could create a second file beside it.
    fs::path target_host() const { return entry ? entry->host : parent_host / name; }
    // A new name whose host place is held by something DOS cannot see (a link leading out
    // of the drive, a pipe): it is never replaced or followed.
    bool blocked() const
    {
        std::error_code ec;
        // symlink_status does not follow links, so even a dangling one counts as present. A lookup
        // that fails for another reason also blocks, because its type is not not_found.
        return !entry && fs::symlink_status(parent_host / name, ec).type() != fs::file_type::not_found;
    }
};

static DosSystem* g_current_dos = nullptr;

DosSystem* current_dos() { return g_current_dos; }

// Scopes must be nested: each one remembers the DOS that was current before it and its destructor
// puts that one back. The variable is shared by all threads.
DosScope::DosScope(DosSystem& dos)
    : m_previous(g_current_dos)
{
    g_current_dos = &dos;
}

DosScope::~DosScope() { g_current_dos = m_previous; }

// The order matters, because drive() finds a drive by its letter's distance from 'A'.
DosSystem::DosSystem()
{
    m_drives[0] = std::make_unique<Drive>('A', false);
    m_drives[1] = std::make_unique<Drive>('B', false);
    m_drives[2] = std::make_unique<Drive>('C', true);
}

DosSystem::~DosSystem() = default;

// Null for letters beyond C. parse_path lets A to Z through, so parse() is where such a letter
// turns into an invalid drive error.
Drive* DosSystem::drive(char letter)
{
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'C')
        return nullptr;
    return m_drives[static_cast<size_t>(letter - 'A')].get();
}

// Only the pointer is kept, so the process has to stay alive for as long as it is current here.
void DosSystem::set_current_process(DosProcess* process) { m_process = process; }

// Adds to the syntax check that the drive exists, which lets callers use drive(out.drive) without
// a null test. Whether a disk is in it is not looked at.
Error DosSystem::parse(std::string_view path, DosPath& out, bool wildcards)
{
    Error e = parse_path(path, current_process(), wildcards, out);
    if (e == Error::None && !drive(out.drive))
        return Error::InvalidDrive;
    return e;
}

// Fails when the drive is empty or unreadable or a parent directory is missing, but not when the
// last name is missing: that leaves entry empty, and the caller decides what it means.
Error DosSystem::locate(DosPath const& path, Located& out)
{
    out = Located {};
    out.drive = drive(path.drive);
    if (!out.drive)
        return Error::InvalidDrive;
    if (!out.drive->has_disk())
        return Error::NotReady;
    if (out.drive->unreadable())
        return Error::GeneralFailure;
    // The root has no name to look up in a parent, so its entry is made up here.
    if (path.names.empty()) {
        out.root = true;
        out.parent_host = out.drive->root();
        DirEntry root;
        root.host = out.drive->root();
        root.directory = true;
        root.attributes = AttrDirectory;
        out.entry = root;
        return Error::None;
    }
    // Looks up all names but the last. For "C:\A\B\X.TXT" parent_host is the folder of A\B,
    // parent_dos is "A\B" and name is "X.TXT".
    if (Error e = out.drive->find_directory(path.names, path.names.size() - 1, out.parent_host);
        e != Error::None)
        return e;
    for (size_t i = 0; i + 1 < path.names.size(); ++i)
        out.parent_dos += (i ? "\\" : "") + path.names[i];
    out.name = path.names.back();
    out.entry = out.drive->entry(out.parent_host, out.parent_dos, out.name);
    return Error::None;
}

// For a device this succeeds without calling locate(), so at.drive is null and at.entry empty.
// Callers have to test path.device before they use the location.
Error DosSystem::resolve(std::string_view text, DosPath& path, Located& at)
{
    if (Error e = parse(text, path); e != Error::None)
        return e;
    if (!path.device.empty())
        return Error::None;
    return locate(path, at);
}

// Only fills in the record; the caller opens the host file and stores the descriptor in it.
std::unique_ptr<DosSystem::OpenFile> DosSystem::open_file(Access access, DosPath const& path, Located const& at)
{
    auto f = std::make_unique<OpenFile>();
    f->access = access;
    if (!path.device.empty()) {
        f->device = path.device;
        f->dos_path = path.device;
    } else {
        f->drive = at.drive;
        f->dos_path = path.text();
        f->relative = at.relative();
    }
    return f;
}

// Reuses the lowest free slot first, so a closed handle number comes back with the next open. With
// all 35 slots taken (handles 5 to 39) it returns -1, and the record destroyed on return closes
// its file.
int DosSystem::add_handle(std::unique_ptr<OpenFile> f, Error& error)
{
    for (size_t i = 0; i < m_files.size(); ++i) {
        if (!m_files[i]) {
            m_files[i] = std::move(f);
            return static_cast<int>(i) + FirstHandle;
        }
    }
    if (m_files.size() >= MaxOpenFiles) {
        error = Error::TooManyOpenFiles;
        return -1;
    }
    m_files.push_back(std::move(f));
    return static_cast<int>(m_files.size()) - 1 + FirstHandle;
}

// Null for the standard handles, for numbers past the table and for a closed slot in its middle,
// so one test covers every bad handle.
DosSystem::OpenFile* DosSystem::file(int handle)
{
    if (handle < FirstHandle || static_cast<size_t>(handle - FirstHandle) >= m_files.size())
        return nullptr;
    return m_files[static_cast<size_t>(handle - FirstHandle)].get();
}

bool DosSystem::is_open(int handle) const { return const_cast<DosSystem*>(this)->file(handle) != nullptr; }

std::string DosSystem::handle_path(int handle) const
{
    auto* f = const_cast<DosSystem*>(this)->file(handle);
    return f ? f->dos_path : std::string();
}

// Returns the handle, or -1 with the reason in error. On success error is None: resolve() set it
// so, and add_handle() changes it only when it fails.
int DosSystem::open(std::string_view text, Access access, Error& error)
{
    DosPath path;
    Located at;
    if ((error = resolve(text, path, at)) != Error::None)
        return -1;
    if (!path.device.empty())
        return add_handle(open_file(access, path, at), error);
    if (!at.entry) {
        error = Error::FileNotFound;
        return -1;
    }
    // "FILE.TXT\" can only name a directory, so a file found under that name does not count.
    if (path.trailing_separator && !at.entry->directory) {
        error = Error::PathNotFound;
        return -1;
    }
    // AttrReadOnly is the DOS attribute kept by the drive; host permissions come into play only at
    // the ::open below. A write-protected disk does not stop an open for writing: write() reports
    // it.
    if (at.entry->directory || (access != Access::Read && (at.entry->attributes & AttrReadOnly))) {
        error = Error::AccessDenied;
        return -1;
    }
    int flags = access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
    auto f = open_file(access, path, at);
    f->fd = ::open(at.entry->host.c_str(), flags | O_CLOEXEC);
    if (f->fd < 0) {
        error = host_error(errno);
        return -1;
    }
    return add_handle(std::move(f), error);
}

// Creates a file or empties an existing one, and returns a read-write handle. The tests that can
// refuse come before the ::open, because O_TRUNC destroys the old contents at once.
int DosSystem::create(std::string_view text, std::uint8_t attributes, Error& error)
{
    DosPath path;
    Located at;
    if ((error = resolve(text, path, at)) != Error::None)
        return -1;
    if (!path.device.empty())
        return add_handle(open_file(Access::ReadWrite, path, at), error);
    if (at.root || path.trailing_separator) {
        error = Error::PathNotFound;
        return -1;
    }
    if (at.drive->write_protected()) {
        error = Error::WriteProtect;
        return -1;
    }
    if (at.blocked() || (at.entry && (at.entry->directory || (at.entry->attributes & AttrReadOnly)))) {
        error = Error::AccessDenied;
        return -1;
    }
    auto f = open_file(Access::ReadWrite, path, at);
    // O_NOFOLLOW makes the open fail if the last part of the path is a symbolic link, even one put
    // there after blocked() looked.
    f->fd = ::open(at.target_host().c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (f->fd < 0) {
        error = host_error(errno);
        return -1;
    }
    // The file is empty now, so its whole former size is reported as given up; a new file goes
    // from 0 to 0.
    at.drive->note_change(at.entry ? at.entry->size : 0, 0);
    // Directory and volume bits are dropped and archive is always added: asking for 03h
    // (read-only, hidden) stores 23h. A read-only attribute set here does not hinder this handle,
    // since write() goes by the access it was opened with.
    at.drive->set_attributes(at.relative(),
        static_cast<std::uint8_t>((attributes & (AttrReadOnly | AttrHidden | AttrSystem)) | AttrArchive));
    f->archived = true;
    return add_handle(std::move(f), error);
}

// Returns the number of bytes read, 0 at the end of the file, or -1 with an error.
long DosSystem::read(int handle, std::span<std::uint8_t> buffer, Error& error)
{
    error = Error::None;
    auto* f = file(handle);
    if (!f) {
        error = Error::InvalidHandle;
        return -1;
    }
    // Every device, CON included, reads as if at its end.
    if (!f->device.empty())
        return 0;
    if (f->access == Access::Write) {
        error = Error::AccessDenied;
        return -1;
    }
    // Kept so that a failed read can put the position back. With the first unreadable byte at 512,
    // reading 256 bytes from 256 ends at 512 and succeeds; one byte more fails the whole read.
    off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
    ssize_t n = ::read(f->fd, buffer.data(), buffer.size());
    if (n < 0) {
        error = host_error(errno);
        return -1;
    }
    // DOS reads whole sectors: a read that reaches a sector it cannot find fails as a whole.
    if (auto bad = f->drive->unreadable_from(f->relative);
        bad && static_cast<std::uint64_t>(pos) + static_cast<std::uint64_t>(n) > *bad) {
        ::lseek(f->fd, pos, SEEK_SET);
        error = Error::SectorNotFound;
        return -1;
    }
    return static_cast<long>(n);
}

// Returns the bytes written. On a full disk, or after a host error partway, a short count comes
// together with a set error, so callers have to look at both.
long DosSystem::write(int handle, std::span<std::uint8_t const> data, Error& error)
{
    error = Error::None;
    auto* f = file(handle);
    if (!f) {
        error = Error::InvalidHandle;
        return -1;
    }
    // All devices accept everything. Text for CON is collected in m_console; for the others it is
    // dropped.
    if (!f->device.empty()) {
        if (f->device == "CON")
            m_console.append(reinterpret_cast<char const*>(data.data()), data.size());
        return static_cast<long>(data.size());
    }
    if (f->access == Access::Read) {
        error = Error::AccessDenied;
        return -1;
    }
    if (f->drive->write_protected()) {
        error = Error::WriteProtect;
        return -1;
    }
    off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
    // The size before the write, from which the growth is worked out.
    struct stat st { };
    if (pos < 0 || ::fstat(f->fd, &st) != 0) {
        error = host_error(errno);
        return -1;
    }
    if (data.empty()) {
        // A write of no bytes sets the file's length to the current position.
        if (::ftruncate(f->fd, pos) != 0) {
            error = host_error(errno);
            return -1;
        }
        // The file may have become shorter or longer, so the drive's usage figure is dropped
        // rather than adjusted.
        f->drive->forget_usage();
        return 0;
    }
    // Asked before any byte is written, so a refused write leaves the file alone. Writes of no
    // bytes returned earlier and do not count.
    if (!f->drive->take_write()) {
        error = Error::WriteFault;
        return -1;
    }
    // Only growth needs disk space, so overwriting works on a full disk. With 1000 bytes in the
    // file, 300 bytes at 900 end at 1200 and grow it by 200; if there is room for 50, count is 300
    // - (200 - 50) = 150. The subtraction needs room to be no larger than growth.
    std::uint64_t end = static_cast<std::uint64_t>(pos) + data.size();
    std::uint64_t growth
        = end > static_cast<std::uint64_t>(st.st_size) ? end - static_cast<std::uint64_t>(st.st_size) : 0;
    std::uint64_t room = f->drive->room_for(growth);
    size_t count = data.size() - static_cast<size_t>(growth - room);
    size_t done = 0;
    // The host may take fewer bytes than offered or be interrupted by a signal, so the loop goes
    // on until count is reached.
    while (done < count) {
        ssize_t n = ::write(f->fd, data.data() + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = host_error(errno);
            // How far the file grew is not worked out on this path, so the usage is dropped
            // instead.
            f->drive->forget_usage();
            return done ? static_cast<long>(done) : -1;
        }
        done += static_cast<size_t>(n);
    }
    // The end is moved back by the bytes that did not fit: in the example above 1200 - 150 = 1050,
    // a growth of 50.
    if (end - (data.size() - count) > static_cast<std::uint64_t>(st.st_size))
        f->drive->note_growth(end - (data.size() - count) - static_cast<std::uint64_t>(st.st_size));
    if (count < data.size())
        error = Error::DiskFull;
    // The first write through a handle marks the file as changed since its last backup; create()
    // has already done so for its own handles.
    if (!f->archived) {
        f->archived = true;
        auto a = f->drive->attributes(f->relative, false);
        if (!(a & AttrArchive))
            f->drive->set_attributes(f->relative, static_cast<std::uint8_t>(a | AttrArchive));
    }
    return static_cast<long>(done);
}

// Returns the new position. Going past the end is allowed and does not change the file; a later
// write() there counts the gap as growth, because it measures from the old size.
long DosSystem::seek(int handle, long offset, int origin, Error& error)
{
    error = Error::None;
    auto* f = file(handle);
    if (!f) {
        error = Error::InvalidHandle;
        return -1;
    }
    if (!f->device.empty())
        return 0;
    // Origins 0, 1 and 2 are start, current position and end, as INT 21h numbers them. They are
    // mapped by name, so nothing depends on the host's own values.
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (whence < 0) {
        error = Error::InvalidFunction;
        return -1;
    }
    off_t r = ::lseek(f->fd, offset, whence);
    if (r < 0 || r > 0x7FFFFFFF) {
        error = Error::InvalidFunction;
        return -1;
    }
    return static_cast<long>(r);
}

// Resetting the slot destroys the record, which closes the host file.
Error DosSystem::close(int handle)
{
    auto* f = file(handle);
    if (!f)
        return Error::InvalidHandle;
    m_files[static_cast<size_t>(handle - FirstHandle)].reset();
    // Only empty slots at the end are removed. One in the middle has to stay, or the handles after
    // it would change their numbers: with 5, 6 and 7 open, closing 6 leaves a gap that the next
    // open fills.
    while (!m_files.empty() && !m_files.back())
        m_files.pop_back();
    return Error::None;
}

// Devices have no descriptor and succeed without doing anything.
Error DosSystem::commit(int handle)
{
    auto* f = file(handle);
    if (!f)
        return Error::InvalidHandle;
    if (f->fd >= 0 && ::fsync(f->fd) != 0)
        return host_error(errno);
    return Error::None;
}

// Deletes one file. Wildcards are not accepted, since resolve() parses without them, so a caller
// expands them with a search first.
Error DosSystem::remove(std::string_view text)
{
    DosPath path;
    Located at;
    if (Error e = resolve(text, path, at); e != Error::None)
        return e;
    if (!path.device.empty())
        return Error::AccessDenied;
    if (!at.entry)
        return Error::FileNotFound;
    if (at.entry->directory || (at.entry->attributes & AttrReadOnly))
        return Error::AccessDenied;
    if (at.drive->write_protected())
        return Error::WriteProtect;
    std::error_code ec;
    if (!fs::remove(at.entry->host, ec))
        return Error::AccessDenied;
    // The entry was read before the deletion, so its size is still at hand.
    at.drive->note_change(at.entry->size, 0);
    // Otherwise a later file of the same name could take over the attributes of the deleted one.
    at.drive->forget_attributes(at.relative());
    return Error::None;
}

// Also moves a file or directory to another directory of the same drive. It parses both names
// before locating either, so devices and differing drives are refused without touching a disk.
Error DosSystem::rename(std::string_view from_text, std::string_view to_text)
{
    DosPath from, to;
    Located a, b;
    if (Error e = parse(from_text, from); e != Error::None)
        return e;
    // Error 2 would tell the caller that the source is missing, so a bad last name in the target
    // is reported as access denied.
    if (Error e = parse(to_text, to); e != Error::None)
        return e == Error::FileNotFound ? Error::AccessDenied : e;
    if (!from.device.empty() || !to.device.empty())
        return Error::AccessDenied;
    if (from.drive != to.drive)
        return Error::NotSameDevice;
    if (Error e = locate(from, a); e != Error::None)
        return e;
    if (!a.entry)
        return Error::FileNotFound;
    if (a.root)
        return Error::AccessDenied;
    if (Error e = locate(to, b); e != Error::None)
        return e;
    // The target has to be free, because a host rename would silently replace an existing file.
    if (b.entry || b.root || b.blocked())
        return Error::AccessDenied;
    std::string from_rel = a.relative(), to_rel = b.relative();
    // A directory cannot move into itself, as from "A" to "A\B". The added backslash keeps "A" to
    // "AB" allowed.
    if (to_rel.starts_with(from_rel + "\\"))
        return Error::AccessDenied;
    if (a.drive->write_protected())
        return Error::WriteProtect;
    std::error_code ec;
    fs::rename(a.entry->host, b.parent_host / b.name, ec);
    if (ec)
        return Error::AccessDenied;
    // Attributes are filed under the DOS path, so they have to follow the file to its new one.
    a.drive->move_attributes(from_rel, to_rel);
    return Error::None;
}

// Every name in the path stands for a directory here, so a bad last name is reported as path not
// found instead of file not found.
Error DosSystem::make_directory(std::string_view text)
{
    DosPath path;
    Located at;
    if (Error e = parse(text, path); e != Error::None)
        return e == Error::FileNotFound ? Error::PathNotFound : e;
    if (!path.device.empty())
        return Error::AccessDenied;
    if (Error e = locate(path, at); e != Error::None)
        return e;
    // Covers names already taken by a file or directory, the root, and host objects that DOS
    // cannot see.
    if (at.entry || at.root || at.blocked())
        return Error::AccessDenied;
    if (at.drive->write_protected())
        return Error::WriteProtect;
    std::error_code ec;
    if (!fs::create_directory(at.parent_host / at.name, ec))
        return Error::AccessDenied;
    return Error::None;
}

// Removes an empty directory. The disk is left unchanged unless all the tests pass.
Error DosSystem::remove_directory(std::string_view text)
{
    DosPath path;
    Located at;
    if (Error e = parse(text, path); e != Error::None)
        return e == Error::FileNotFound ? Error::PathNotFound : e;
    if (Error e = locate(path, at); e != Error::None)
        return e;
    if (!at.entry || !at.entry->directory)
        return Error::PathNotFound;
    if (at.root)
        return Error::AccessDenied;
    // Both sides are folded paths without a drive, so a plain comparison is enough. Only the
    // current process is asked, for its directory on that drive.
    if (current_process().directory(path.drive) == path.relative())
        return Error::CurrentDirectory;
    if (!at.drive->list(at.entry->host, at.relative()).empty())
        return Error::AccessDenied;
    if (at.drive->write_protected())
        return Error::WriteProtect;
    std::error_code ec;
    // fs::remove does not descend into a directory. If the host folder still holds something that
    // list() did not return, it stays and the caller gets access denied.
    if (!fs::remove(at.entry->host, ec))
        return Error::AccessDenied;
    at.drive->forget_attributes(at.relative());
    return Error::None;
}

// Sets the directory of the drive named in the path and leaves the current drive alone: with C:
// current, "A:\X" changes only where A: stands. All names have to be directories, and the root is
// stored as an empty string.
Error DosSystem::change_directory(std::string_view text)
{
    DosPath path;
    if (Error e = parse(text, path); e != Error::None)
        return e == Error::FileNotFound ? Error::PathNotFound : e;
    if (!path.device.empty())
        return Error::PathNotFound;
    fs::path host;
    if (Error e = drive(path.drive)->find_directory(path.names, path.names.size(), host); e != Error::None)
        return e;
    current_process().directory(path.drive) = path.relative();
    return Error::None;
}

// Asks only whether the drive exists, so a drive without a disk can become current.
Error DosSystem::set_current_drive(char letter)
{
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 'a' + 'A');
    if (!drive(letter))
        return Error::InvalidDrive;
    current_process().drive = letter;
    return Error::None;
}

// Letter 0 stands for the current drive. The result carries drive and backslash, "C:\WINDOWS", or
// "C:\" for the root.
Error DosSystem::current_directory(char letter, std::string& out)
{
    if (letter == 0)
        letter = current_process().drive;
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 'a' + 'A');
    auto* d = drive(letter);
    if (!d)
        return Error::InvalidDrive;
    if (!d->has_disk())
        return Error::NotReady;
    out = std::string(1, letter) + ":\\" + current_process().directory(letter);
    return Error::None;
}

// A device gets a blank entry holding just its name. For the root the entry comes from locate(),
// with the directory attribute and no name set there.
Error DosSystem::stat(std::string_view text, DirEntry& out)
{
    DosPath path;
    Located at;
    if (Error e = resolve(text, path, at); e != Error::None)
        return e;
    if (!path.device.empty()) {
        out = DirEntry {};
        out.name = path.device;
        return Error::None;
    }
    if (!at.entry)
        return Error::FileNotFound;
    out = *at.entry;
    return Error::None;
}

// The output is written on failure too, with the attributes of a fresh DirEntry, so callers should
// go by the returned error.
Error DosSystem::get_attributes(std::string_view text, std::uint8_t& attributes)
{
    DirEntry e;
    Error err = stat(text, e);
    attributes = e.attributes;
    return err;
}

// Refuses the volume and directory bits before looking at the path, as they say what an entry is
// and cannot be switched. Directories other than the root may have their remaining attributes
// changed.
Error DosSystem::set_attributes(std::string_view text, std::uint8_t attributes)
{
    if (attributes & (AttrVolume | AttrDirectory))
        return Error::AccessDenied;
    DosPath path;
    Located at;
    if (Error e = resolve(text, path, at); e != Error::None)
        return e;
    if (!path.device.empty())
        return Error::AccessDenied;
    if (!at.entry)
        return Error::FileNotFound;
    if (at.root)
        return Error::AccessDenied;
    if (at.drive->write_protected())
        return Error::WriteProtect;
    return at.drive->set_attributes(at.relative(), attributes) ? Error::None : Error::AccessDenied;
}

// Gathers all matches at once, returns the first, and files the list under a number for find_next.
// The number stays 0 on failure and for a device, which has nothing to continue.
Error DosSystem::find_first(
    std::string_view pattern, std::uint8_t mask, FindResult& out, std::uint32_t& search)
{
    search = 0;
    DosPath path;
    if (Error e = parse(pattern, path, true); e != Error::None)
        return e;
    // "CON" is answered as a device, but "CON.*", whose base also names a device, goes on to the
    // directory search.
    if (!path.device.empty() && !has_wildcards(path.names.back())) {
        out = FindResult {};
        out.name = path.device;
        return Error::None;
    }
    if (path.names.empty() || path.trailing_separator)
        return Error::FileNotFound;
    Drive* d = drive(path.drive);
    fs::path dir;
    if (Error e = d->find_directory(path.names, path.names.size() - 1, dir); e != Error::None)
        return e;
    std::string dos_dir;
    for (size_t i = 0; i + 1 < path.names.size(); ++i)
        dos_dir += (i ? "\\" : "") + path.names[i];
    Search s;
    auto const& want = path.names.back();
    std::uint8_t const excluding = AttrHidden | AttrSystem | AttrDirectory;
    // FIXME: a search for the volume label (mask 08h alone) finds nothing; the drives keep
    // their labels outside DOS.
    if (mask != AttrVolume) {
        // Only subdirectories hold "." and "..", and as directories they show up only when the
        // mask asks for those.
        if (!dos_dir.empty() && (mask & AttrDirectory)) {
            for (char const* dot : { ".", ".." }) {
                if (wildcard_match(want, dot))
                    s.results.push_back(FindResult { dot, AttrDirectory, 0, 0, 0 });
            }
        }
        for (auto const& e : d->list(dir, dos_dir)) {
            // Hidden, system and directory entries each need their bit in the mask; read-only and
            // archive never exclude. With mask 02h a hidden file (02h) is listed, but a hidden
            // system file (06h) leaves 04h and is skipped.
            if ((e.attributes & excluding & ~mask) != 0)
                continue;
            if (!wildcard_match(want, e.name))
                continue;
            // The result has a 32-bit size, so a larger file shows the greatest value instead of a
            // wrapped one.
            std::uint32_t size = e.size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(e.size);
            s.results.push_back(FindResult { e.name, e.attributes, size, e.time, e.date });
        }
    }
    if (s.results.empty())
        return Error::FileNotFound;
    out = s.results[0];
    s.next = 1;
    search = m_next_search++;
    m_searches[search] = std::move(s);
    // A 65th search pushes one out of the table; find_next then answers for it with no more files.
    while (m_searches.size() > MaxSearches)
        m_searches.erase(m_searches.begin());
    return Error::None;
}

// A finished search is erased at its first call past the end. Further calls no longer find its
// number and get the same answer.
Error DosSystem::find_next(std::uint32_t search, FindResult& out)
{
    auto it = m_searches.find(search);
    if (it == m_searches.end())
        return Error::NoMoreFiles;
    if (it->second.next >= it->second.results.size()) {
        m_searches.erase(it);
        return Error::NoMoreFiles;
    }
    out = it->second.results[it->second.next++];
    return Error::None;
}

// Reads a whole file without using up a handle. A device gives empty text and success.
Error DosSystem::read_file(std::string_view text, std::string& out)
{
    out.clear();
    DosPath path;
    Located at;
    if (Error e = resolve(text, path, at); e != Error::None)
        return e;
    if (!path.device.empty())
        return Error::None;
    if (!at.entry)
        return Error::FileNotFound;
    if (path.trailing_separator && !at.entry->directory)
        return Error::PathNotFound;
    if (at.entry->directory)
        return Error::AccessDenied;
    // The whole file is wanted, so one unreadable sector anywhere in it fails the call, whereas
    // read() fails only on reaching it.
    if (at.drive->unreadable_from(at.relative()))
        return Error::SectorNotFound;
    std::ifstream in(at.entry->host, std::ios::binary);
    if (!in)
        return Error::AccessDenied;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return Error::None;
}

// Writes everything or returns an error, going on after short or interrupted writes. It knows
// nothing of drives, so replace_file() tests protection and space beforehand.
Error DosSystem::host_write_all(int fd, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return host_error(errno);
        }
        done += static_cast<size_t>(n);
    }
    return Error::None;
}

// Replaces the contents of a file, or creates it, without using up a handle. A failure before the
// rename leaves the old file as it was.
Error DosSystem::replace_file(std::string_view text, std::string_view bytes)
{
    DosPath path;
    Located at;
    if (Error e = resolve(text, path, at); e != Error::None)
        return e;
    if (!path.device.empty())
        return Error::AccessDenied;
    if (at.root || path.trailing_separator)
        return Error::PathNotFound;
    if (at.blocked() || (at.entry && (at.entry->directory || (at.entry->attributes & AttrReadOnly))))
        return Error::AccessDenied;
    if (at.drive->write_protected())
        return Error::WriteProtect;
    // Only the growth has to fit: 1500 bytes over a file of 1000 need 500. With room for 400
    // nothing is written, unlike write(), which stores what fits.
    std::uint64_t old_size = at.entry ? at.entry->size : 0;
    if (bytes.size() > old_size && at.drive->room_for(bytes.size() - old_size) < bytes.size() - old_size)
        return Error::DiskFull;
    if (!at.drive->take_write())
        return Error::WriteFault;
    // The new bytes go to a dot-named file beside the old one, invisible to DOS, and
    // replace it in one rename: a reader sees the old file or the new, never a part.
    fs::path temp = at.parent_host / (".~" + at.name + ".tmp");
    ::unlink(temp.c_str());
    // A leftover from an interrupted run was unlinked just before; O_EXCL makes sure that the file
    // opened here is a new one.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return host_error(errno);
    Error e = host_write_all(fd, bytes);
    // Closing can report a write error that the host held back, so it counts as well, but an
    // earlier error is kept.
    if (::close(fd) != 0 && e == Error::None)
        e = host_error(errno);
    std::error_code ec;
    if (e == Error::None) {
        // The temporary file is in the same folder because a rename cannot cross host file
        // systems. An existing file keeps the spelling of its host name.
        fs::rename(temp, at.target_host(), ec);
        if (ec)
            e = Error::AccessDenied;
    }
    if (e != Error::None) {
        fs::remove(temp, ec);
        return e;
    }
    at.drive->note_change(old_size, bytes.size());
    // The new contents keep the old file's attributes, with archive added.
    auto a = at.drive->attributes(at.relative(), false);
    if (!(a & AttrArchive))
        at.drive->set_attributes(at.relative(), static_cast<std::uint8_t>(a | AttrArchive));
    return Error::None;
}

// Forces a file onto the host's disk, for instance after replace_file(). Devices need nothing and
// succeed.
Error DosSystem::commit_file(std::string_view text)
{
    DosPath path;
    Located at;
    if (Error e = resolve(text, path, at); e != Error::None)
        return e;
    if (!path.device.empty())
        return Error::None;
    if (!at.entry)
        return Error::FileNotFound;
    // Syncing the file secures its contents; the folder has to be synced as well, since the name
    // set by a create or rename is stored there. A read-only descriptor is enough for fsync.
    for (fs::path const& p : { at.entry->host, at.parent_host }) {
        int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return host_error(errno);
        int r = ::fsync(fd);
        ::close(fd);
        if (r != 0)
            return host_error(errno);
    }
    return Error::None;
}

}
