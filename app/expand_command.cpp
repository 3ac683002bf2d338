// q472 expand: SZDD-compressed host files expanded (other files copied as they are) into new
// files that replace their targets only once they are complete, or as a filter from standard
// input to standard output.
#include "app/command.h"
#include "win16/host/lz.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace app {

namespace {

    class FdReader final : public win16::host::ByteReader {
    public:
        explicit FdReader(int fd)
            : m_fd(fd)
        {
        }
        long read(std::span<BYTE> buf) override
        {
            for (;;) {
                ssize_t n = ::read(m_fd, buf.data(), buf.size());
                if (n >= 0)
                    return static_cast<long>(n);
                if (errno != EINTR) {
                    m_error = errno;
                    return -1;
                }
            }
        }
        int error() const { return m_error; }

    private:
        int m_fd;
        int m_error = 0;
    };

    class FdWriter final : public win16::host::ByteWriter {
    public:
        // early_writeback: a new file that is synced at the end. Its pages are sent to the disk
        // as they are written, so the final sync has little left to wait for.
        FdWriter(int fd, bool early_writeback)
            : m_fd(fd)
            , m_early_writeback(early_writeback)
        {
        }
        bool write(std::span<BYTE const> bytes) override
        {
#ifdef __linux__
            off_t start = m_offset;
            m_offset += static_cast<off_t>(bytes.size());
#endif
            while (!bytes.empty()) {
                ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    m_error = n < 0 ? errno : ENOSPC;
                    return false;
                }
                bytes = bytes.subspan(static_cast<std::size_t>(n));
            }
#ifdef __linux__
            // Only a head start: the fsync that follows is what is checked.
            if (m_early_writeback)
                ::sync_file_range(m_fd, start, m_offset - start, SYNC_FILE_RANGE_WRITE);
#endif
            return true;
        }
        int error() const { return m_error; }

    private:
        int m_fd;
        // Used only where the kernel offers early write-back.
        [[maybe_unused]] bool m_early_writeback;
        int m_error = 0;
#ifdef __linux__
        off_t m_offset = 0;
#endif
    };

    // "-" as a source is standard input, as a target standard output.
    constexpr char const* StdStream = "-";

    struct Job {
        std::string source;
        fs::path target;
        int fd = -1;
        bool from_stdin = false;
        bool failed = false;
        // Set when the name's last character could not be restored from the header.
        std::string name_warning;
    };

    void report(std::string const& source, std::string const& what)
    {
        std::fprintf(stderr, "q472 expand: %s: %s\n", source.c_str(), what.c_str());
    }

    // Characters DOS allows in a name besides letters and digits. A header byte outside them
    // (a slash, a control character) would make a path of its own, so it is not used.
    bool valid_name_char(char c)
    {
        unsigned char u = static_cast<unsigned char>(c);
        return std::isalnum(u) || (c && std::strchr("!#$%&'()-@^_`{}~", c));
    }

    // The name a compressed file gets in a directory: its '_' replaced by the header's character.
    std::string expanded_name(std::string name, win16::host::SzddHeader const& header, std::string& warning)
    {
        if (name.empty() || name.back() != '_')
            return name;
        if (header.last_char == 0) {
            warning = "the header does not hold the name's last character; written as " + name;
            return name;
        }
        if (!valid_name_char(header.last_char)) {
            char buf[96];
            std::snprintf(buf, sizeof buf,
                "the header's last character 0x%02X is not valid in a name; written as ",
                static_cast<unsigned char>(header.last_char));
            warning = buf + name;
            return name;
        }
        return win16::host::szdd_expanded_name(name, header.last_char);
    }

    // Opens the source and works out its target. False (with the reason reported) when the
    // source cannot be used at all.
    bool prepare(Job& job, fs::path const* dir)
    {
        if (job.from_stdin) {
            // A pipe cannot be looked into ahead; its header is checked as it is read.
            job.fd = STDIN_FILENO;
            return true;
        }
        job.fd = ::open(job.source.c_str(), O_RDONLY | O_CLOEXEC);
        if (job.fd < 0) {
            report(job.source, std::string("cannot be read: ") + std::strerror(errno));
            return false;
        }
        struct stat st;
        if (::fstat(job.fd, &st) != 0) {
            report(job.source, std::string("cannot be read: ") + std::strerror(errno));
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            report(job.source, S_ISDIR(st.st_mode) ? "is a directory, not a file" : "is not a regular file");
            return false;
        }
        BYTE head[win16::host::SzddHeaderSize];
        ssize_t n = ::pread(job.fd, head, sizeof head, 0);
        if (n < 0) {
            report(job.source, std::string("cannot be read: ") + std::strerror(errno));
            return false;
        }
        win16::host::SzddHeader header;
        bool compressed = win16::host::parse_szdd_header(std::span(head, static_cast<std::size_t>(n)), header);
        if (compressed && header.mode != win16::host::SzddModeLzss) {
            char buf[96];
            std::snprintf(buf, sizeof buf,
                "compressed with an unknown method (mode byte 0x%02X); nothing written", header.mode);
            report(job.source, buf);
            return false;
        }
        if (!dir) {
            job.target = "";
            return true;
        }
        std::string name = fs::path(job.source).filename().string();
        if (name.empty() || name == "." || name == "..") {
            report(job.source, "names no file");
            return false;
        }
        if (compressed)
            name = expanded_name(name, header, job.name_warning);
        job.target = *dir / name;
        return true;
    }

    std::string describe(
        win16::host::SzddCopyOutcome const& o, FdReader const& in, FdWriter const& out, std::string const& target)
    {
        switch (o.result) {
        case win16::host::SzddCopyResult::Truncated:
            return "the compressed data ends after " + std::to_string(o.written) + " of the "
                + std::to_string(o.header.length) + " bytes its header declares";
        case win16::host::SzddCopyResult::ReadError:
            return std::string("read error: ") + std::strerror(in.error());
        case win16::host::SzddCopyResult::WriteError:
            return target + " cannot be written: " + std::strerror(out.error());
        case win16::host::SzddCopyResult::UnknownMode: {
            char buf[64];
            std::snprintf(buf, sizeof buf, "compressed with an unknown method (mode byte 0x%02X)", o.header.mode);
            return buf;
        }
        case win16::host::SzddCopyResult::Ok:
            break;
        }
        return {};
    }

    // Streams the expanded source to standard output. What was written before a failure
    // stays written: the output is cut there, and the exit status says so.
    bool expand_to_stdout(Job& job)
    {
        // A reader that went away is a write error like any other, not a silent death.
        std::signal(SIGPIPE, SIG_IGN);
        FdReader in(job.fd);
        FdWriter out(STDOUT_FILENO, false);
        auto outcome = win16::host::szdd_copy(in, out, win16::host::SzddCopyThreads::WriteAlongside);
        if (outcome.result == win16::host::SzddCopyResult::Ok)
            return true;
        std::string error = describe(outcome, in, out, "standard output");
        if (outcome.result != win16::host::SzddCopyResult::WriteError)
            error += outcome.written ? "; output cut after " + std::to_string(outcome.written) + " bytes"
                                     : "; nothing written";
        report(job.source, error);
        return false;
    }

    // Writes the expanded source to a temporary file beside the target and renames it over
    // the target, so that a failure at any point leaves the old target as it was.
    bool expand_one(Job& job)
    {
        std::string target = job.target.string();
        fs::path parent = job.target.parent_path();
        if (parent.empty())
            parent = ".";
        std::string temp = (parent / ("." + job.target.filename().string() + ".q472-XXXXXX")).string();
        int out_fd = ::mkstemp(temp.data());
        if (out_fd < 0) {
            report(job.source, target + " cannot be created: " + std::strerror(errno));
            return false;
        }
        FdReader in(job.fd);
        FdWriter out(out_fd, true);
        auto outcome = win16::host::szdd_copy(in, out, win16::host::SzddCopyThreads::WriteAlongside);
        bool ok = outcome.result == win16::host::SzddCopyResult::Ok;
        std::string error;
        if (!ok) {
            error = describe(outcome, in, out, target);
            if (outcome.result != win16::host::SzddCopyResult::WriteError)
                error += "; nothing written";
        }
        if (ok) {
            // A replaced target keeps its permissions; a new one gets the usual ones.
            struct stat st;
            mode_t mode;
            if (::stat(target.c_str(), &st) == 0) {
                mode = st.st_mode & 07777;
            } else {
                mode_t mask = ::umask(0);
                ::umask(mask);
                mode = 0666 & ~mask;
            }
            if (::fchmod(out_fd, mode) != 0 || ::fsync(out_fd) != 0) {
                error = target + " cannot be written: " + std::strerror(errno);
                ok = false;
            }
        }
        if (::close(out_fd) != 0 && ok) {
            error = target + " cannot be written: " + std::strerror(errno);
            ok = false;
        }
        if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
            error = target + " cannot be replaced: " + std::strerror(errno);
            ok = false;
        }
        if (!ok) {
            ::unlink(temp.c_str());
            report(job.source, error);
        }
        return ok;
    }

    int cmd_expand(Context& ctx)
    {
        if (ctx.args.size() < 2) {
            std::fprintf(stderr, "q472 expand: needs SOURCE TARGET, or SOURCE... DIR\n");
            return ExitUsage;
        }
        fs::path last = ctx.args.back();
        bool to_stdout = last == StdStream;
        if (to_stdout && ctx.args.size() > 2) {
            std::fprintf(stderr, "q472 expand: -: standard output takes one source\n");
            return ExitUsage;
        }
        std::error_code ec;
        bool into_dir = !to_stdout && fs::is_directory(last, ec);
        std::size_t stdin_sources = 0;
        for (std::size_t i = 0; i + 1 < ctx.args.size(); ++i)
            stdin_sources += ctx.args[i] == StdStream;
        if (stdin_sources && into_dir) {
            std::fprintf(stderr,
                "q472 expand: -: standard input has no name to give a file in %s; name the TARGET file\n",
                last.string().c_str());
            return ExitUsage;
        }
        if (!into_dir && ctx.args.size() > 2) {
            std::fprintf(stderr,
                "q472 expand: %s: is not a directory; several sources are expanded into a directory\n",
                last.string().c_str());
            return ExitFailure;
        }

        std::vector<Job> jobs;
        for (std::size_t i = 0; i + 1 < ctx.args.size(); ++i) {
            Job job;
            job.source = ctx.args[i];
            job.from_stdin = job.source == StdStream;
            jobs.push_back(std::move(job));
        }
        bool failed = false;
        for (auto& job : jobs) {
            if (!prepare(job, into_dir ? &last : nullptr)) {
                job.failed = true;
                failed = true;
            } else if (!into_dir) {
                job.target = last;
            }
        }

        // Two sources for one target would leave only the second; refuse before writing anything.
        bool clash = false;
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            if (jobs[i].failed)
                continue;
            fs::path a = fs::weakly_canonical(jobs[i].target, ec);
            for (std::size_t j = 0; j < i; ++j) {
                if (jobs[j].failed || fs::weakly_canonical(jobs[j].target, ec) != a)
                    continue;
                report(jobs[i].source,
                    "would be written to " + jobs[i].target.string() + " as " + jobs[j].source
                        + " is; nothing written");
                clash = true;
                break;
            }
        }

        if (!clash) {
            for (auto& job : jobs) {
                if (job.failed)
                    continue;
                if (!(to_stdout ? expand_to_stdout(job) : expand_one(job)))
                    failed = true;
                else if (!job.name_warning.empty())
                    std::fprintf(stderr, "q472 expand: %s: warning: %s\n", job.source.c_str(),
                        job.name_warning.c_str());
            }
        }
        for (auto& job : jobs)
            if (job.fd >= 0 && !job.from_stdin)
                ::close(job.fd);
        return failed || clash ? ExitFailure : ExitOk;
    }

    Registrar expand_registrar({ "expand", "SOURCE TARGET | SOURCE... DIR",
        "expand LZ-compressed files (others are copied as they are); a target is replaced only by a complete "
        "file; - as SOURCE reads standard input, as TARGET writes standard output",
        {}, false, false, cmd_expand });

}

}
