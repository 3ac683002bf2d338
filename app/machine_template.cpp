// Finishing a machine made from the template. The template keeps its files readable in the
// source tree; manifests in its folders say which files become module stubs (.modules:
// NAME MODULE SIZE) and which are stored LZ-compressed under their underscore names
// (.compress: NAME), and editions/ID/ holds what a Windows edition changes on drive C.
#include "app/machine_template.h"

#include "app/command.h"
#include "app/default_edid.h"
#include "pc/file_io.h"
#include "pc/ini.h"
#include "win16/host/lz.h"
#include "win16/host/programs.h"

#include <fstream>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace app {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Yields no value when the file cannot be opened and an empty vector when it is there but empty.
// Callers rely on that difference: a missing manifest means there is nothing to do, and a missing
// target means there is nothing to merge with.
std::optional<Bytes> read_bytes(fs::path const& p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return std::nullopt;
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The detailed reason in the local error string is dropped; callers see only false and build their
// own message from the path.
bool write_bytes(fs::path const& p, std::span<std::uint8_t const> bytes)
{
    std::string error;
    return pc::write_file_atomically(
        p, std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()), error);
}

// The carriage return is stripped at the back only, which is what lets lines that end in CR LF
// work. The result is a view into the caller's text and must not outlive it.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// "a\nb\n" gives two lines, because the loop stops once the text after the last line feed is
// empty, while "a\n\nb" gives three. The views point into the text passed in.
std::vector<std::string_view> split_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        auto nl = text.find('\n');
        lines.push_back(text.substr(0, nl));
        if (nl == std::string_view::npos)
            break;
        text.remove_prefix(nl + 1);
    }
    return lines;
}

std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> out;
    while (true) {
        line = trim(line);
        if (line.empty())
            return out;
        // The line was just trimmed and is not empty, so the first blank is at index 1 or later
        // and each pass shortens the line.
        auto end = line.find_first_of(" \t");
        out.push_back(line.substr(0, end));
        if (end == std::string_view::npos)
            return out;
        line.remove_prefix(end);
    }
}

// A template file name must be a plain upper-case 8.3 name, so that DOS sees it exactly as
// the manifest writes it and nothing outside its folder can be named.
bool is_plain_dos_name(std::string_view name)
{
    auto dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    // The first dot splits the name, so in "A.B.C" the extension is "B.C" and its dot gets the
    // name refused. "." and ".." fail on the empty base, which rules out stepping to a parent
    // folder; slashes and lower-case letters fail in the loop below.
    if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string_view::npos)
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.'))
            return false;
    return true;
}

// A parsed manifest. The words are owned strings because the text they were cut from is gone when
// read_manifest returns, and the path is kept for error messages.
struct Manifest {
    fs::path path;
    // Line number and words of each line that is neither blank nor a '#' comment.
    std::vector<std::pair<int, std::vector<std::string>>> rows;
};

// No value means that the manifest cannot be opened, which callers treat as success. A manifest
// holding just comments gives a value with no rows.
std::optional<Manifest> read_manifest(fs::path const& path)
{
    auto bytes = read_bytes(path);
    if (!bytes)
        return std::nullopt;
    Manifest m;
    m.path = path;
    std::string text(bytes->begin(), bytes->end());
    int line_no = 0;
    for (auto line : split_lines(text)) {
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the line in the file.
        ++line_no;
        line = trim(line);
        if (line.empty() || line.front() == '#')
            continue;
        std::vector<std::string> w;
        for (auto word : words(line))
            w.emplace_back(word);
        m.rows.push_back({ line_no, std::move(w) });
    }
    return m;
}

std::string where(Manifest const& m, int line) { return m.path.string() + ":" + std::to_string(line) + ": "; }

// Rows are handled in order and the first bad one ends the work; stubs written before it stay, and
// so does the manifest, which is deleted after the last row has succeeded.
bool write_module_stubs(fs::path const& dir, std::string& error)
{
    auto m = read_manifest(dir / ".modules");
    if (!m)
        return true;
    for (auto const& [line, w] : m->rows) {
        unsigned long size = 0;
        if (w.size() == 3) {
            char* end = nullptr;
            size = std::strtoul(w[2].c_str(), &end, 10);
            // Anything left after the digits, as in "64K", turns the size into 0, which the check
            // below refuses. A number too big for the type comes back as the largest unsigned long
            // and fails the upper bound instead.
            if (*end)
                size = 0;
        }
        if (w.size() != 3 || !is_plain_dos_name(w[0]) || !win16::host::is_module_name(w[1]) || size == 0
            || size > 1024 * 1024) {
            error = where(*m, line) + "expected FILE MODULE SIZE (an 8.3 name, a module name, 1 to 1048576)";
            return false;
        }
        auto stub = win16::host::make_module_stub(w[1], size);
        if (!write_bytes(dir / w[0], stub)) {
            error = (dir / w[0]).string() + ": cannot be written";
            return false;
        }
    }
    fs::remove(dir / ".modules");
    return true;
}

// Replaces each listed file by its packed form. The character that szdd_compressed_name stores in
// replaced is passed on to szdd_compress, so both calls must be made for the same name.
bool compress_listed_files(fs::path const& dir, std::string& error)
{
    auto m = read_manifest(dir / ".compress");
    if (!m)
        return true;
    for (auto const& [line, w] : m->rows) {
        if (w.size() != 1 || !is_plain_dos_name(w[0])) {
            error = where(*m, line) + "expected one 8.3 file name";
            return false;
        }
        std::string const& name = w[0];
        char replaced = 0;
        std::string packed_name = win16::host::szdd_compressed_name(name, &replaced);
        // Without this test such a name would reach the exists check below and be reported as
        // clashing with itself.
        if (packed_name == name) {
            error = where(*m, line) + name + " already has a compressed name";
            return false;
        }
        auto data = read_bytes(dir / name);
        if (!data) {
            error = where(*m, line) + name + " is not in " + dir.string();
            return false;
        }
        std::error_code ec;
        // Two listed names can map to one packed name. The second is refused here, since writing
        // it would overwrite the data of the first, whose readable file is already deleted.
        if (fs::exists(dir / packed_name, ec)) {
            error = where(*m, line) + name + " and " + packed_name + " would be the same file";
            return false;
        }
        auto packed = win16::host::szdd_compress(*data, replaced);
        if (!write_bytes(dir / packed_name, packed)) {
            error = (dir / packed_name).string() + ": cannot be written";
            return false;
        }
        // Deleted only after the packed file has been written, so a failed write leaves the
        // readable file in place.
        fs::remove(dir / name, ec);
    }
    fs::remove(dir / ".compress");
    return true;
}

// Handles TOP and the folders at any depth below it. A TOP that is not a directory counts as
// success, so a template without floppies passes.
bool process_folders(fs::path const& top, std::string& error)
{
    std::error_code ec;
    if (!fs::is_directory(top, ec))
        return true;
    // The folders are collected before any is processed, because processing creates and deletes
    // files, and a running directory iteration need not cope with that.
    std::vector<fs::path> dirs { top };
    for (auto const& e : fs::recursive_directory_iterator(top, ec))
        if (e.is_directory())
            dirs.push_back(e.path());
    if (ec) {
        error = top.string() + ": " + ec.message();
        return false;
    }
    // Stubs come first so that .compress may list a file that .modules in the same folder has just
    // produced.
    for (auto const& d : dirs)
        if (!write_module_stubs(d, error) || !compress_listed_files(d, error))
            return false;
    return true;
}

// A DOS-style relative path of the template ("WINDOWS\SYSTEM\VGASYS.FON") as a host path
// below BASE; nullopt when a part is not a plain name, so nothing outside BASE is reachable.
std::optional<fs::path> relative_dos_path(fs::path const& base, std::string_view dos)
{
    fs::path out = base;
    while (!dos.empty()) {
        // "WINDOWS\SYSTEM\X.FON" is taken apart into three names, each checked by itself. A
        // leading or doubled backslash yields an empty part, which is refused, while a single one
        // at the end is harmless because nothing is left to check.
        auto sep = dos.find('\\');
        auto part = dos.substr(0, sep);
        if (!is_plain_dos_name(part))
            return std::nullopt;
        out /= std::string(part);
        if (sep == std::string_view::npos)
            break;
        dos.remove_prefix(sep + 1);
    }
    // An empty path adds no part; refusing it keeps the base folder itself from being named.
    return out == base ? std::nullopt : std::optional<fs::path>(out);
}

// Lays the edition's files over drive C, then deletes what its .remove lists. A missing overlay
// folder means that the edition changes nothing. A .modules or .compress file in the overlay is
// copied like other files and replaces the one in the same folder whole, without joining their
// rows.
bool apply_edition(fs::path const& drive_c, fs::path const& overlay, std::string& error)
{
    std::error_code ec;
    if (!fs::is_directory(overlay, ec))
        return true;
    for (auto const& e : fs::recursive_directory_iterator(overlay, ec)) {
        auto rel = fs::relative(e.path(), overlay, ec);
        // Just the .remove at the top of the overlay is the deletion list; it is read after the
        // loop and not copied to the drive.
        if (rel == ".remove")
            continue;
        fs::path target = drive_c / rel;
        // The iterator visits a folder before its contents, so the target folder is made before
        // the files that go into it.
        if (e.is_directory()) {
            fs::create_directories(target, ec);
            continue;
        }
        auto add = read_bytes(e.path());
        if (!add) {
            error = e.path().string() + ": cannot be read";
            return false;
        }
        auto base = read_bytes(target);
        Bytes result = *add;
        // The extension is compared exactly, so only an upper-case .INI that drive C already has
        // is merged. Other files are replaced, and an INI file new to the drive is copied
        // unchanged.
        if (base && target.extension() == ".INI") {
            std::string merged = merge_ini_text(std::string(base->begin(), base->end()),
                std::string(add->begin(), add->end()));
            result.assign(merged.begin(), merged.end());
        }
        if (!write_bytes(target, result)) {
            error = target.string() + ": cannot be written";
            return false;
        }
    }
    if (ec) {
        error = overlay.string() + ": " + ec.message();
        return false;
    }
    if (auto m = read_manifest(overlay / ".remove")) {
        for (auto const& [line, w] : m->rows) {
            // A row with more than one word is refused, so a path cannot contain blanks.
            auto target = w.size() == 1 ? relative_dos_path(drive_c, w[0]) : std::nullopt;
            if (!target) {
                error = where(*m, line) + "expected one path below drive C, such as WINDOWS\\SYSTEM\\X.FON";
                return false;
            }
            // A path that is already absent is no error, so a list may name files that the
            // template does not have.
            fs::remove(*target, ec);
        }
    }
    return true;
}

// The lines of an INI text without their line ends (LF, or CR LF).
std::vector<std::string_view> ini_lines(std::string_view text)
{
    // Removes one carriage return and no other blanks, so untouched base lines come out of the
    // merge with their indentation and trailing spaces.
    auto lines = split_lines(text);
    for (auto& l : lines)
        if (!l.empty() && l.back() == '\r')
            l.remove_suffix(1);
    return lines;
}

// "[ fonts ] ; note" gives "fonts": text after the bracket is ignored. "[]" gives an empty name
// rather than no value, so it still ends the section before it.
std::optional<std::string_view> section_name(std::string_view line)
{
    line = trim(line);
    if (line.size() < 2 || line.front() != '[')
        return std::nullopt;
    auto close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return trim(line.substr(1, close - 1));
}

// The key ends at the first equals sign, so "a=b=c" has the key "a". Comments, headers and lines
// without an equals sign have no key.
std::optional<std::string_view> key_of(std::string_view line)
{
    auto t = trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '[')
        return std::nullopt;
    auto eq = t.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return trim(t.substr(0, eq));
}

}

// Works on a list of owned lines and applies the overlay line by line, so later overlay lines see
// the result of earlier ones. Base "[a]\r\nx=1\r\n" with overlay "[a]\nX=2\ny=3" gives
// "[a]\r\nX=2\r\ny=3\r\n".
std::string merge_ini_text(std::string_view base_text, std::string_view overlay_text)
{
    std::vector<std::string> lines;
    for (auto l : ini_lines(base_text))
        lines.emplace_back(l);
    // One CR LF anywhere in the base makes the whole result use CR LF, and so does an empty base.
    std::string const eol = base_text.find("\r\n") != std::string_view::npos || base_text.empty() ? "\r\n" : "\n";
    bool const ends_with_eol = base_text.empty() || base_text.back() == '\n';

    // Index of the header line of the first section NAME, or -1.
    auto find_section = [&](std::string_view name) -> long {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (auto s = section_name(lines[i]); s && pc::iequals(*s, name))
                return static_cast<long>(i);
        return -1;
    };
    // One past the last entry of the section that starts at HEADER: blank lines and the
    // comments that open the next section stay after the new key.
    auto section_end = [&](long header) {
        // With the lines "[a]", "x=1", a blank, "; about b" and "[b]", the result for header 0 is
        // 2, so a new key lands right under "x=1". A section without entries gives the line just
        // below its header.
        std::size_t last = static_cast<std::size_t>(header) + 1;
        for (std::size_t i = last; i < lines.size() && !section_name(lines[i]); ++i)
            if (auto t = trim(lines[i]); !t.empty() && t.front() != ';')
                last = i + 1;
        return last;
    };

    // Empty until the overlay's first header; keys before that belong to no section and are
    // skipped.
    std::string current;
    for (auto line : ini_lines(overlay_text)) {
        if (auto s = section_name(line)) {
            current = std::string(*s);
            // The section is added even when the overlay lists no keys for it, with a blank line
            // before it unless the text is empty or already ends in one.
            if (find_section(current) < 0) {
                if (!lines.empty() && !trim(lines.back()).empty())
                    lines.emplace_back();
                lines.push_back("[" + current + "]");
            }
            continue;
        }
        // Overlay comments and lines without an equals sign have no key and are not carried over.
        auto key = key_of(line);
        if (!key || current.empty())
            continue;
        // Cannot be -1, because the overlay's header line above added the section when it was
        // missing; the casts below depend on that.
        long header = find_section(current);
        bool replaced = false;
        for (std::size_t i = static_cast<std::size_t>(header) + 1; i < lines.size() && !section_name(lines[i]); ++i) {
            if (auto k = key_of(lines[i]); k && pc::iequals(*k, *key)) {
                // The whole line changes, including the spelling of the key. A key given twice in
                // one overlay section also ends here the second time, so its last value wins.
                lines[i] = std::string(trim(line));
                replaced = true;
                break;
            }
        }
        if (!replaced)
            lines.insert(lines.begin() + static_cast<long>(section_end(header)), std::string(trim(line)));
    }

    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += lines[i];
        // The last line gets a line end only if the base had one there, even when that line is
        // newly added.
        if (i + 1 < lines.size() || ends_with_eol)
            out += eol;
    }
    return out;
}

// The edition goes first because it can bring manifests that process_folders must then act on. The
// first failure ends the work, and what earlier steps wrote stays in ROOT.
bool finish_template(fs::path const& root, pc::Profile const& profile, fs::path const& template_dir,
    std::string& error)
{
    fs::path const drive_c = root / "C";
    if (!apply_edition(drive_c, template_dir / "editions" / pc::edition_name(profile.edition), error))
        return false;
    if (!process_folders(drive_c, error) || !process_folders(root / "floppies", error))
        return false;

    // Windows Setup makes the directory that AUTOEXEC.BAT names for TEMP.
    std::error_code ec;
    fs::create_directories(drive_c / "WINDOWS" / "TEMP", ec);
    // A TEMP folder that already exists sets no error.
    if (ec) {
        error = (drive_c / "WINDOWS" / "TEMP").string() + ": cannot create: " + ec.message();
        return false;
    }

    if (!profile.monitor_edid.empty()) {
        auto edid = default_edid();
        if (!write_bytes(root / profile.monitor_edid, edid)) {
            error = (root / profile.monitor_edid).string() + ": cannot be written";
            return false;
        }
    }

    auto const state_path = (root / "state.ini").string();
    // A state file that cannot be loaded is replaced by an empty state; otherwise its other
    // entries are kept and just the two drive entries are set.
    pc::Ini state = pc::Ini::load(state_path).value_or(pc::Ini {});
    state.set("drives", "a", UtilityDiskId);
    state.set("drives", "b", "");
    return state.save(state_path, &error);
}

bool finish_template(fs::path const& root, pc::Profile const& profile, std::string& error)
{
    return finish_template(root, profile, template_root(), error);
}

}
