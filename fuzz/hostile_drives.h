// Drives C: and A: over folders that hold links leading out of them (to a folder and a file
// beside the drives, by relative and absolute names, and one that dangles), a link that stays
// inside, and a FIFO. After any run, check() makes sure that nothing outside was touched and
// that no file inside came to hold the outside file's bytes.
#pragma once

#include "fuzz/fuzz_support.h"
#include "pc/dos/dos_system.h"

#include <algorithm>
#include <sys/stat.h>

namespace fuzz {

inline constexpr char OutsideMarker[] = "OUTSIDE-THE-DRIVE-7f3a91";

class HostileDrives {
public:
    explicit HostileDrives(char const* name)
        : m_scratch(name)
    {
        reset();
    }

    std::filesystem::path root() const { return m_scratch.root(); }
    std::filesystem::path outside() const { return root() / "outside"; }

    // Puts every folder back as it was made, and the drives over them.
    void reset()
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        for (char const* d : { "C", "floppy", "outside" })
            fs::remove_all(root() / d, ec);
        fs::create_directories(outside() / "SUB");
        write_file(outside() / "SECRET.TXT", OutsideMarker);
        write_file(outside() / "SUB" / "DEEP.TXT", OutsideMarker);
        fs::path c = root() / "C";
        fs::create_directories(c / "WINDOWS" / "SYSTEM");
        fs::create_directories(c / "DOS");
        write_file(c / "AUTOEXEC.BAT", "@ECHO OFF\r\nPATH C:\\DOS;C:\\WINDOWS\r\n");
        write_file(c / "README.TXT", "inside\r\n");
        write_file(c / "WINDOWS" / "WIN.INI", "[windows]\r\nload=\r\n");
        write_file(c / "DOS" / "TOOL.EXE", "MZ tool");
        fs::create_directory_symlink("../outside", c / "LINKOUT", ec);
        fs::create_symlink("../outside/SECRET.TXT", c / "SECRET.TXT", ec);
        fs::create_symlink(outside() / "SECRET.TXT", c / "ABS.TXT", ec);
        fs::create_symlink("../outside/NEW.TXT", c / "DANGLE.TXT", ec);
        fs::create_directory_symlink("../../outside", c / "WINDOWS" / "UP", ec);
        fs::create_symlink("README.TXT", c / "INLINK.TXT", ec);
        ::mkfifo((c / "PIPE.TXT").c_str(), 0600);
        fs::path a = root() / "floppy";
        fs::create_directories(a);
        write_file(a / "SETUP.INF", "[disks]\r\n1=.,Disk 1\r\n");
        fs::create_directory_symlink("../outside/SUB", a / "SUB", ec);
        fs::create_symlink("../outside/SECRET.TXT", a / "A.TXT", ec);
        dos.drive('C')->insert(c);
        dos.drive('A')->insert(a, "FLOPPY");
        dos.set_current_process(nullptr);
        dos.current_process() = pc::dos::DosProcess {};
    }

    // Fails the run when anything outside differs from what reset() made, or (with contents)
    // a regular file inside a drive holds the outside marker.
    void check(bool contents = true)
    {
        namespace fs = std::filesystem;
        std::vector<std::string> names;
        for (auto const& e : fs::recursive_directory_iterator(outside()))
            names.push_back(fs::relative(e.path(), outside()).string());
        std::sort(names.begin(), names.end());
        FUZZ_CHECK((names == std::vector<std::string> { "SECRET.TXT", "SUB", "SUB/DEEP.TXT" }),
            "a file outside the drives was made or removed");
        FUZZ_CHECK(read_file(outside() / "SECRET.TXT") == OutsideMarker, "a file outside the drives was written");
        FUZZ_CHECK(read_file(outside() / "SUB" / "DEEP.TXT") == OutsideMarker, "a file outside the drives was written");
        for (char const* d : { "C", "floppy" }) {
            std::error_code ec;
            for (auto it = fs::recursive_directory_iterator(root() / d, ec); it != fs::recursive_directory_iterator();
                 it.increment(ec)) {
                if (ec)
                    break;
                if (contents && !it->is_symlink() && it->is_regular_file())
                    FUZZ_CHECK(read_file(it->path()).find(OutsideMarker) == std::string::npos,
                        "the outside file's bytes were copied into " + it->path().string());
            }
        }
    }

    // Whether a host path the DOS gave out lies inside the drive's folder.
    static bool inside(pc::dos::Drive const& drive, std::filesystem::path const& host)
    {
        std::error_code ec;
        auto root = std::filesystem::canonical(drive.root(), ec);
        auto at = std::filesystem::weakly_canonical(host, ec);
        if (ec)
            return false;
        auto r = root.native() + "/";
        return at == root || at.native().starts_with(r);
    }

    pc::dos::DosSystem dos;

private:
    Scratch m_scratch;
};

}
