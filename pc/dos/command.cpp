// COMMAND.COM's line handling: the @ prefix, built-in names, drive changes, the program
// search over the current directory and PATH, batch files with their parameters, and the
// output turned into lines.
#include "pc/dos/command.h"
#include "pc/dos/command_text.h"

namespace pc::dos {

struct CommandInterpreter::Batch {
    std::vector<std::string> parameters; // %0 to %9
    bool stop = false;
};

namespace {

    // Makes a process current for as long as the object lives.
    class ProcessScope {
    public:
        ProcessScope(DosSystem& dos, DosProcess& process)
            : m_dos(dos)
            , m_previous(&dos.current_process())
        {
            dos.set_current_process(&process);
        }
        ~ProcessScope() { m_dos.set_current_process(m_previous); }
        ProcessScope(ProcessScope const&) = delete;
        ProcessScope& operator=(ProcessScope const&) = delete;

    private:
        DosSystem& m_dos;
        DosProcess* m_previous;
    };

    bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

    // A percent sign in a batch line: %0 to %9 are the parameters, %NAME% a variable, %%
    // one percent sign; a lone percent sign is dropped, as COMMAND.COM drops it.
    std::string expand_batch_line(
        std::string_view line, std::vector<std::string> const& parameters, DosEnvironment const& env)
    {
        std::string out;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] != '%') {
                out += line[i];
                continue;
            }
            if (i + 1 < line.size() && line[i + 1] == '%') {
                out += '%';
                ++i;
            } else if (i + 1 < line.size() && line[i + 1] >= '0' && line[i + 1] <= '9') {
                size_t n = static_cast<size_t>(line[i + 1] - '0');
                if (n < parameters.size())
                    out += parameters[n];
                ++i;
            } else {
                size_t end = line.find('%', i + 1);
                if (end == std::string_view::npos)
                    continue;
                out += env.get(line.substr(i + 1, end - i - 1));
                i = end;
            }
        }
        return out;
    }

    enum class Builtin { None, Echo, Rem, Path, Set, Cd, Md, Dir, Type, Copy, Del, Cls };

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
            { "DIR", Builtin::Dir },
            { "TYPE", Builtin::Type },
            { "COPY", Builtin::Copy },
            { "DEL", Builtin::Del },
            { "ERASE", Builtin::Del },
            { "CLS", Builtin::Cls },
        };
        for (auto const& e : table)
            if (name == e.name)
                return e.builtin;
        return Builtin::None;
    }

    bool has_extension(std::string const& name)
    {
        size_t slash = name.find_last_of("\\/:");
        size_t dot = name.rfind('.');
        return dot != std::string::npos && (slash == std::string::npos || dot > slash);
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
}

CommandInterpreter::~CommandInterpreter() { flush(); }

void CommandInterpreter::print(std::string_view text)
{
    m_pending += text;
    size_t start = 0;
    for (;;) {
        size_t end = m_pending.find('\n', start);
        if (end == std::string::npos)
            break;
        std::string_view line(m_pending.data() + start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (m_sink)
            m_sink(line);
        start = end + 1;
    }
    m_pending.erase(0, start);
}

void CommandInterpreter::flush()
{
    if (m_pending.empty())
        return;
    std::string rest;
    rest.swap(m_pending);
    print(rest + "\n");
}

std::string CommandInterpreter::prompt() const
{
    std::string spec = m_env.get("PROMPT");
    if (spec.empty())
        spec = "$P$G";
    std::string out;
    for (size_t i = 0; i < spec.size(); ++i) {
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
        default:
            break;
        }
    }
    return out;
}

int CommandInterpreter::run_line(std::string_view line)
{
    ProcessScope scope(m_dos, m_process);
    int status = execute(line, nullptr);
    flush();
    return status;
}

int CommandInterpreter::run_command_switch(std::string_view tail)
{
    tail = trim_left(tail);
    if (tail.size() >= 2 && tail[0] == '/' && (upper_char(tail[1]) == 'C' || upper_char(tail[1]) == 'K'))
        return run_line(tail.substr(2));
    return 0;
}

int CommandInterpreter::execute(std::string_view line, Batch* batch)
{
    line = trim_left(line);
    while (!line.empty() && line.front() == '@')
        line = trim_left(line.substr(1));
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    if (line.empty() || line.front() == ':')
        return 0;

    if (line.size() == 2 && line[1] == ':' && is_letter(line[0])) {
        cmd_drive(upper_char(line[0]));
        return 0;
    }

    size_t letters = 0;
    while (letters < line.size() && is_letter(line[letters]))
        ++letters;
    char after = letters < line.size() ? line[letters] : ' ';
    bool delimited = after == ' ' || after == '\t' || after == '.' || after == '\\' || after == '/'
        || after == '=' || after == ';' || after == ',' || after == '+';
    Builtin builtin = delimited ? builtin_named(upper(line.substr(0, letters))) : Builtin::None;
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
    case Builtin::Cls:
        return 0;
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

bool CommandInterpreter::find_program(std::string const& name, std::string& path)
{
    std::vector<std::string> candidates;
    if (has_extension(name)) {
        std::string ext = upper(name.substr(name.rfind('.') + 1));
        if (ext != "COM" && ext != "EXE" && ext != "BAT")
            return false;
        candidates.push_back(name);
    } else {
        for (char const* ext : { ".COM", ".EXE", ".BAT" })
            candidates.push_back(name + ext);
    }
    std::vector<std::string> directories { "" };
    if (name.find_first_of("\\/:") == std::string::npos)
        for (auto const& dir : m_env.path_directories())
            directories.push_back(dir.back() == '\\' || dir.back() == ':' ? dir : dir + "\\");
    for (auto const& dir : directories) {
        for (auto const& candidate : candidates) {
            DosPath parsed;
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
        if (batch)
            batch->stop = true;
        return run_batch(path, split_arguments(tail));
    }
    std::string bytes;
    if (Error e = m_dos.read_file(path, bytes); e != Error::None) {
        print(error_text(e, path));
        return 1;
    }
    std::vector<std::string> argv { path };
    for (auto& a : split_arguments(tail))
        argv.push_back(a);
    LaunchResult result { LaunchKind::NotExecutable, 1 };
    if (m_runner) {
        DosProcess child = m_process;
        ProcessScope scope(m_dos, child);
        auto const* data = reinterpret_cast<std::uint8_t const*>(bytes.data());
        result = m_runner(path, std::span<std::uint8_t const>(data, bytes.size()), argv,
            [this](std::string_view text) { print(text); });
    }
    flush();
    switch (result.kind) {
    case LaunchKind::Ran:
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

int CommandInterpreter::run_batch(std::string_view path, std::vector<std::string> const& arguments)
{
    ProcessScope scope(m_dos, m_process);
    std::string text;
    if (Error e = m_dos.read_file(path, text); e != Error::None) {
        print("Batch file missing\n");
        flush();
        return 1;
    }
    // Batch files nest only this deep before COMMAND.COM gives up on a file that starts itself.
    if (m_depth >= 8) {
        print("Batch file nesting too deep\n");
        flush();
        return 1;
    }
    if (size_t eof = text.find('\x1A'); eof != std::string::npos)
        text.resize(eof);
    Batch batch;
    batch.parameters.push_back(std::string(path));
    for (auto const& a : arguments)
        batch.parameters.push_back(a);
    bool echo_before = m_echo;
    ++m_depth;
    int status = 0;
    size_t pos = 0;
    while (pos < text.size() && !batch.stop && !m_windows_requested) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string raw = text.substr(pos, end - pos);
        pos = end + 1;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        std::string line = expand_batch_line(raw, batch.parameters, m_env);
        std::string_view shown = trim_left(line);
        if (m_echo && !shown.empty() && shown.front() != '@' && shown.front() != ':') {
            print(prompt() + std::string(shown) + "\n");
        }
        status = execute(line, &batch);
        flush();
    }
    --m_depth;
    if (m_depth == 0)
        m_echo = echo_before;
    return status;
}

int CommandInterpreter::cmd_echo(std::string_view args)
{
    if (!args.empty() && args.front() == '.') {
        print(std::string(args.substr(1)) + "\n");
        return 0;
    }
    std::string_view text = trim_left(args);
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
