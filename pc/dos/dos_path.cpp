// Parsing DOS paths into drive and names.
#include "pc/dos/dos_path.h"
#include "pc/dos/dos_name.h"

namespace pc::dos {

std::string DosPath::relative() const
{
    std::string out;
    for (auto const& n : names) {
        if (!out.empty())
            out += '\\';
        out += n;
    }
    return out;
}

std::string DosPath::text() const
{
    std::string out(1, drive);
    out += ":\\";
    out += relative();
    return out;
}

// Works on text alone: ".." removes the name before it without asking whether that directory
// exists, so "C:\NONE\..\A" is "C:\A". After an error the result may be partly filled and must not
// be used.
Error parse_path(std::string_view text, DosProcess const& process, bool wildcards_in_last, DosPath& out)
{
    out = DosPath {};
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20)
            return Error::PathNotFound;
    std::string s(text);
    for (char& c : s)
        if (c == '/')
            c = '\\';
    std::string_view rest = s;
    char drive = process.drive;
    if (rest.size() >= 2 && rest[1] == ':') {
        char d = rest[0];
        if (d >= 'a' && d <= 'z')
            d = static_cast<char>(d - 'a' + 'A');
        // This check also keeps the index into the 26 current directories in range.
        if (d < 'A' || d > 'Z')
            return Error::InvalidDrive;
        drive = d;
        rest.remove_prefix(2);
    }
    out.drive = drive;
    bool absolute = !rest.empty() && rest[0] == '\\';
    if (absolute)
        rest.remove_prefix(1);
    else if (!process.directory(drive).empty()) {
        // "A:FOO" starts from the current directory of A:, not of the current drive. The stored
        // names are already folded, so they are copied as they are.
        std::string_view cwd = process.directory(drive);
        while (!cwd.empty()) {
            auto cut = cwd.find('\\');
            out.names.emplace_back(cwd.substr(0, cut));
            cwd = cut == std::string_view::npos ? std::string_view() : cwd.substr(cut + 1);
        }
    }
    // An empty rest covers "C:", "C:\" and an empty path, which all name a directory.
    out.trailing_separator = rest.empty() || rest.back() == '\\';
    if (!rest.empty() && rest.back() == '\\')
        rest.remove_suffix(1);
    while (!rest.empty()) {
        auto cut = rest.find('\\');
        std::string_view piece = rest.substr(0, cut);
        bool last = cut == std::string_view::npos;
        rest = last ? std::string_view() : rest.substr(cut + 1);
        if (piece == ".")
            continue;
        if (piece == "..") {
            if (out.names.empty())
                return Error::PathNotFound;
            out.names.pop_back();
            continue;
        }
        // An empty piece, as in "A\\B", fails here too and gives path not found.
        auto name = fold_name(piece, last && wildcards_in_last);
        if (!name)
            return last && !out.trailing_separator ? Error::FileNotFound : Error::PathNotFound;
        out.names.push_back(*name);
    }
    // The directory plays no part: "C:\TEMP\NUL.TXT" yields "NUL". The names stay in the list, and
    // find_first still looks at the last one for wildcards.
    if (!out.names.empty() && !out.trailing_separator)
        out.device = device_name(out.names.back());
    if (out.text().size() > MaxPathLength)
        return Error::PathNotFound;
    return Error::None;
}

}
