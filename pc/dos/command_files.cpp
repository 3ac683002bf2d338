// COMMAND.COM's file commands: CD, MD, RD, DIR, TYPE, COPY, DEL, REN and ATTRIB, each
// through the DOS file calls of the interpreter's own process, and the messages they print
// on failure.
#include "pc/dos/command.h"
#include "pc/dos/command_text.h"
#include "pc/dos/dos_name.h"

#include <cstdio>
#include <filesystem>

namespace pc::dos {

namespace {

    // Carries out the file commands typed at the prompt and turns their outcome into printed lines
    // and an exit status. A command line is split into words, switches are set aside, and the
    // first operand is parsed into a DosPath. COPY, DEL and ATTRIB then widen a directory to all
    // its files through files_pattern. Commands that act on several files collect the matching
    // names first and then make one DOS call per name, with paths rebuilt by parent_text and join.
    // Errors pass through error_text where the command has no wording of its own.
    char drive_of(std::string_view name, char fallback)
    {
        if (name.size() >= 2 && name[1] == ':')
            return upper_char(name[0]);
        return fallback;
    }

    // Puts a comma before every group of three digits counted from the right. For 1234567, seven
    // digits, commas go in at i = 1 and i = 4, giving 1,234,567; the test on i keeps 123 from
    // becoming ,123.
    std::string with_commas(std::uint64_t value)
    {
        std::string digits = std::to_string(value);
        std::string out;
        for (size_t i = 0; i < digits.size(); ++i) {
            if (i && (digits.size() - i) % 3 == 0)
                out += ',';
            out += digits[i];
        }
        return out;
    }

    // The operands of a command, in order. A word that starts with a slash is taken for a switch
    // and dropped without complaint, so callers count operands alone. A word equal to /W in either
    // case sets the flag when the caller passes one.
    std::vector<std::string> plain_words(std::string_view args, bool* wide = nullptr)
    {
        std::vector<std::string> out;
        for (auto& w : split_arguments(args)) {
            if (w.front() == '/') {
                if (wide && upper(w) == "/W")
                    *wide = true;
                continue;
            }
            out.push_back(w);
        }
        return out;
    }

    // The directory part of a parsed path, as text ("C:\WINDOWS", "C:\").
    std::string parent_text(DosPath path)
    {
        // PATH is a copy, so the caller's path keeps its last name. A root has no name to drop and
        // stays the root.
        if (!path.names.empty())
            path.names.pop_back();
        path.trailing_separator = false;
        return path.text();
    }

    std::string join(std::string const& dir, std::string const& name)
    {
        return dir.back() == '\\' ? dir + name : dir + "\\" + name;
    }

    // The files a COPY or DEL source stands for: a directory or a drive's root means every
    // file in it. PATH is left parsed from the pattern. A wildcard can only stand in the
    // last name, so "*D\" or "A:\?\" (a wildcard in a directory part) is PathNotFound.
    Error files_pattern(DosSystem& dos, DosPath& path, std::string& pattern)
    {
        DirEntry entry;
        pattern = path.text();
        // A name that stat cannot find is kept as it stands and treated as a file, so the later
        // search is what reports it missing. C:\WINDOWS, when it is a directory, becomes
        // C:\WINDOWS\*.* here.
        if (path.names.empty() || path.trailing_separator
            || (!has_wildcards(path.names.back()) && dos.stat(pattern, entry) == Error::None
                && entry.directory))
            pattern = join(path.text(), "*.*");
        // Parsed into a separate object so that the caller's path is unchanged when this fails.
        DosPath parsed;
        if (Error e = dos.parse(pattern, parsed, true); e != Error::None)
            return e;
        // On success the path therefore has at least one name, which lets COPY and DEL call
        // names.back() without a test of their own.
        if (parsed.names.empty())
            return Error::PathNotFound;
        path = parsed;
        return Error::None;
    }

    // The names of the plain files PATTERN matches, in directory order.
    std::vector<std::string> matching_files(DosSystem& dos, std::string const& pattern)
    {
        // The whole list is built before a caller acts on it, so files that are created, renamed
        // or deleted along the way cannot disturb a search still in progress.
        std::vector<std::string> names;
        FindResult found;
        std::uint32_t search = 0;
        // A failed search, whatever its error, gives an empty list; callers report that as a file
        // not found.
        if (dos.find_first(pattern, 0, found, search) == Error::None) {
            do
                names.push_back(found.name);
            while (dos.find_next(search, found) == Error::None);
        }
        return names;
    }

    // COPY's target name for a source name under a wildcard target ("*.BAK", "A?.*").
    std::string apply_wildcards(std::string const& pattern, std::string const& name)
    {
        // The last dot parts base from extension, and a name without a dot has an empty extension.
        auto split = [](std::string const& s, std::string& base, std::string& ext) {
            size_t dot = s.rfind('.');
            base = dot == std::string::npos ? s : s.substr(0, dot);
            ext = dot == std::string::npos ? "" : s.substr(dot + 1);
        };
        // Builds one half of the name, position by position: a question mark takes the source
        // character at the same place or nothing if the source is shorter, a star takes the rest
        // and ends the field, and other characters stand for themselves. With A?.* and README.TXT
        // the base becomes AE and the extension TXT, so the result is AE.TXT.
        auto field = [](std::string const& p, std::string const& n) {
            std::string out;
            for (size_t i = 0; i < p.size(); ++i) {
                if (p[i] == '*') {
                    // Without this test substr would throw for a source shorter than the star's
                    // position, as with AB* and the one-letter name X.
                    if (i < n.size())
                        out += n.substr(i);
                    break;
                }
                if (p[i] == '?') {
                    if (i < n.size())
                        out += n[i];
                } else {
                    out += p[i];
                }
            }
            return out;
        };
        std::string pb, pe, nb, ne;
        split(pattern, pb, pe);
        split(name, nb, ne);
        std::string base = field(pb, nb);
        std::string ext = field(pe, ne);
        // An empty extension brings no dot with it, so a source without an extension stays README
        // under the pattern *.*
        return ext.empty() ? base : base + "." + ext;
    }

}

// Quote marks switch blank-splitting off and on and are themselves dropped, even in the middle of
// a word: A"B C"D gives the single word AB CD. A quote left open runs to the end of the text.
std::vector<std::string> split_arguments(std::string_view tail)
{
    std::vector<std::string> out;
    std::string word;
    bool quoted = false;
    // Tells that a word has begun, which an empty word buffer cannot: a pair of quotes with
    // nothing between them still counts as a word, while a run of blanks yields none.
    bool any = false;
    for (char c : tail) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (any)
                out.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any)
        out.push_back(word);
    return out;
}

// The drive letter in a message comes from the front of the name, and C stands in when the name
// has none, so a caller that knows the drive should pass a path that includes it. Errors without a
// case of their own share the default text.
std::string error_text(Error error, std::string_view name)
{
    std::string drive(1, drive_of(name, 'C'));
    switch (error) {
    case Error::FileNotFound:
        return "File not found - " + upper(name) + "\n";
    case Error::PathNotFound:
        return "Path not found\n";
    case Error::AccessDenied:
        return "Access denied\n";
    case Error::InvalidDrive:
        return "Invalid drive\n";
    case Error::NotReady:
        return "Not ready reading drive " + drive + "\n";
    case Error::DiskFull:
        return "Insufficient disk space\n";
    case Error::WriteFault:
        return "Write fault error writing drive " + drive + "\n";
    case Error::WriteProtect:
        return "Write protect error writing drive " + drive + "\n";
    case Error::SectorNotFound:
        return "Sector not found reading drive " + drive + "\n";
    case Error::GeneralFailure:
        return "General failure reading drive " + drive + "\n";
    case Error::FileExists:
        return "File exists\n";
    default:
        return "General failure\n";
    }
}

// With no operand, or with just a drive such as A:, the current directory of that drive is printed
// and nothing changes. Other operands go to change_directory.
int CommandInterpreter::cmd_cd(std::string_view args)
{
    auto words = plain_words(args);
    if (words.empty() || (words[0].size() == 2 && words[0][1] == ':')) {
        char letter = words.empty() ? m_process.drive : upper_char(words[0][0]);
        std::string dir;
        Drive* d = m_dos.drive(letter);
        if (!d) {
            print("Invalid drive\n");
            return 1;
        }
        // An empty drive is reported before its current directory is asked for.
        if (!d->has_disk()) {
            print(error_text(Error::NotReady, std::string(1, letter) + ":"));
            return 1;
        }
        m_dos.current_directory(letter, dir);
        print(dir + "\n");
        return 0;
    }
    if (Error e = m_dos.change_directory(words[0]); e != Error::None) {
        print(e == Error::NotReady || e == Error::InvalidDrive ? error_text(e, words[0])
                                                               : "Invalid directory\n");
        return 1;
    }
    return 0;
}

int CommandInterpreter::cmd_md(std::string_view args)
{
    auto words = plain_words(args);
    if (words.empty()) {
        print("Required parameter missing\n");
        return 1;
    }
    // Apart from a drive that is not ready, all failures share one message, so the cause does not
    // reach the user.
    if (Error e = m_dos.make_directory(words[0]); e != Error::None) {
        print(e == Error::NotReady ? error_text(e, words[0]) : "Unable to create directory\n");
        return 1;
    }
    return 0;
}

// Checks the drive first, then settles the search pattern, prints the heading, and walks the
// search once, printing entries and adding up sizes as it goes. In the wide form, entries collect
// in a row that is printed when full.
int CommandInterpreter::cmd_dir(std::string_view args)
{
    bool wide = false;
    auto words = plain_words(args, &wide);
    std::string spec = words.empty() ? std::string("*.*") : words[0];
    DosPath path;
    if (Error e = m_dos.parse(spec, path, true); e != Error::None) {
        print(error_text(e, spec));
        return 1;
    }
    Drive* drive = m_dos.drive(path.drive);
    if (!drive || !drive->has_disk()) {
        print(error_text(drive ? Error::NotReady : Error::InvalidDrive, path.text()));
        return 1;
    }
    // An image the host could not open is mounted as an unreadable disk by mount in dos_env.cpp;
    // the command stops here, before label or listing.
    if (drive->unreadable()) {
        print(error_text(Error::GeneralFailure, path.text()));
        return 1;
    }
    DirEntry entry;
    // A directory lists its contents, and a last name without a dot matches every extension:
    // README searches for README.* while README.TXT is searched as given.
    if (path.names.empty() || path.trailing_separator)
        spec = join(path.text(), "*.*");
    else if (!has_wildcards(path.names.back()) && m_dos.stat(path.text(), entry) == Error::None
        && entry.directory)
        spec = join(path.text(), "*.*");
    else if (path.names.back().find('.') == std::string::npos)
        spec = path.text() + ".*";
    else
        spec = path.text();
    // Parsed again because the pattern may have gained a name. The heading drops the last name, so
    // for C:\WINDOWS\*.* it shows C:\WINDOWS; with the old path it would show the parent instead.
    m_dos.parse(spec, path, true);

    if (drive->volume_label().empty())
        print(std::string(" Volume in drive ") + path.drive + " has no label\n");
    else
        print(std::string(" Volume in drive ") + path.drive + " is " + drive->volume_label() + "\n");
    print(" Directory of " + parent_text(path) + "\n\n");
    FindResult found;
    std::uint32_t search = 0;
    if (m_dos.find_first(spec, AttrDirectory, found, search) != Error::None) {
        print("File not found\n");
        return 1;
    }
    unsigned files = 0;
    std::uint64_t bytes = 0;
    std::string row;
    do {
        bool is_dir = found.attributes & AttrDirectory;
        std::string base = found.name;
        std::string ext;
        // The two dot entries must stay whole: the last dot of the parent entry is at position 1
        // and would otherwise be taken for the start of an extension. The test on the position
        // does the same for a name that begins with its only dot.
        bool dot_entry = found.name == "." || found.name == "..";
        if (size_t dot = found.name.rfind('.'); !dot_entry && dot != std::string::npos && dot > 0) {
            base = found.name.substr(0, dot);
            ext = found.name.substr(dot + 1);
        }
        if (wide) {
            std::string cell = is_dir ? "[" + found.name + "]" : found.name;
            // Five cells of 16 make the 80 columns at which the row is printed; a shorter last row
            // is printed after the loop.
            cell.resize(16, ' ');
            row += cell;
            if (row.size() >= 80) {
                print(row + "\n");
                row.clear();
            }
        } else {
            char line[96];
            // A directory entry without a date shows the first day DOS can date.
            std::uint16_t date = found.date ? found.date : 0x21;
            unsigned day = date & 0x1F, month = (date >> 5) & 0x0F, year = ((date >> 9) + 80) % 100;
            unsigned hour = found.time >> 11, minute = (found.time >> 5) & 0x3F;
            // Taken before the next line folds the hour to a 12-hour clock, which loses the half
            // of the day. Hour 0 shows as 12 with a, hour 12 as 12 with p, and hour 15 as 3 with
            // p.
            char half = hour >= 12 ? 'p' : 'a';
            hour = hour % 12 == 0 ? 12 : hour % 12;
            std::string size = is_dir ? "<DIR>" : with_commas(found.size);
            std::snprintf(line, sizeof line, "%-8s %-3s %13s %02u-%02u-%02u %2u:%02u%c\n", base.c_str(),
                ext.c_str(), size.c_str(), month, day, year, hour, minute, half);
            print(line);
        }
        // Directories are listed but add nothing to the file count or the byte total.
        if (!is_dir) {
            ++files;
            bytes += found.size;
        }
    } while (m_dos.find_next(search, found) == Error::None);
    if (!row.empty())
        print(row + "\n");
    std::uint64_t free_bytes = 0;
    // A drive with a set capacity reports the room left within it; without one the figure is the
    // free space of the host file system under the drive's root, or 0 if the host cannot tell.
    if (auto capacity = drive->capacity()) {
        free_bytes = drive->room_for(*capacity);
    } else {
        std::error_code ec;
        auto space = std::filesystem::space(drive->root(), ec);
        free_bytes = ec ? 0 : space.available;
    }
    char line[96];
    std::snprintf(line, sizeof line, "%9u file(s) %14s bytes\n", files, with_commas(bytes).c_str());
    print(line);
    std::snprintf(line, sizeof line, "%25s bytes free\n", with_commas(free_bytes).c_str());
    print(line);
    return 0;
}

int CommandInterpreter::cmd_type(std::string_view args)
{
    auto words = plain_words(args);
    if (words.empty()) {
        print("Required parameter missing\n");
        return 1;
    }
    std::string text;
    DirEntry entry;
    // Wildcards and directories are turned into a file-not-found error up front, so read_file is
    // reached with the name of one existing file.
    Error e = has_wildcards(words[0]) ? Error::FileNotFound : m_dos.stat(words[0], entry);
    if (e == Error::None && entry.directory)
        e = Error::FileNotFound;
    if (e == Error::None)
        e = m_dos.read_file(words[0], text);
    if (e != Error::None) {
        print(e == Error::SectorNotFound || e == Error::GeneralFailure ? error_text(e, words[0])
                                                                       : "File not found - " + upper(words[0]) + "\n");
        return 1;
    }
    // Ctrl+Z marks the end of a DOS text file, so it and whatever follows are not shown.
    if (size_t eof = text.find('\x1A'); eof != std::string::npos)
        text.resize(eof);
    print(text);
    flush();
    return 0;
}

// Copies one file in blocks of up to 4096 bytes and prints its own message on failure, so the
// caller just stops. APPEND adds to an existing target, where the plain form creates it.
bool CommandInterpreter::copy_file(std::string const& from, std::string const& to, bool append)
{
    Error e = Error::None;
    int in = m_dos.open(from, Access::Read, e);
    if (in < 0) {
        print(error_text(e, from));
        return false;
    }
    int out = append ? m_dos.open(to, Access::Write, e) : m_dos.create(to, 0, e);
    if (out < 0) {
        // The source is already open at this point and must be closed on this early return too.
        m_dos.close(in);
        print(e == Error::PathNotFound ? std::string("Invalid directory\n") : error_text(e, to));
        return false;
    }
    // Origin 2 counts from the end of the file. Without the seek, the writes would start at the
    // beginning and replace what earlier sources put there.
    if (append)
        m_dos.seek(out, 0, 2, e);
    std::uint8_t buffer[4096];
    bool ok = true;
    for (;;) {
        long got = m_dos.read(in, buffer, e);
        if (got < 0) {
            print(error_text(e, from));
            ok = false;
            break;
        }
        if (got == 0)
            break;
        long put = m_dos.write(out, std::span<std::uint8_t const>(buffer, static_cast<size_t>(got)), e);
        // A negative count is an error with its own code, while a short count is how a DOS write
        // reports a full disk, so that case gets its message here.
        if (put != got) {
            print(put < 0 ? error_text(e, to) : std::string("Insufficient disk space\n"));
            ok = false;
            break;
        }
    }
    // Both handles are closed whether or not the loop succeeded, and before the incomplete target
    // is removed by name.
    m_dos.close(in);
    m_dos.close(out);
    // A copy that did not complete is removed rather than left looking like the original.
    if (!ok && !append)
        m_dos.remove(to);
    return ok;
}

// Resolves the source to a list of names, decides which of three kinds of target it has, then
// copies file by file and stops at the first failure. Once the operand count is accepted, each way
// out goes through report, so the count line appears even when nothing was copied.
int CommandInterpreter::cmd_copy(std::string_view args)
{
    auto words = plain_words(args);
    if (words.empty()) {
        print("Required parameter missing\n");
        return 1;
    }
    if (words.size() > 2) {
        print("Too many parameters - " + words[2] + "\n");
        return 1;
    }
    // The status is 0 as soon as one file was copied, even if a later one failed.
    auto report = [this](int copied) {
        char line[64];
        std::snprintf(line, sizeof line, "%9d file(s) copied\n", copied);
        print(line);
        return copied > 0 ? 0 : 1;
    };

    DosPath source;
    if (Error e = m_dos.parse(words[0], source, true); e != Error::None) {
        print(error_text(e, words[0]));
        return report(0);
    }
    std::string pattern;
    if (files_pattern(m_dos, source, pattern) != Error::None) {
        print("File not found - " + upper(words[0]) + "\n");
        return report(0);
    }
    // Tested after files_pattern, so a directory given as the source also counts as many and has
    // its files named on screen as they are copied.
    bool many = has_wildcards(source.names.back());
    std::string source_dir = parent_text(source);
    std::vector<std::string> names = matching_files(m_dos, pattern);
    if (names.empty()) {
        print("File not found - " + upper(words[0]) + "\n");
        return report(0);
    }

    // Into a directory, under a wildcard name, or into one file (several sources are then
    // joined, as COPY joins them).
    std::string target_dir;
    std::string target_pattern;
    std::string target_file;
    // Without a target the files go to the current directory of the current drive.
    if (words.size() < 2) {
        target_dir = std::string(1, m_process.drive) + ":\\" + m_process.directory(m_process.drive);
    } else {
        DosPath target;
        DirEntry entry;
        if (Error e = m_dos.parse(words[1], target, true); e != Error::None) {
            print(e == Error::PathNotFound ? std::string("Invalid directory\n") : error_text(e, words[1]));
            return report(0);
        }
        // A wildcard followed by a separator would stand for a directory, which a pattern cannot
        // name.
        if (target.trailing_separator && !target.names.empty() && has_wildcards(target.names.back())) {
            print("Invalid directory\n");
            return report(0);
        }
        // Exactly one of target_file and the directory form is chosen, and the loop below tells
        // them apart by which string is empty. A plain name that does not exist yet is a file to
        // create, not a directory.
        if (target.names.empty() || target.trailing_separator
            || (!has_wildcards(target.names.back()) && m_dos.stat(target.text(), entry) == Error::None
                && entry.directory)) {
            target_dir = target.text();
        } else if (has_wildcards(target.names.back())) {
            target_dir = parent_text(target);
            target_pattern = target.names.back();
        } else {
            target_file = target.text();
        }
    }

    int copied = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        std::string from = join(source_dir, names[i]);
        std::string to = !target_file.empty() ? target_file
            : !target_pattern.empty()         ? join(target_dir, apply_wildcards(target_pattern, names[i]))
                                              : join(target_dir, names[i]);
        // Both names are compared in parsed form, so spelling differences that the parser removes
        // do not hide a match. The test must come before copy_file, whose create would act on the
        // source itself. If the target does not parse, copy_file gets to report it.
        DosPath a, b;
        m_dos.parse(from, a);
        if (m_dos.parse(to, b) == Error::None && a.text() == b.text()) {
            print("File cannot be copied onto itself\n");
            break;
        }
        if (many)
            print(from + "\n");
        // With one target file the first source creates it and the later ones are appended. Three
        // sources joined this way count as one file copied, since the counter moves just for i =
        // 0.
        if (!copy_file(from, to, !target_file.empty() && i > 0))
            break;
        if (target_file.empty() || i == 0)
            ++copied;
    }
    return report(copied);
}

// Deletes the files a pattern or directory stands for, asking first when the pattern covers
// everything. A file that cannot be deleted is reported and the rest are still tried, with status
// 1 at the end.
int CommandInterpreter::cmd_del(std::string_view args)
{
    auto words = plain_words(args);
    if (words.empty()) {
        print("Required parameter missing\n");
        return 1;
    }
    DosPath path;
    if (Error e = m_dos.parse(words[0], path, true); e != Error::None) {
        print(error_text(e, words[0]));
        return 1;
    }
    std::string pattern;
    if (files_pattern(m_dos, path, pattern) != Error::None) {
        print("Invalid path\n");
        return 1;
    }
    // A reference into path, so path must stay unchanged while it is used. A bare directory has
    // become *.* by now and is therefore asked about as well.
    std::string const& last = path.names.back();
    // A whole directory goes only when someone answers Y; with nobody at the keyboard
    // (a headless run) the answer is N.
    if (last == "*.*" || last == "*" || last == "????????.???") {
        print("All files in directory will be deleted!\n");
        print("Are you sure (Y/N)?");
        char answer = 'N';
        // Other keys are ignored and the wait goes on. Enter and Break leave the answer at N, and
        // a lower-case y counts as Y.
        while (auto key = wait_key()) {
            if (key->kind == DosKey::Kind::Break || key->kind == DosKey::Kind::Enter)
                break;
            if (key->kind == DosKey::Kind::Char
                && (upper_char(key->ch) == 'Y' || upper_char(key->ch) == 'N')) {
                answer = upper_char(key->ch);
                break;
            }
        }
        print(std::string(1, answer) + "\n");
        if (answer != 'Y')
            return 1;
    }
    std::string dir = parent_text(path);
    std::vector<std::string> names = matching_files(m_dos, pattern);
    if (names.empty()) {
        print("File not found\n");
        return 1;
    }
    int status = 0;
    for (auto const& name : names) {
        if (Error e = m_dos.remove(join(dir, name)); e != Error::None) {
            print(e == Error::AccessDenied ? "Access denied - " + name + "\n" : error_text(e, name));
            status = 1;
        }
    }
    return status;
}

// Checks that the operand is an existing directory other than a root before trying to remove it; a
// directory that still has files is left for remove_directory to refuse.
int CommandInterpreter::cmd_rd(std::string_view args)
{
    auto words = plain_words(args);
    if (words.empty()) {
        print("Required parameter missing\n");
        return 1;
    }
    DosPath path;
    DirEntry entry;
    if (m_dos.parse(words[0], path) != Error::None || path.names.empty()
        || m_dos.stat(path.text(), entry) != Error::None || !entry.directory) {
        print("Invalid path, not directory,\nor directory not empty\n");
        return 1;
    }
    if (Error e = m_dos.remove_directory(words[0]); e != Error::None) {
        print(e == Error::NotReady ? error_text(e, words[0])
                                   : "Invalid path, not directory,\nor directory not empty\n");
        return 1;
    }
    return 0;
}

// Renames every match within its own directory. A failed rename is reported and the loop goes on,
// leaving status 1.
int CommandInterpreter::cmd_ren(std::string_view args)
{
    auto words = plain_words(args);
    if (words.size() < 2) {
        print("Required parameter missing\n");
        return 1;
    }
    if (words.size() > 2) {
        print("Too many parameters - " + words[2] + "\n");
        return 1;
    }
    // The new name is a name only: REN keeps the file in its directory.
    if (words[1].find_first_of("\\/:") != std::string::npos) {
        print("Invalid parameter\n");
        return 1;
    }
    DosPath source;
    if (Error e = m_dos.parse(words[0], source, true); e != Error::None || source.names.empty()) {
        print(e == Error::NotReady ? error_text(e, words[0]) : std::string("Invalid path or file name\n"));
        return 1;
    }
    std::string dir = parent_text(source);
    // The source is not widened through files_pattern as in COPY and DEL, so naming a directory
    // does not rename the files inside it.
    std::vector<std::string> names = matching_files(m_dos, source.text());
    if (names.empty()) {
        print("File not found\n");
        return 1;
    }
    int status = 0;
    for (auto const& name : names) {
        // The pattern is applied to each matched name in turn: *.BAK turns README.TXT into
        // README.BAK. A new name without wildcards is the same for all matches.
        std::string to = has_wildcards(words[1]) ? apply_wildcards(upper(words[1]), name) : upper(words[1]);
        Error e = m_dos.rename(join(dir, name), join(dir, to));
        if (e != Error::None) {
            print(e == Error::NotReady ? error_text(e, dir)
                                       : std::string("Duplicate file name or file not found\n"));
            status = 1;
        }
    }
    return status;
}

// Uses split_arguments directly because words with a plus or minus sign are collected into two
// masks. With both masks empty the command lists attributes; otherwise it changes them and prints
// failures alone.
int CommandInterpreter::cmd_attrib(std::string_view args)
{
    std::uint8_t set = 0, clear = 0;
    std::string spec;
    for (auto const& w : split_arguments(args)) {
        if ((w[0] == '+' || w[0] == '-') && w.size() == 2) {
            std::uint8_t bit = 0;
            switch (upper_char(w[1])) {
            case 'R':
                bit = AttrReadOnly;
                break;
            case 'A':
                bit = AttrArchive;
                break;
            case 'H':
                bit = AttrHidden;
                break;
            case 'S':
                bit = AttrSystem;
                break;
            default:
                print("Invalid switch - " + w + "\n");
                return 1;
            }
            (w[0] == '+' ? set : clear) |= bit;
        } else if (w[0] == '/') {
            continue;
        } else if (spec.empty()) {
            spec = w;
        } else {
            print("Too many parameters - " + w + "\n");
            return 1;
        }
    }
    // Without a file operand the command covers the current directory.
    if (spec.empty())
        spec = "*.*";
    DosPath path;
    if (Error e = m_dos.parse(spec, path, true); e != Error::None || path.names.empty()) {
        print(e == Error::NotReady ? error_text(e, spec) : "File not found - " + upper(spec) + "\n");
        return 1;
    }
    std::string pattern;
    if (files_pattern(m_dos, path, pattern) != Error::None) {
        print("Path not found - " + upper(spec) + "\n");
        return 1;
    }
    std::string dir = parent_text(path);
    std::vector<std::string> names;
    FindResult found;
    std::uint32_t search = 0;
    // The search asks for hidden, system and read-only files too, since ATTRIB must be able to
    // show and clear those very attributes; matching_files passes 0 and is not used here for that
    // reason.
    if (m_dos.find_first(pattern, AttrHidden | AttrSystem | AttrReadOnly, found, search) == Error::None) {
        do
            names.push_back(found.name);
        while (m_dos.find_next(search, found) == Error::None);
    }
    if (names.empty()) {
        print("File not found - " + upper(spec) + "\n");
        return 1;
    }
    for (auto const& name : names) {
        std::string file = join(dir, name);
        std::uint8_t attributes = 0;
        if (m_dos.get_attributes(file, attributes) != Error::None)
            continue;
        if (set || clear) {
            // Bits to clear are taken out last, so +R and -R together leave the file writable.
            // Attributes named in neither mask are kept: +R -A on a hidden archive file gives
            // hidden and read-only.
            std::uint8_t changed = static_cast<std::uint8_t>((attributes | set) & ~clear);
            if (m_dos.set_attributes(file, changed) != Error::None)
                print("Access denied - " + file + "\n");
            continue;
        }
        // Each attribute has a fixed column, so the letters line up from file to file: an archive,
        // read-only file shows A in the first column and R in the sixth, with blanks between.
        std::string flags = "           ";
        if (attributes & AttrArchive)
            flags[0] = 'A';
        if (attributes & AttrSystem)
            flags[3] = 'S';
        if (attributes & AttrHidden)
            flags[4] = 'H';
        if (attributes & AttrReadOnly)
            flags[5] = 'R';
        print(flags + file + "\n");
    }
    return 0;
}

}
