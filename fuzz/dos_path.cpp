// DOS path resolution and wildcards over drives that hold links leading out of them. Each
// input line is an operation letter and a path (two for a rename, "FROM|TO"). Invariants:
// no crash or leak; a parsed path is canonical (at most 66 characters, folded 8.3 names, no
// "." or ".."); every host file the DOS hands out lies inside its drive's folder; nothing
// outside is read, written, made or removed.
#include "fuzz/hostile_drives.h"

#include <cctype>

namespace {

using pc::dos::Error;

// Built on the first call and kept for the life of the process, which is why every input has to
// begin with reset().
fuzz::HostileDrives& drives()
{
    static fuzz::HostileDrives d("dos-path");
    return d;
}

// Checks the form of a path that parse_path accepted. With wildcards set, * and ? may stand in the
// last name but still not in a folder name before it.
void check_parsed(pc::dos::DosPath const& p, bool wildcards)
{
    FUZZ_CHECK(p.drive >= 'A' && p.drive <= 'Z', "a parsed path with no drive letter");
    // A device path is held to the drive letter check alone.
    if (!p.device.empty())
        return;
    std::string text = p.text();
    FUZZ_CHECK(text.size() <= pc::dos::MaxPathLength, "a parsed path longer than DOS allows: " + text);
    for (size_t i = 0; i < p.names.size(); ++i) {
        auto const& n = p.names[i];
        FUZZ_CHECK(!n.empty() && n != "." && n != "..", "a parsed path keeps a relative name: " + text);
        auto dot = n.find('.');
        // For README.TXT the dot is at 6 and the size is 10, so the extension is 10 - 6 - 1 = 3
        // characters.
        FUZZ_CHECK(dot == std::string::npos ? n.size() <= 8 : dot <= 8 && n.size() - dot - 1 <= 3,
            "a name that is not 8.3: " + text);
        // Unsigned, so that bytes from 0x80 up pass the control byte test instead of counting as
        // negative.
        for (unsigned char c : n) {
            FUZZ_CHECK(c >= 0x20 && c != '\\' && c != '/' && c != ':', "a name with a separator or control byte: " + text);
            FUZZ_CHECK(!(c >= 'a' && c <= 'z'), "a name that is not folded: " + text);
            if (!wildcards || i + 1 < p.names.size())
                FUZZ_CHECK(c != '*' && c != '?', "a wildcard where none is allowed: " + text);
        }
    }
}

void check_host(pc::dos::DosSystem& dos, char letter, std::filesystem::path const& host, std::string const& what)
{
    auto* drive = dos.drive(letter);
    // The null test comes first because inside() is given the dereferenced drive.
    FUZZ_CHECK(drive && fuzz::HostileDrives::inside(*drive, host), what + " resolved outside its drive: " + host.string());
}

// Reads at most 64 * 512 = 32768 bytes, stopping early at the end or on an error. The pieces are
// joined before the search, so a marker split across two reads is still found.
void read_all(pc::dos::DosSystem& dos, int h)
{
    std::uint8_t buf[512];
    Error e;
    std::string got;
    for (int i = 0; i < 64; ++i) {
        long n = dos.read(h, buf, e);
        if (n <= 0)
            break;
        got.append(reinterpret_cast<char*>(buf), static_cast<size_t>(n));
    }
    FUZZ_CHECK(got.find(fuzz::OutsideMarker) == std::string::npos, "a read gave the bytes of a file outside the drive");
}

}

// Lines of one input build on each other: files made and folders changed by one line are there for
// the next, as reset() runs just once, before the loop.
extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto& d = drives();
    d.reset();
    auto& dos = d.dos;
    pc::dos::DosScope scope(dos);

    for (auto const& line : fuzz::split_lines(fuzz::as_text(data, size), 32)) {
        if (line.empty())
            continue;
        char op = line[0];
        std::string arg = line.substr(1);
        std::string second;
        // The first bar splits, so "rA|B|C" renames A to "B|C". second is copied before arg is
        // cut, or its text would be lost.
        if (auto bar = arg.find('|'); bar != std::string::npos) {
            second = arg.substr(bar + 1);
            arg.resize(bar);
        }
        pc::dos::DosPath parsed;
        bool wild = op == 'f';
        // A path that fails to parse is still handed to the operation below, which must cope with
        // the raw text itself.
        if (pc::dos::parse_path(arg, dos.current_process(), wild, parsed) == Error::None)
            check_parsed(parsed, wild);
        Error e = Error::None;
        switch (op) {
        case 's': {
            pc::dos::DirEntry entry;
            // A device has no host file to place inside a drive, so it is left out.
            if (dos.stat(arg, entry) == Error::None && parsed.device.empty())
                check_host(dos, parsed.drive, entry.host, "stat " + arg);
            break;
        }
        case 'o': {
            int h = dos.open(arg, pc::dos::Access::Read, e);
            if (h >= 0) {
                read_all(dos, h);
                dos.close(h);
            }
            break;
        }
        case 'w': {
            int h = dos.open(arg, pc::dos::Access::ReadWrite, e);
            if (h >= 0) {
                read_all(dos, h);
                std::uint8_t const bytes[] = "written";
                // read_all moved the file position, so this goes back to overwrite from the start.
                // The array's closing zero is written too, 8 bytes in all.
                dos.seek(h, 0, 0, e);
                dos.write(h, bytes, e);
                dos.close(h);
            }
            break;
        }
        case 'c': {
            int h = dos.create(arg, 0, e);
            if (h >= 0) {
                std::uint8_t const bytes[] = "created";
                dos.write(h, bytes, e);
                dos.close(h);
            }
            break;
        }
        case 'f': {
            pc::dos::FindResult found;
            std::uint32_t search = 0;
            int n = 0;
            // search ties find_next to the find_first that filled it. The cap of 200 ends a search
            // that would keep giving names.
            for (Error r = dos.find_first(arg, 0x37, found, search); r == Error::None && n < 200;
                 r = dos.find_next(search, found), ++n) {
                // 12 is 8 characters, the dot and 3 more.
                FUZZ_CHECK(!found.name.empty() && found.name.size() <= 12, "find gave a name that is not 8.3: " + found.name);
            }
            break;
        }
        case 'r':
            // The result is ignored here and in the cases like it: refusing is a valid answer, and
            // what matters is the effect on the drives.
            dos.rename(arg, second);
            break;
        case 'd':
            dos.remove(arg);
            break;
        case 'm':
            dos.make_directory(arg);
            break;
        case 'x':
            dos.remove_directory(arg);
            break;
        case 'h':
            dos.change_directory(arg);
            break;
        case 'a':
            // The attribute is the raw first byte after the bar, so "aFILE|!" sets 0x21; without
            // one it is 0.
            dos.set_attributes(arg, static_cast<std::uint8_t>(second.empty() ? 0 : second[0]));
            break;
        case 'R': {
            std::string bytes;
            if (dos.read_file(arg, bytes) == Error::None)
                FUZZ_CHECK(bytes.find(fuzz::OutsideMarker) == std::string::npos, "read_file gave an outside file's bytes");
            break;
        }
        case 'W':
            dos.replace_file(arg, "replaced");
            break;
        default:
            break;
        }
        // Checked after every operation, so growth is caught on the line that caused it.
        std::string cwd;
        if (dos.current_directory(0, cwd) == Error::None)
            FUZZ_CHECK(cwd.size() <= pc::dos::MaxPathLength, "the current directory grew past DOS's limit: " + cwd);
    }
    // Covers the operations above that have no check of their own, once the whole input has run.
    d.check();
    return 0;
}
