// Exclusive-create-and-rename writes and bounded reads.
#include "pc/file_io.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace pc {

namespace {

    // Replaces a whole file by renaming a finished new one over it, and reads a whole file under a
    // byte limit. Writing depends on its order: exclusive create, write, sync, close, rename, then
    // sync of the directory. Failures come back as text naming the path, with errno worded by this
    // helper; the reader also sorts them into a fault kind. The only state shared between calls is
    // the counter for temporary names.
    std::string why(int err) { return std::strerror(err); }

    // A name beside the target that no one else picks: pid and a counter, and the
    // exclusive create refuses anything already there (a planted link included).
    fs::path temp_name(fs::path const& target, unsigned attempt)
    {
        // The atomic counter gives concurrent threads different names. In process 1234 the first
        // name for a.ini is a.ini.new-1234-0-0. It stays in the target's directory because
        // rename() cannot cross filesystems.
        static std::atomic<unsigned> counter { 0 };
        fs::path t = target;
        t += ".new-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(attempt);
        return t;
    }

    bool write_all(int fd, std::string_view bytes, int& err)
    {
        // One write() may accept fewer bytes than asked, so the view shrinks by the accepted count
        // until nothing is left. Empty input succeeds without a call.
        while (!bytes.empty()) {
            ssize_t n = ::write(fd, bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                err = errno;
                return false;
            }
            // A zero return sets no errno and would loop forever, so it is reported as EIO.
            if (n == 0) {
                err = EIO;
                return false;
            }
            bytes.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }

}

bool write_file_atomically(fs::path const& target, std::string_view bytes, std::string& error)
{
    int fd = -1;
    fs::path temp;
    // Only a name that is already taken leads to another attempt; any other error would not go
    // away with a new name.
    for (unsigned attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = temp_name(target, attempt);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) {
            error = target.string() + ": cannot be written: " + why(errno);
            return false;
        }
    }
    if (fd < 0) {
        error = target.string() + ": cannot be written: no free temporary name beside it";
        return false;
    }
    int err = 0;
    bool ok = write_all(fd, bytes, err);
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete contents.
    if (ok && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    // The descriptor is closed on failure too, but an earlier error is the one reported.
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        error = target.string() + ": cannot be written: " + why(err);
        return false;
    }
    // The rename itself is made durable with the directory.
    fs::path parent = target.parent_path();
    // A bare name such as a.ini has an empty parent, which means the current directory.
    if (parent.empty())
        parent = ".";
    if (int dfd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

ReadResult read_file_bounded(fs::path const& path, std::size_t cap, Links links)
{
    ReadResult r;
    auto fail = [&](ReadFault f, std::string const& text) {
        r.fault = f;
        r.error = path.string() + ": " + text;
        r.bytes.clear();
        return r;
    };
    // Non-blocking, so that opening a FIFO with no writer does not wait for one.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (links == Links::Refuse ? O_NOFOLLOW : 0);
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        int e = errno;
        if (e == ELOOP && links == Links::Refuse)
            return fail(ReadFault::NotRegular, "is a symbolic link; the machine's own files must be files of its directory");
        if (e == ENOENT || e == ENOTDIR)
            return fail(ReadFault::Missing, "cannot be read: " + why(e));
        return fail(ReadFault::Unreadable, "cannot be read: " + why(e));
    }
    struct stat st {};
    // Asking the open descriptor, not the path, ensures that the file checked is the file read.
    if (::fstat(fd, &st) != 0) {
        // close() may overwrite errno, so it is copied first.
        int e = errno;
        ::close(fd);
        return fail(ReadFault::Unreadable, "cannot be read: " + why(e));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(ReadFault::NotRegular,
            S_ISDIR(st.st_mode) ? "is a directory, not a file" : "is not a regular file (a FIFO, device or socket)");
    }
    std::string bytes;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int e = errno;
            ::close(fd);
            return fail(ReadFault::Unreadable, "cannot be read: " + why(e));
        }
        if (n == 0)
            break;
        // Tested before appending, so the buffer never exceeds the cap, while a file of exactly
        // cap bytes passes.
        if (bytes.size() + static_cast<size_t>(n) > cap) {
            ::close(fd);
            return fail(ReadFault::TooLarge,
                "larger than " + (cap % 1024 == 0 ? std::to_string(cap / 1024) + " KiB" : std::to_string(cap) + " bytes"));
        }
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    r.bytes = std::move(bytes);
    return r;
}

}
