// COMMAND.COM: the DOS command interpreter of the simulated PC. It runs command lines and
// batch files with the built-in commands a person needs to look at and arrange the drives,
// and starts .COM, .EXE and .BAT files found in the current directory or on the PATH.
// FIXME: no redirection, pipes, IF, GOTO, FOR or CALL.
#pragma once

#include "pc/dos/command_environment.h"
#include "pc/dos/dos_system.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pc::dos {

// What came of starting an executable file.
enum class LaunchKind {
    Ran, // the program ran and ended with exit_code
    NotExecutable, // the file holds no program this PC can run
    StartsWindows, // the file is Windows' own starter (WIN.COM)
};

struct LaunchResult {
    LaunchKind kind = LaunchKind::Ran;
    int exit_code = 0;
};

// Text a program prints; it may hold several lines or part of one.
using DosPrint = std::function<void(std::string_view text)>;

// Runs the executable whose file bytes are `image`, found at `path` (full and upper-case),
// with its arguments (argv[0] is the path). The program's current drive and directory are
// already in place when it is called.
using ProgramRunner = std::function<LaunchResult(std::string const& path, std::span<std::uint8_t const> image,
    std::vector<std::string> const& argv, DosPrint const& print)>;

// Every complete line the interpreter or its programs print, without the line end.
using LineSink = std::function<void(std::string_view line)>;

class CommandInterpreter {
public:
    // The interpreter works as its own DOS process, which starts as a copy of `start`; the
    // programs it runs each get a copy of its process in turn.
    CommandInterpreter(DosSystem& dos, DosEnvironment& environment, DosProcess const& start,
        ProgramRunner runner, LineSink sink);
    ~CommandInterpreter();
    CommandInterpreter(CommandInterpreter const&) = delete;
    CommandInterpreter& operator=(CommandInterpreter const&) = delete;

    // Runs one line as typed at the prompt. Returns its status: 0 for a built-in, the exit
    // code of a program, 1 for "Bad command or file name" and for a built-in that failed.
    int run_line(std::string_view line);
    // Runs a batch file line by line; stops at its end, at a line that starts Windows, or
    // after a line that starts another batch file (which does not return, as in DOS).
    // Returns the status of the last line; 1 and a message when the file cannot be read.
    int run_batch(std::string_view path, std::vector<std::string> const& arguments = {});
    // Runs the "/C line" form of the COMMAND.COM command line; other forms do nothing.
    int run_command_switch(std::string_view tail);

    // A line asked for Windows (WIN, WIN.COM): its arguments, and that it was met.
    bool windows_requested() const { return m_windows_requested; }
    std::string const& windows_arguments() const { return m_windows_arguments; }

    bool echo() const { return m_echo; }
    DosProcess const& process() const { return m_process; }
    // The prompt as PROMPT describes it ($P, $G, $N, $L, $B, $Q, $$, $_); $N$G without one.
    std::string prompt() const;

private:
    struct Batch;
    int execute(std::string_view line, Batch* batch);
    int run_program(std::string const& path, std::string_view tail, Batch* batch);
    bool find_program(std::string const& name, std::string& path);
    void print(std::string_view text);
    void flush();

    int cmd_echo(std::string_view args);
    int cmd_path(std::string_view args);
    int cmd_set(std::string_view args);
    int cmd_cd(std::string_view args);
    int cmd_md(std::string_view args);
    int cmd_dir(std::string_view args);
    int cmd_type(std::string_view args);
    int cmd_copy(std::string_view args);
    int cmd_del(std::string_view args);
    int cmd_drive(char letter);
    bool copy_file(std::string const& from, std::string const& to, bool append);

    DosSystem& m_dos;
    DosEnvironment& m_env;
    DosProcess m_process;
    ProgramRunner m_runner;
    LineSink m_sink;
    std::string m_pending;
    bool m_echo = true;
    bool m_windows_requested = false;
    std::string m_windows_arguments;
    int m_depth = 0;
};

}
