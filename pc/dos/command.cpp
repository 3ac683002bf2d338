// COMMAND.COM's line handling: the @ prefix, pipes and redirection, built-in names, drive
// changes, the program search over the current directory and PATH, and the output turned
// into lines (or written to the file a redirection opened).
#include "pc/dos/command.h"
#include "pc/dos/command_batch.h"
#include "pc/dos/command_text.h"
#include "pc/machine.h"

namespace pc::dos {

namespace {

    // Plain ASCII ranges, so the result does not depend on the C locale and a char above 7Fh,
    // negative or not, is no letter.
    bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

    // What execute_command() switches on. None means the word is no built-in, and the line goes on
    // to the program search.
    enum class Builtin {
        None,
        Echo,
        Rem,
        Path,
        Set,
        Cd,
        Md,
        Rd,
        Dir,
        Type,
        Copy,
        Del,
        Ren,
        Attrib,
        Cls,
        Ver,
        Vol,
        Date,
        Time,
        Pause,
        More,
        If,
        Goto,
        Call,
        For,
        Shift,
        Exit,
        Prompt,
    };

    // The match is exact and the table holds capitals, so the caller passes the name in upper
    // case. Long and short spellings, such as CHDIR and CD, give the same value.
    Builtin builtin_named(std::string const& name)
    {
        struct Entry {
            char const* name;
            Builtin builtin;
        } const table[] = {
            { "ECHO", Builtin::Echo },
            { "REM", Builtin::Rem },
            { "PATH", Builtin::Path },
            { "SET", Builtin::Set },
            { "CD", Builtin::Cd },
            { "CHDIR", Builtin::Cd },
            { "MD", Builtin::Md },
            { "MKDIR", Builtin::Md },
            { "RD", Builtin::Rd },
            { "RMDIR", Builtin::Rd },
            { "DIR", Builtin::Dir },
            { "TYPE", Builtin::Type },
            { "COPY", Builtin::Copy },
            { "DEL", Builtin::Del },
            { "ERASE", Builtin::Del },
            { "REN", Builtin::Ren },
            { "RENAME", Builtin::Ren },
            { "ATTRIB", Builtin::Attrib },
            { "CLS", Builtin::Cls },
            { "VER", Builtin::Ver },
            { "VOL", Builtin::Vol },
            { "DATE", Builtin::Date },
            { "TIME", Builtin::Time },
            { "PAUSE", Builtin::Pause },
            { "MORE", Builtin::More },
            { "IF", Builtin::If },
            { "GOTO", Builtin::Goto },
            { "CALL", Builtin::Call },
            { "FOR", Builtin::For },
            { "SHIFT", Builtin::Shift },
            { "EXIT", Builtin::Exit },
            { "PROMPT", Builtin::Prompt },
        };
        for (auto const& e : table)
            if (name == e.name)
                return e.builtin;
        return Builtin::None;
    }

    // Only a dot after the last separator counts: "..\GAME" has its last dot at 1 and its slash at
    // 2, so it has no extension, while "..\GAME.EXE" has one.
    bool has_extension(std::string const& name)
    {
        size_t slash = name.find_last_of("\\/:");
        size_t dot = name.rfind('.');
        return dot != std::string::npos && (slash == std::string::npos || dot > slash);
    }

    // The pieces of a line between its pipe signs; a quoted part keeps its signs.
    std::vector<std::string_view> pipe_segments(std::string_view line)
    {
        // The pieces are views into `line`, which must outlive them. Blanks and empty pieces are
        // kept: "DIR | MORE" gives "DIR " and " MORE", and "DIR |" gives "DIR " and an empty piece
        // that execute_piped() rejects.
        std::vector<std::string_view> out;
        bool quoted = false;
        size_t start = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"')
                quoted = !quoted;
            else if (line[i] == '|' && !quoted) {
                out.push_back(line.substr(start, i - start));
                start = i + 1;
            }
        }
        // The text after the last sign is added even when empty, so there is at least one piece,
        // and a size of 1 means the line has no pipe.
        out.push_back(line.substr(start));
        return out;
    }

    // One command with its redirections taken out. An empty input or output name means that side
    // is not redirected, unless bad is set.
    struct Redirection {
        std::string command;
        std::string input; // after <
        std::string output; // after > or >>
        bool append = false;
        bool bad = false; // a sign without a name
    };

    // Takes the <, > and >> parts out of a command; the last of each kind counts.
    Redirection split_redirection(std::string_view line)
    {
        Redirection r;
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            char c = line[i];
            if (c == '"')
                quoted = !quoted;
            // Quotes are copied into the command along with what they enclose, so the command sees
            // its text as typed and a sign between quotes is ordinary text.
            if (quoted || (c != '<' && c != '>')) {
                r.command += c;
                continue;
            }
            bool append = c == '>' && i + 1 < line.size() && line[i + 1] == '>';
            if (append)
                ++i;
            // Blanks before the name are skipped, and the name ends at a blank or at the next
            // sign. "DIR >LIST /W" therefore gives the output LIST and the command "DIR  /W", and
            // in "<A>B" the name A stops at the > sign.
            size_t j = i + 1;
            while (j < line.size() && (line[j] == ' ' || line[j] == '\t'))
                ++j;
            size_t k = j;
            while (k < line.size() && line[k] != ' ' && line[k] != '\t' && line[k] != '<' && line[k] != '>')
                ++k;
            std::string name(line.substr(j, k - j));
            // Once set, bad stays set even if a later sign has a name, so the whole command is
            // refused.
            if (name.empty())
                r.bad = true;
            if (c == '<') {
                r.input = name;
            } else {
                r.output = name;
                r.append = append;
            }
            // The loop's ++i then lands on k, the first character after the name. That may be
            // another sign, which must be seen as one.
            i = k - 1;
        }
        // The blank before a sign would otherwise stay at the end of the command: "ECHO HI >F"
        // would write "HI " to the file.
        while (!r.command.empty() && (r.command.back() == ' ' || r.command.back() == '\t'))
            r.command.pop_back();
        return r;
    }

}

CommandInterpreter::CommandInterpreter(
    DosSystem& dos, DosEnvironment& environment, DosProcess const& start, ProgramRunner runner, LineSink sink)
    : m_dos(dos)
    , m_env(environment)
    , m_process(start)
    , m_runner(std::move(runner))
    , m_sink(std::move(sink))
{
    // With no current machine, m_clock keeps its default, the interpreter's own clock. The
    // machine's clock is held by pointer, so it must outlive its use here.
    if (auto* machine = pc::current_machine())
        m_clock = &machine->clock();
}

// An unfinished last line still reaches the sink here, so whatever the sink refers to must still
// exist when the interpreter is destroyed.
CommandInterpreter::~CommandInterpreter() { flush(); }

void CommandInterpreter::print(std::string_view text)
{
    // An Output without a handle swallows the text, which is how NUL works. After one failed write
    // the rest is dropped as well, so the file gets no later pieces with a gap before them.
    if (m_output) {
        // Text files hold CR LF line ends; a bare LF from a program gets its CR.
        if (m_output->handle < 0 || m_output->failed)
            return;
        std::string bytes;
        for (char c : text) {
            // last_was_cr lives in the Output and not in this call, because a program may print
            // "A\r" and "\n" separately. The second call then sees the CR and adds none, while
            // "A\n" becomes A, CR, LF.
            if (c == '\n' && !m_output->last_was_cr)
                bytes += '\r';
            bytes += c;
            m_output->last_was_cr = c == '\r';
        }
        Error e = Error::None;
        auto const* data = reinterpret_cast<std::uint8_t const*>(bytes.data());
        long put = m_dos.write(m_output->handle, std::span<std::uint8_t const>(data, bytes.size()), e);
        // A short write, as on a full disk, counts as a failure just like an error result.
        if (put != static_cast<long>(bytes.size()))
            m_output->failed = true;
        return;
    }
    // Text collects in m_pending until a line feed completes it. "AB\nCD" sends AB to the sink and
    // leaves CD for the next call or for flush().
    m_pending += text;
    size_t start = 0;
    for (;;) {
        size_t end = m_pending.find('\n', start);
        if (end == std::string::npos)
            break;
        std::string_view line(m_pending.data() + start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // The view points into m_pending, which is trimmed after the loop, so a sink that keeps a
        // line has to copy it.
        if (m_sink)
            m_sink(line);
        start = end + 1;
    }
    m_pending.erase(0, start);
}

void CommandInterpreter::flush()
{
    // m_pending belongs to the sink. While output is redirected it must wait, since print() would
    // send it to the file.
    if (m_output || m_pending.empty())
        return;
    std::string rest;
    // The swap empties m_pending first. print() appends to it, so the unfinished text would
    // otherwise come out twice.
    rest.swap(m_pending);
    print(rest + "\n");
}

// Expands the PROMPT text one $ code at a time, in either case. With drive C and current directory
// GAMES, the default $P$G gives C:\GAMES>.
std::string CommandInterpreter::prompt() const
{
    std::string spec = m_env.get("PROMPT");
    if (spec.empty())
        spec = "$P$G";
    std::string out;
    for (size_t i = 0; i < spec.size(); ++i) {
        // A $ at the very end has no code letter after it and is shown as itself.
        if (spec[i] != '$' || i + 1 == spec.size()) {
            out += spec[i];
            continue;
        }
        char c = upper_char(spec[++i]);
        switch (c) {
        case 'P':
            out += m_process.drive;
            out += ":\\";
            out += m_process.directory(m_process.drive);
            break;
        case 'N':
            out += m_process.drive;
            break;
        case 'G':
            out += '>';
            break;
        case 'L':
            out += '<';
            break;
        case 'B':
            out += '|';
            break;
        case 'Q':
            out += '=';
            break;
        case '$':
            out += '$';
            break;
        case '_':
            out += '\n';
            break;
        case 'V':
            out += version_text();
            break;
        case 'D':
            out += date_text(clock_now_ms());
            break;
        case 'T':
            out += time_text(clock_now_ms());
            break;
        case 'E':
            out += '\x1B';
            break;
        case 'H':
            // $H removes the character produced before it; at the start there is nothing to
            // remove, and pop_back() on an empty string is not allowed.
            if (!out.empty())
                out.pop_back();
            break;
        // An unknown code disappears together with its $.
        default:
            break;
        }
    }
    return out;
}

int CommandInterpreter::run_line(std::string_view line)
{
    // The scope makes the interpreter's own process the one that m_dos works with, so relative
    // paths follow its drive and directory while the line runs.
    ProcessScope scope(m_dos, m_process);
    int status = execute(line, nullptr);
    flush();
    return status;
}

// /K is handled like /C: the rest of the line runs once and the call returns. Without either
// switch the result is 0 and nothing runs.
int CommandInterpreter::run_command_switch(std::string_view tail)
{
    tail = trim_left(tail);
    if (tail.size() >= 2 && tail[0] == '/' && (upper_char(tail[1]) == 'C' || upper_char(tail[1]) == 'K'))
        return run_line(tail.substr(2));
    return 0;
}

// Cleans the line, then passes it down through pipes, redirection and the single command. `batch`
// is the batch file the line came from, or null for a typed line.
int CommandInterpreter::execute(std::string_view line, Batch* batch)
{
    line = trim_left(line);
    while (!line.empty() && line.front() == '@')
        line = trim_left(line.substr(1));
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    // A line starting with a colon is a batch label. It does nothing when reached in order.
    if (line.empty() || line.front() == ':')
        return 0;
    return execute_piped(line, batch);
}

// A pipe runs its commands one after the other, each writing a temporary file in TEMP (or
// the current drive's root) that the next one reads, as COMMAND.COM does without tasks.
int CommandInterpreter::execute_piped(std::string_view line, Batch* batch)
{
    auto segments = pipe_segments(line);
    if (segments.size() == 1)
        return execute_redirected(line, batch);
    // All pieces are checked before the first one runs, so "DEL X |" is refused without deleting
    // anything.
    for (auto segment : segments) {
        if (trim_left(segment).empty()) {
            print("Syntax error\n");
            return 1;
        }
    }
    std::string dir = m_env.get("TEMP");
    DirEntry entry;
    // TEMP is used only if it names an existing directory. A missing or wrong value falls back to
    // the root of the current drive, such as "C:\", which already ends in the backslash the next
    // step needs.
    if (dir.empty() || m_dos.stat(dir, entry) != Error::None || !entry.directory)
        dir = std::string(1, m_process.drive) + ":\\";
    if (dir.back() != '\\')
        dir += '\\';
    // The input and output in force before the pipe are kept, because the pipe may itself run
    // inside a redirected command. They come back after the loop, also when it is left early.
    std::optional<std::string> saved_input = m_input;
    Output* saved_output = m_output;
    int status = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        bool last = i + 1 == segments.size();
        // Two names take turns: in a pipe of three commands the first writes %PIPE1.$$$, the
        // second %PIPE2.$$$ and the last no file. Each file is read and removed before the next
        // command starts, so a name is free again when its turn comes.
        std::string file = dir + "%PIPE" + std::to_string(i % 2 + 1) + ".$$$";
        Output pipe;
        if (!last) {
            Error e = Error::None;
            pipe.handle = m_dos.create(file, 0, e);
            if (pipe.handle < 0) {
                print("Intermediate file error during pipe\n");
                status = 1;
                break;
            }
            m_output = &pipe;
        } else {
            m_output = saved_output;
        }
        // A redirection inside the piece is applied on top of the pipe, so in "DIR >F | MORE" the
        // listing goes to F and the pipe file stays empty.
        status = execute_redirected(segments[i], batch);
        if (!last) {
            // The file is closed before it is read back. m_output has to leave `pipe` here as
            // well, since that object ends with this turn of the loop.
            m_dos.close(pipe.handle);
            m_output = saved_output;
            std::string text;
            m_dos.read_file(file, text);
            m_dos.remove(file);
            m_input = text;
        }
        // After EXIT or a start of Windows the remaining commands are not run.
        if (m_windows_requested || m_exit)
            break;
    }
    m_output = saved_output;
    m_input = saved_input;
    return status;
}

// Opens what the signs name, points m_input and m_output at it for one command, then puts both
// back. The trailing blanks go first because a pipe piece such as "ECHO OFF " must still compare
// equal to OFF.
int CommandInterpreter::execute_redirected(std::string_view line, Batch* batch)
{
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    if (line.find_first_of("<>") == std::string_view::npos)
        return execute_command(line, batch);
    Redirection r = split_redirection(line);
    if (r.bad) {
        print("Syntax error\n");
        return 1;
    }
    std::optional<std::string> saved_input = m_input;
    Output* saved_output = m_output;
    if (!r.input.empty()) {
        DosPath path;
        std::string text;
        bool device = m_dos.parse(r.input, path) == Error::None && !path.device.empty();
        if (device) {
            // Keys come from the keyboard (CON); the other devices give nothing.
            if (path.device != "CON")
                m_input = std::string();
        } else if (m_dos.read_file(r.input, text) == Error::None) {
            // The whole input file is read into memory before the output is opened, so "MORE <A
            // >A" still has the old text of A when the output creates it anew.
            m_input = text;
        } else {
            print("File not found\n");
            // Nothing has been changed at this point, so nothing needs restoring, and the output
            // file has not been created or emptied.
            return 1;
        }
    }
    // m_output will point at this local object, so each way out of the function after that must
    // set it back first.
    Output file;
    bool to_file = false;
    if (!r.output.empty()) {
        DosPath path;
        Error e = m_dos.parse(r.output, path);
        if (e == Error::None && !path.device.empty()) {
            // CON is the screen; NUL, PRN and the ports take the text and keep none of it.
            if (path.device != "CON")
                m_output = &file;
        } else {
            if (e == Error::None) {
                // >> opens an existing file and moves to its end. If that open fails the handle
                // stays negative, and the file is created as it is for a single >.
                if (r.append) {
                    file.handle = m_dos.open(r.output, Access::Write, e);
                    if (file.handle >= 0)
                        m_dos.seek(file.handle, 0, 2, e);
                }
                if (file.handle < 0)
                    file.handle = m_dos.create(r.output, 0, e);
            }
            if (file.handle < 0) {
                // The input redirection is already in place and has to be undone on this early
                // return. m_output still has its old value, so the message goes where output went
                // before.
                m_input = saved_input;
                print("File creation error\n");
                return 1;
            }
            m_output = &file;
            to_file = true;
        }
    }
    int status = execute_command(r.command, batch);
    // A device such as NUL uses `file` without a handle, so only a file opened above is closed.
    if (to_file)
        m_dos.close(file.handle);
    m_output = saved_output;
    m_input = saved_input;
    return status;
}

int CommandInterpreter::execute_command(std::string_view line, Batch* batch)
{
    line = trim_left(line);
    if (line.empty())
        return 0;
    // Only a lone letter and colon change the drive; "C:GAME" goes on to the program search.
    if (line.size() == 2 && line[1] == ':' && is_letter(line[0])) {
        cmd_drive(upper_char(line[0]));
        return 0;
    }

    // The built-in's name is the leading run of letters, so "CD.." needs no blank: the name is CD
    // and the arguments are "..". In "DIR2" the letters end at a digit, which is no delimiter, so
    // it is looked up as a program.
    size_t letters = 0;
    while (letters < line.size() && is_letter(line[letters]))
        ++letters;
    char after = letters < line.size() ? line[letters] : ' ';
    bool delimited = after == ' ' || after == '\t' || after == '.' || after == '\\' || after == '/'
        || after == '=' || after == ';' || after == ',' || after == '+';
    Builtin builtin = delimited ? builtin_named(upper(line.substr(0, letters))) : Builtin::None;
    // The delimiter stays at the front of args. ECHO needs to see its dot, and PATH and PROMPT
    // skip an equals sign.
    std::string_view args = line.substr(letters);
    // The errorlevel belongs to programs: a built-in command sets 0 whether or not it
    // found what it was asked for; its message says what went wrong.
    switch (builtin) {
    case Builtin::Echo:
        cmd_echo(args);
        return 0;
    case Builtin::Rem:
        return 0;
    case Builtin::Path:
        cmd_path(args);
        return 0;
    case Builtin::Set:
        cmd_set(args);
        return 0;
    case Builtin::Cd:
        cmd_cd(args);
        return 0;
    case Builtin::Md:
        cmd_md(args);
        return 0;
    case Builtin::Rd:
        cmd_rd(args);
        return 0;
    case Builtin::Dir:
        cmd_dir(args);
        return 0;
    case Builtin::Type:
        cmd_type(args);
        return 0;
    case Builtin::Copy:
        cmd_copy(args);
        return 0;
    case Builtin::Del:
        cmd_del(args);
        return 0;
    case Builtin::Ren:
        cmd_ren(args);
        return 0;
    case Builtin::Attrib:
        cmd_attrib(args);
        return 0;
    case Builtin::Cls:
        return 0;
    case Builtin::Ver:
        cmd_ver();
        return 0;
    case Builtin::Vol:
        cmd_vol(args);
        return 0;
    case Builtin::Date:
        cmd_date(args);
        return 0;
    case Builtin::Time:
        cmd_time(args);
        return 0;
    case Builtin::Pause:
        cmd_pause();
        return 0;
    case Builtin::More:
        cmd_more();
        return 0;
    case Builtin::If:
        // These four act on the running batch file, so they get `batch`, and their own status is
        // passed on.
        return cmd_if(args, batch);
    case Builtin::Goto:
        return cmd_goto(args, batch);
    case Builtin::For:
        return cmd_for(args, batch);
    case Builtin::Shift:
        return cmd_shift(batch);
    case Builtin::Exit:
        // m_exit ends a pipe in progress, and batch->stop ends the batch file that holds the line.
        m_exit = true;
        if (batch)
            batch->stop = true;
        return 0;
    case Builtin::Prompt: {
        args = trim_left(args);
        if (!args.empty() && args.front() == '=')
            args = trim_left(args.substr(1));
        // PROMPT alone stores an empty text, for which prompt() uses $P$G.
        m_env.set("PROMPT", args);
        return 0;
    }
    case Builtin::Call: {
        args = trim_left(args);
        if (args.empty())
            return 0;
        size_t end = args.find_first_of(" \t");
        std::string name(args.substr(0, end));
        std::string_view tail = end == std::string_view::npos ? std::string_view() : args.substr(end);
        std::string path;
        if (!find_program(name, path)) {
            print("Bad command or file name\n");
            return 1;
        }
        // The calling batch file is not told to stop here, so it goes on with its next line when
        // the called one ends. Without CALL, run_program() stops it.
        if (upper(path).ends_with(".BAT"))
            return run_batch_file(path, split_arguments(tail));
        return run_program(path, tail, batch);
    }
    case Builtin::None:
        break;
    }

    size_t end = line.find_first_of(" \t");
    std::string name(line.substr(0, end));
    std::string_view tail = end == std::string_view::npos ? std::string_view() : line.substr(end);
    std::string path;
    if (!find_program(name, path)) {
        print("Bad command or file name\n");
        return 1;
    }
    return run_program(path, tail, batch);
}

// Fills `path` with the full name of the first match and returns true, or leaves it alone and
// returns false. Directories are the outer loop, so GAME.BAT in the current directory wins over
// GAME.COM on the PATH; within one directory the order is COM, EXE, BAT.
bool CommandInterpreter::find_program(std::string const& name, std::string& path)
{
    std::vector<std::string> candidates;
    if (has_extension(name)) {
        std::string ext = upper(name.substr(name.rfind('.') + 1));
        // A name with any other extension cannot be run, so the disk is not searched for it.
        if (ext != "COM" && ext != "EXE" && ext != "BAT")
            return false;
        candidates.push_back(name);
    } else {
        for (char const* ext : { ".COM", ".EXE", ".BAT" })
            candidates.push_back(name + ext);
    }
    // The empty entry tries the name as typed, before the PATH. A name with a drive or directory
    // of its own is tried only that way.
    std::vector<std::string> directories { "" };
    if (name.find_first_of("\\/:") == std::string::npos)
        for (auto const& dir : m_env.path_directories())
            directories.push_back(dir.back() == '\\' || dir.back() == ':' ? dir : dir + "\\");
    for (auto const& dir : directories) {
        for (auto const& candidate : candidates) {
            DosPath parsed;
            // Device names are skipped, since they name no file that could be loaded. The stat
            // below likewise passes over a directory called GAME.EXE.
            if (m_dos.parse(dir + candidate, parsed) != Error::None || !parsed.device.empty())
                continue;
            DirEntry entry;
            if (m_dos.stat(parsed.text(), entry) == Error::None && !entry.directory) {
                path = parsed.text();
                return true;
            }
        }
    }
    return false;
}

int CommandInterpreter::run_program(std::string const& path, std::string_view tail, Batch* batch)
{
    if (upper(path).ends_with(".BAT")) {
        // A batch file started without CALL replaces the one that started it: the caller is marked
        // to stop, and the status comes from the new file.
        if (batch)
            batch->stop = true;
        return run_batch_file(path, split_arguments(tail));
    }
    std::string bytes;
    if (Error e = m_dos.read_file(path, bytes); e != Error::None) {
        print(error_text(e, path));
        return 1;
    }
    std::vector<std::string> argv { path };
    for (auto& a : split_arguments(tail))
        argv.push_back(a);
    // This result stands when no runner was given, so the program is then reported as not
    // executable.
    LaunchResult result { LaunchKind::NotExecutable, 1 };
    if (m_runner) {
        // The program works on a copy of the process, so a change of drive or directory it makes
        // there is gone when it ends. The scope closes with this block, before any further
        // printing.
        DosProcess child = m_process;
        ProcessScope scope(m_dos, child);
        auto const* data = reinterpret_cast<std::uint8_t const*>(bytes.data());
        result = m_runner(path, std::span<std::uint8_t const>(data, bytes.size()), argv,
            [this](std::string_view text) { print(text); });
    }
    // A last line the program left without a line end is finished here, so a following message
    // starts on its own line. With redirected output this does nothing.
    flush();
    switch (result.kind) {
    case LaunchKind::Ran:
        // Only a program that really ran changes the errorlevel; a failed start leaves the earlier
        // value for IF ERRORLEVEL.
        m_errorlevel = result.exit_code;
        return result.exit_code;
    case LaunchKind::NotExecutable:
        print("Error in EXE file\n");
        return 1;
    case LaunchKind::StartsWindows:
        m_windows_requested = true;
        m_windows_arguments = std::string(trim_left(tail));
        if (batch)
            batch->stop = true;
        return 0;
    }
    return 1;
}

int CommandInterpreter::cmd_echo(std::string_view args)
{
    // ECHO. prints what follows the dot, a blank line when nothing does.
    if (!args.empty() && args.front() == '.') {
        print(std::string(args.substr(1)) + "\n");
        return 0;
    }
    std::string_view text = trim_left(args);
    // The whole text is compared, not its first word: "ECHO off" switches echo off, while "ECHO
    // off we go" is printed in its original case.
    std::string word = upper(text);
    if (word.empty()) {
        print(m_echo ? "ECHO is on\n" : "ECHO is off\n");
    } else if (word == "ON") {
        m_echo = true;
    } else if (word == "OFF") {
        m_echo = false;
    } else {
        print(std::string(text) + "\n");
    }
    return 0;
}

// Shows, clears or replaces PATH. "PATH C:\DOS" and "PATH=C:\DOS" mean the same, a lone semicolon
// clears it, and a new value is stored in capitals.
int CommandInterpreter::cmd_path(std::string_view args)
{
    args = trim_left(args);
    if (!args.empty() && args.front() == '=')
        args = trim_left(args.substr(1));
    if (args.empty()) {
        std::string path = m_env.get("PATH");
        print(path.empty() ? "No Path\n" : "PATH=" + path + "\n");
    } else if (args == ";") {
        m_env.set("PATH", "");
    } else {
        m_env.set("PATH", upper(args));
    }
    return 0;
}

int CommandInterpreter::cmd_set(std::string_view args)
{
    args = trim_left(args);
    if (args.empty()) {
        for (auto const& [name, value] : m_env.entries())
            print(name + "=" + value + "\n");
        return 0;
    }
    // The first equals sign divides name and value, so "SET A=B=C" gives A the value "B=C". A line
    // without one, or with nothing before it, is refused.
    size_t eq = args.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        print("Syntax error\n");
        return 1;
    }
    m_env.set(args.substr(0, eq), args.substr(eq + 1));
    return 0;
}

int CommandInterpreter::cmd_drive(char letter)
{
    DosPath probe;
    // The drive must exist and then hold a disk before m_process is touched, so after either
    // message the current drive is still the old one.
    if (m_dos.parse(std::string(1, letter) + ":", probe) != Error::None || !m_dos.drive(letter)) {
        print("Invalid drive\n");
        return 1;
    }
    if (!m_dos.drive(letter)->has_disk()) {
        print(error_text(Error::NotReady, std::string(1, letter) + ":"));
        return 1;
    }
    m_process.drive = letter;
    return 0;
}

}
